// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"
#include "text/TextLayout.h"
#include "text/TokenSpans.h"
#include "util/TextCodec.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

namespace korvane {

// One engine or wagon file open for editing: where it lives, its tree, the encoding it
// was read in and whether the tree holds changes not yet written. Opening, saving and
// saving under another name, the backup rule included, live here so that the window and
// korvane-cli save exactly alike.
//
// The file's own tree is what is edited and saved. Beside it the document keeps the
// vehicle as the simulator sees it (the effective tree): `include ( path )` entries are
// replaced by the included files' entries, and later single values override earlier ones
// (so an Open Rails override file wins over the base file it includes, and the last of
// two duplicated entries wins). Some blocks add up instead (each Coupling, IntakePoint);
// Lights is replaced whole; Name and Description stay as the first file gave them.
class VehicleDocument
{
public:
    // Something about the includes, as a text of the message catalogue.
    struct Problem
    {
        QString key;
        QVariantList args;
    };

    // What a document is opened for. One opened for reading only (checking or comparing
    // many files) keeps no layout of its text, which costs time, and so is never saved: a
    // save would lose the file's layout.
    enum class Purpose
    {
        Editing,
        Reading
    };

    VehicleDocument();

    // Reads `path`; on failure raises the reader's error and leaves the document as it was.
    // Included files are read too unless `followIncludes` is false; a missing or circular
    // include is a problem of the document, never an error.
    void open(const QString& path, bool header = true, bool followIncludes = true,
              Purpose purpose = Purpose::Editing);
    // The same with the file's text already read and decoded (the linter reads it once);
    // `spans`, when given, receives where the text's tokens stand (see TokenSpans).
    void openText(const QString& path, const QString& text, TextCodec::Encoding encoding,
                  bool header = true, bool followIncludes = true,
                  Purpose purpose = Purpose::Editing, TokenSpans* spans = nullptr);
    bool isOpen() const { return !m_path.isEmpty(); }

    const QString& path() const { return m_path; }
    // The folder of the file, with a separator at its end.
    QString folder() const;
    // The file's own tree. After changing it directly, call refresh().
    const OptionValue& tree() const { return m_tree; }
    OptionValue& tree() { return m_tree; }
    // The vehicle as the simulator combines it; each entry given once (collected blocks
    // aside), the value the simulator uses.
    const OptionValue& effectiveTree() const { return m_effective; }
    // Builds the effective tree again from the own tree and the included files read.
    void refresh();
    // True when the file includes other files (an Open Rails override file).
    bool hasIncludes() const { return m_hasIncludes; }
    const QList<Problem>& problems() const { return m_problems; }

    // Where the value at a key path comes from: empty for this file, else the supplying
    // file's path relative to this file's folder, as the include wrote it. `found` tells
    // whether the vehicle has the value at all.
    QString originOf(const QString& key, bool* found = nullptr) const;
    // True when this file itself gives the entry at that key path more than once.
    bool isGivenTwice(const QString& key) const { return isGivenTwiceAt(entryPathOf(key)); }
    // The same for a key made into an entry path beforehand (a key asked of many files).
    bool isGivenTwiceAt(const QString& entryPath) const;
    // A key path as entries are told apart: its names without quotes, letter case folded.
    static QString entryPathOf(const QString& key);

    // Stores a value (in file syntax) where the simulator will use it: the last of the
    // file's entries of that name along the key path, else a new entry inside the block
    // (a block missing from an override file is created; Lights is first copied whole from
    // the included file). Never writes into an included file. True when the tree changed.
    bool setValue(const QString& key, const QString& value);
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
    // Why the last save failed, as the system said it.
    const QString& writeError() const { return m_writeError; }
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
    // A path written in a file made on Windows: "\" or "/" between folders, letter case
    // that the file system here may not share. The file itself when it exists as written,
    // else the one whose names match without regard to letter case, else the path as
    // written (cleaned), relative to `folder`.
    static QString findFile(const QString& folder, const QString& written);
    // True when the file may not be written by this user (a save then asks for a new name).
    static bool isReadOnly(const QString& path);

private:
    bool write(bool keepLayout);
    void adopt(const QString& path, const OptionValue& tree, TextLayout layout,
               TextCodec::Encoding encoding, bool header, bool followIncludes);
    struct Merge;

    // A file included from this one, read once per open.
    struct Included
    {
        OptionValue tree;
        QString shownPath; // relative to this file's folder, as the include wrote it
        bool missing = false;
    };

    QString m_path;
    OptionValue m_tree;
    TextCodec::Encoding m_encoding = TextCodec::Encoding::Utf16LE;
    bool m_header = true;
    bool m_modified = false;
    QString m_writeError;
    bool m_followIncludes = true;
    Purpose m_purpose = Purpose::Editing;
    bool m_hasIncludes = false;
    OptionValue m_effective;
    QHash<QString, Included> m_included; // by absolute path
    QHash<QString, QString> m_origins;   // entry path -> shown path of its file
    QSet<QString> m_givenTwice;          // entry paths given twice in this file
    QList<Problem> m_problems;
    TextLayout m_layout;
    bool m_keptLayout = false;
};

} // namespace korvane
