#pragma once

#include "text/OptionValue.h"
#include "text/TextLayout.h"
#include "util/TextCodec.h"

#include <QString>

namespace korvane {

// One engine or wagon file open for editing: where it lives, its tree, the encoding it
// was read in and whether the tree holds changes not yet written. Opening, saving and
// saving under another name, the backup rule included, live here so that the window and
// korvane-cli save exactly alike.
class VehicleDocument
{
public:
    VehicleDocument();

    // Reads `path`; on failure raises the reader's error and leaves the document as it was.
    void open(const QString& path, bool header = true);
    bool isOpen() const { return !m_path.isEmpty(); }

    const QString& path() const { return m_path; }
    // The folder of the file, with a separator at its end.
    QString folder() const;
    const OptionValue& tree() const { return m_tree; }
    OptionValue& tree() { return m_tree; }
    TextCodec::Encoding encoding() const { return m_encoding; }

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // True when the tree has a top-level block of that name (letter case aside): values
    // may be added inside it, never a new top-level block.
    bool hasTopBlock(const QString& name) const;

    // Writes the tree to its file (backup FILE.bak first, then an atomic replace). Raises
    // when the backup cannot be made; returns false when the file could not be written.
    // The modified flag is cleared only by a successful write.
    // The file keeps the layout of the text it was read from (or last written): only the
    // changed names and values are replaced, new entries inserted in their blocks
    // (InPlaceWriter). When the changes cannot be placed in the text, the standard layout
    // is written instead; lastSaveKeptLayout() then is false.
    bool save();
    // Gives the vehicle the new file's name inside the tree (the first entries of Wagon
    // and Engine, the engine's Wagon value), then writes it there, keeping the layout as
    // save() does. The document keeps the new path even when the write fails, so that a
    // later save goes to the chosen file.
    bool saveAs(const QString& path);
    // Writes the tree to its file in the standard layout (one entry per line, tab
    // indentation, CR LF), whether or not it changed; later saves keep that layout.
    bool saveInStandardLayout();

    // True when the last successful save kept the text's layout.
    bool lastSaveKeptLayout() const { return m_keptLayout; }
    // Where the names and values stand in the text last read or written.
    const TextLayout& layout() const { return m_layout; }

    // The name written into the tree for a file name: quoted when it would not read back
    // as one word.
    static QString vehicleName(const QString& fileName);
    // True when the file may not be written by this user (a save then asks for a new name).
    static bool isReadOnly(const QString& path);

private:
    bool write(bool keepLayout);

    QString m_path;
    OptionValue m_tree;
    TextCodec::Encoding m_encoding = TextCodec::Encoding::Utf16LE;
    bool m_header = true;
    bool m_modified = false;
    TextLayout m_layout;
    bool m_keptLayout = false;
};

} // namespace korvane
