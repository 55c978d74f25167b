#include "editor/TreeFileWriter.h"

#include "text/InPlaceWriter.h"
#include "text/TokenUtils.h"
#include "util/Error.h"
#include "util/System.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korvane {

namespace {

Error backupError(const QString& backupPath, const QString& why)
{
    return Error(75, QStringLiteral("frmPrincipal.WriteTreeFile"),
                 QStringLiteral("Path/File access error: %1 (%2)").arg(backupPath, why));
}

QString headerLines()
{
    return TokenUtils::header() + QStringLiteral("\r\n\r\n");
}

// The mark of UTF-16LE, then the header line and an empty line when asked for.
QByteArray wideStart(bool header)
{
    QByteArray bytes("\xFF\xFE");
    if (header)
        TextCodec::appendUtf16LE(bytes, headerLines());
    return bytes;
}

} // namespace

void TreeFileWriter::makeBackup(const QString& path)
{
    makeBackup(path, path + QStringLiteral(".bak"));
}

void TreeFileWriter::makeBackup(const QString& path, const QString& backupPath)
{
    QFile source(System::NativePath(path));
    if (!source.open(QIODevice::ReadOnly))
        throw backupError(backupPath, source.errorString());
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw backupError(backupPath, source.errorString());
    QSaveFile backup(System::NativePath(backupPath));
    if (!backup.open(QIODevice::WriteOnly) || backup.write(bytes) != bytes.size() ||
        !backup.commit())
        throw backupError(backupPath, backup.errorString());
}

QByteArray TreeFileWriter::fileBytes(const OptionValue& tree, bool wide, bool header,
                                     TextCodec::Encoding narrow)
{
    if (wide) {
        QByteArray bytes = wideStart(header);
        TokenUtils::WriteText(
            tree, [&](const QString& piece) { TextCodec::appendUtf16LE(bytes, piece); });
        return bytes;
    }
    QString text = TokenUtils::GetText(tree, 0, true);
    if (header)
        text = headerLines() + text;
    return TextCodec::encode(text, narrow);
}

QByteArray TreeFileWriter::fileBytes(const OptionValue& tree, const TextLayout& source,
                                     bool wide, bool header, TextCodec::Encoding narrow,
                                     LayoutSave* result)
{
    LayoutSave local;
    LayoutSave& save = result ? *result : local;
    save = LayoutSave();
    QString text;
    if (!source.isEmpty()) {
        InPlaceWriter::Result placed =
            InPlaceWriter::writeChecked(source, tree, header, &save.written);
        save.kept = placed.placed;
        save.reason = placed.reason;
        text = std::move(placed.text);
    } else {
        save.reason = QStringLiteral("the tree was not read from a file");
    }
    if (!save.kept) {
        // The standard layout. Its text is read again for the layout of the next save.
        text = TokenUtils::GetText(tree, 0, true);
        if (header)
            text = headerLines() + text;
        if (result)
            TokenUtils::ReadText(text, header, &save.written);
    }
    if (!wide)
        return TextCodec::encode(text, narrow);
    QByteArray bytes("\xFF\xFE");
    TextCodec::appendUtf16LE(bytes, text);
    return bytes;
}

bool TreeFileWriter::WriteTreeFile(const QString& path, const OptionValue& tree,
                                   const TextLayout& source, bool wide, bool header,
                                   TextCodec::Encoding narrow, LayoutSave* result)
{
    // The whole text is made (and checked) before anything is touched on disk.
    const QByteArray bytes = fileBytes(tree, source, wide, header, narrow, result);
    QSaveFile file(System::NativePath(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (QFileInfo(System::NativePath(path)).isFile())
        makeBackup(path);
    return file.commit();
}

bool TreeFileWriter::WriteTreeFile(const QString& path, const OptionValue& tree, bool wide,
                                   bool header, TextCodec::Encoding narrow)
{
    QSaveFile file(System::NativePath(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool written = true;
    if (wide) {
        // Written piece by piece: a large tree is never held whole as text or bytes.
        QByteArray bytes = wideStart(header);
        TokenUtils::WriteText(tree, [&](const QString& piece) {
            TextCodec::appendUtf16LE(bytes, piece);
            written = written && file.write(bytes) == bytes.size();
            bytes.resize(0);
        });
        written = written && file.write(bytes) == bytes.size();
    } else {
        const QByteArray bytes = fileBytes(tree, wide, header, narrow);
        written = file.write(bytes) == bytes.size();
    }
    if (!written) {
        file.cancelWriting();
        return false;
    }
    // The tree is all written (to a temporary file) before the backup is made: a tree
    // that cannot be written raises its error here and leaves both files untouched. Any
    // existing file is backed up, hidden or not.
    if (QFileInfo(System::NativePath(path)).isFile())
        makeBackup(path);
    return file.commit();
}

} // namespace korvane
