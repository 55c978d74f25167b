// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"
#include "text/TextLayout.h"
#include "text/TreeTextWriter.h"
#include "util/TextCodec.h"

#include <QString>
#include <functional>

class QIODevice;
class QSaveFile;

namespace korvane {

// Writes a tree back to its file: .eng files as FF FE + UTF-16LE with the header line,
// Configuration.txt as 8-bit text in the encoding it was read in. The previous file is
// first copied to "<name>.bak"; the file itself is replaced atomically, so a failed save
// leaves the previous file whole.
//
// Two layouts: the standard layout (one entry per line, tab indentation, CR LF: the
// writer's file form, TokenUtils::WriteText), and the author's layout kept, for a tree
// read from a file: the text it was read from with only the changes placed in it
// (InPlaceWriter). A save with the text's layout falls back to the standard layout when
// the changes cannot be placed (see InPlaceWriter for when).
class TreeFileWriter
{
public:
    TreeFileWriter() = delete;

    // What a save with the text's layout did.
    struct LayoutSave
    {
        bool kept = false;  // the author's layout was kept (else: the standard layout)
        QString reason;     // why the standard layout was written instead
        TextLayout written; // the layout of the text written, for the next save
    };

    // Writes `tree` over the text `source` was read from, keeping its layout; the
    // standard layout when `source` is empty (a tree not read from a file) or the changes
    // cannot be placed. The file's encoding and backup as in the other WriteTreeFile;
    // `header`: an .eng file, whose header line is added when the text had none (unless
    // it is an Open Rails override file, which keeps its first line).
    static bool WriteTreeFile(const QString& path, const OptionValue& tree,
                              const TextLayout& source, bool wide, bool header,
                              TextCodec::Encoding narrow = TextCodec::Encoding::Windows1252,
                              LayoutSave* result = nullptr, QString* errorString = nullptr);
    // The bytes that WriteTreeFile with a source puts into the file.
    static QByteArray fileBytes(const OptionValue& tree, const TextLayout& source, bool wide,
                                bool header,
                                TextCodec::Encoding narrow = TextCodec::Encoding::Windows1252,
                                LayoutSave* result = nullptr);

    // Raises an error (and writes nothing) when the backup cannot be made or the tree
    // cannot be written as text; returns false when writing the file itself failed, with
    // the system's reason ("No space left on device") in errorString when given. The file
    // keeps its mode, owner, group and set-group-ID bit.
    static bool WriteTreeFile(const QString& path, const OptionValue& tree, bool wide, bool header,
                              TextCodec::Encoding narrow = TextCodec::Encoding::Windows1252,
                              QString* errorString = nullptr);

    // The same for a tree the caller gives up (a program that only writes it): a wide
    // file's tree is released on another thread, an entry of its top level at a time, while
    // the rest is written.
    static bool
    WriteTreeFileAndRelease(const QString& path, OptionValue tree, bool wide, bool header,
                            TextCodec::Encoding narrow = TextCodec::Encoding::Windows1252,
                            QString* errorString = nullptr);

    // The bytes WriteTreeFile puts into the file.
    static QByteArray fileBytes(const OptionValue& tree, bool wide, bool header,
                                TextCodec::Encoding narrow = TextCodec::Encoding::Windows1252);

    // Writes the bytes of fileBytes to `device` as WriteTreeFile writes them into the new
    // file: an .eng file's text piece by piece, never held whole. False when the device
    // refuses a write; its errorString then says why, and what it took is a beginning of
    // the file's bytes.
    static bool writeTree(QIODevice& device, const OptionValue& tree, bool wide, bool header,
                          TextCodec::Encoding narrow = TextCodec::Encoding::Windows1252);

    // Copies path to path + ".bak" with the file's mode (and owner and group where the
    // process may set them); the previous backup stays until the new one is complete, and
    // a symbolic link at the backup's name is replaced, never written through. Raises
    // error 75 on failure.
    static void makeBackup(const QString& path);
    // The same copy under another name: a file that is kept elsewhere from now on gets the
    // file it replaces as its backup.
    static void makeBackup(const QString& path, const QString& backupPath);

private:
    // Writes all of `bytes`: a write the device takes only in part is taken up again at the
    // rest; only the write that takes nothing tells why (a full disk), in the device's
    // errorString.
    static bool writeAll(QIODevice& device, const QByteArray& bytes);
    // Writes an .eng file's mark and header, then the text `writeText` gives piece by piece,
    // as UTF-16LE; false from the first write the device refuses.
    static bool writeWide(QIODevice& device, bool header,
                          const std::function<void(const TreeTextWriter::Sink&)>& writeText);
    // Replaces the file at `path` with what `writeContent` writes: never over a device or a
    // pipe, with the file's mode, owner and group, the previous file as its backup.
    static bool saveFile(const QString& path, QString* errorString,
                         const std::function<bool(QSaveFile&)>& writeContent);
    // makeBackup with both paths already as the file system wants them.
    static void writeBackup(const QString& path, const QString& backupPath);
};

} // namespace korvane
