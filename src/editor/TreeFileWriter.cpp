#include "editor/TreeFileWriter.h"

#include "text/TokenUtils.h"
#include "util/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korvane {

namespace {

QString nativePath(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

Error backupError(const QString& backupPath, const QString& why)
{
    return Error(75, QStringLiteral("frmPrincipal.WriteTreeFile"),
                 QStringLiteral("Path/File access error: %1 (%2)").arg(backupPath, why));
}

} // namespace

void TreeFileWriter::makeBackup(const QString& path)
{
    makeBackup(path, path + QStringLiteral(".bak"));
}

void TreeFileWriter::makeBackup(const QString& path, const QString& backupPath)
{
    QFile source(nativePath(path));
    if (!source.open(QIODevice::ReadOnly))
        throw backupError(backupPath, source.errorString());
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw backupError(backupPath, source.errorString());
    QSaveFile backup(nativePath(backupPath));
    if (!backup.open(QIODevice::WriteOnly) || backup.write(bytes) != bytes.size() ||
        !backup.commit())
        throw backupError(backupPath, backup.errorString());
}

QByteArray TreeFileWriter::fileBytes(const OptionValue& tree, bool wide, bool header,
                                     TextCodec::Encoding narrow)
{
    QString text = TokenUtils::GetText(tree, 0, true);
    if (header)
        text = TokenUtils::header() + QStringLiteral("\r\n\r\n") + text;
    return TextCodec::encode(text, wide ? TextCodec::Encoding::Utf16LE : narrow);
}

bool TreeFileWriter::WriteTreeFile(const QString& path, const OptionValue& tree, bool wide,
                                   bool header, TextCodec::Encoding narrow)
{
    // The text is made first: a tree that cannot be written leaves the file untouched.
    const QByteArray bytes = fileBytes(tree, wide, header, narrow);
    // Any existing file is backed up, hidden or not.
    if (QFileInfo(nativePath(path)).isFile())
        makeBackup(path);
    QSaveFile file(nativePath(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace korvane
