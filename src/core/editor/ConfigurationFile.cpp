// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ConfigurationFile.h"

#include "editor/TreeFileWriter.h"
#include "text/TokenUtils.h"
#include "util/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvane {

namespace {

QString withSeparator(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

bool samePath(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace

ConfigurationFile::ConfigurationFile() : m_writableCheck(&ConfigurationFile::isWritableInPlace) {}

QString ConfigurationFile::programFolder()
{
    return withSeparator(QCoreApplication::applicationDirPath());
}

QString ConfigurationFile::userFolder()
{
    // The folder the per-user settings use as well; named here rather than through the
    // application name, which korvane-cli does not set.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (home.isEmpty())
        return QString();
    return withSeparator(home + QStringLiteral("/Korvane"));
}

QString ConfigurationFile::sharedFolder()
{
    // Relative to the executable, so that an installation moved to another prefix (or
    // unpacked from a package anywhere) still finds its own shared copy.
    return withSeparator(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                         QStringLiteral("/" KORVANE_SHARED_FROM_PROGRAM)));
}

QStringList ConfigurationFile::searchFolders()
{
    QStringList folders{programFolder()};
    const QString user = userFolder();
    if (!user.isEmpty())
        folders << user;
    folders << sharedFolder();
    return folders;
}

QString ConfigurationFile::locate(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QFileInfo file(withSeparator(folder) + fileName());
        if (file.isFile() && file.isReadable())
            return file.filePath();
    }
    const QString user = userFolder();
    if (!user.isEmpty())
        return user + fileName();
    return folders.isEmpty() ? fileName() : withSeparator(folders.constFirst()) + fileName();
}

QString ConfigurationFile::defaultPath()
{
    return locate(searchFolders());
}

void ConfigurationFile::setWritableCheck(WritableCheck check)
{
    m_writableCheck =
        check ? std::move(check) : WritableCheck(&ConfigurationFile::isWritableInPlace);
}

bool ConfigurationFile::isWritableInPlace(const QString& path)
{
    // The backup and the atomic replacement are both made in the file's folder.
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return false;
    return !file.exists() || (file.isFile() && file.isWritable());
}

void ConfigurationFile::load(const QString& path)
{
    if (!System::Exists(path)) {
        m_path = path;
        m_tree = OptionValue::newList();
        // A new file is written in the code page such files were always written in.
        m_encoding = TextCodec::Encoding::Windows1252;
        m_layout = TextLayout();
        m_existed = false;
        return;
    }
    TextCodec::Encoding encoding = TextCodec::Encoding::Windows1252;
    TextLayout layout;
    OptionValue tree = TokenUtils::ReadFile(path, false, &encoding, &layout);
    m_path = path;
    m_tree = tree;
    m_encoding = encoding;
    m_layout = std::move(layout);
    m_existed = true;
}

bool ConfigurationFile::writeTo(const QString& path)
{
    const bool wide = m_encoding == TextCodec::Encoding::Utf16LE;
    TreeFileWriter::LayoutSave result;
    const bool written = TreeFileWriter::WriteTreeFile(
        path, m_tree, m_layout, wide, false, wide ? TextCodec::Encoding::Windows1252 : m_encoding,
        &result);
    if (written)
        m_layout = std::move(result.written);
    return written;
}

bool ConfigurationFile::save()
{
    const QString user = userFolder();
    const QString userPath = user.isEmpty() ? QString() : user + fileName();
    const bool isUserCopy = !userPath.isEmpty() && samePath(m_path, userPath);
    if (isUserCopy) {
        // The user's own copy is the last place to go: its folder may not exist yet.
        if (!QDir().mkpath(user))
            return false;
        return writeTo(m_path);
    }
    if (m_writableCheck(m_path))
        return writeTo(m_path);

    if (userPath.isEmpty() || !QDir().mkpath(user))
        return false;
    // The copy being replaced for this user is their previous configuration.
    if (!QFileInfo::exists(userPath) && QFileInfo(m_path).isFile())
        TreeFileWriter::makeBackup(m_path, userPath + QStringLiteral(".bak"));
    if (!writeTo(userPath))
        return false;
    m_path = userPath;
    return true;
}

OptionValue ConfigurationFile::section(const QString& name) const
{
    return TokenUtils::GetValue(m_tree, name, OptionValue::newList());
}

} // namespace korvane
