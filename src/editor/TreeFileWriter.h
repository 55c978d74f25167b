#pragma once

#include "text/OptionValue.h"
#include "util/TextCodec.h"

#include <QString>

namespace korvane {

// Writes a tree back to its file: .eng files as FF FE + UTF-16LE with the header line,
// Configuration.txt as 8-bit text in the encoding it was read in. The previous file is
// first copied to "<name>.bak"; the file itself is replaced atomically, so a failed save
// leaves the previous file whole.
class TreeFileWriter
{
public:
    TreeFileWriter() = delete;

    // Raises an error (and writes nothing) when the backup cannot be made or the tree
    // cannot be written as text; returns false when writing the file itself failed, with
    // the system's reason ("No space left on device") in errorString when given. The file
    // keeps its mode, owner, group and set-group-ID bit.
    static bool WriteTreeFile(const QString& path, const OptionValue& tree, bool wide, bool header,
                              TextCodec::Encoding narrow = TextCodec::Encoding::Windows1252,
                              QString* errorString = nullptr);

    // The bytes WriteTreeFile puts into the file.
    static QByteArray fileBytes(const OptionValue& tree, bool wide, bool header,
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
    // makeBackup with both paths already as the file system wants them.
    static void writeBackup(const QString& path, const QString& backupPath);
};

} // namespace korvane
