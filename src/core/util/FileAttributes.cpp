// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/FileAttributes.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvane {

namespace {

// The file's own permission bits: Qt's "User" flags describe the current process's access
// (everything, for root), and setting them would add the owner's write bit.
constexpr QFileDevice::Permissions kModeBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

FileAttributes FileAttributes::of(const QString& path)
{
    FileAttributes attributes;
    // A folder or a device is not replaced by a save, so it keeps what it has.
    const QFileInfo info(path);
    if (!info.isFile())
        return attributes;
    attributes.m_valid = true;
    attributes.m_permissions = info.permissions() & kModeBits;
    attributes.m_owner = info.ownerId();
    attributes.m_group = info.groupId();
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        attributes.m_setGroupId = (status.st_mode & S_ISGID) != 0;
#endif
    return attributes;
}

FileAttributes::Kind FileAttributes::kindOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Kind::Missing;
    if (info.isFile())
        return Kind::File;
    if (info.isDir())
        return Kind::Folder;
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        if (S_ISFIFO(status.st_mode))
            return Kind::Fifo;
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
            return Kind::Device;
        if (S_ISSOCK(status.st_mode))
            return Kind::Socket;
    }
#endif
    return Kind::Other;
}

QString FileAttributes::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Missing:
        return QStringLiteral("missing");
    case Kind::File:
        return QStringLiteral("a file");
    case Kind::Folder:
        return QStringLiteral("a folder");
    case Kind::Fifo:
        return QStringLiteral("a named pipe (FIFO)");
    case Kind::Device:
        return QStringLiteral("a device");
    case Kind::Socket:
        return QStringLiteral("a socket");
    case Kind::Other:
        break;
    }
    return QStringLiteral("not an ordinary file");
}

bool FileAttributes::applyTo(QFileDevice& file) const
{
    if (!m_valid)
        return true;
    if (!file.setPermissions(m_permissions))
        return false;
#ifdef Q_OS_UNIX
    const int handle = file.handle();
    if (handle < 0)
        return true;
    // Owner and group together where allowed, else the group alone (a member of the group
    // may give it); a refusal leaves the file the process's own, which is all it may do.
    const bool groupKept =
        ::fchown(handle, m_owner, m_group) == 0 || ::fchown(handle, uid_t(-1), m_group) == 0;
    // Changing the owner clears the set-group-ID bit, so it is put back last; it means
    // nothing (and the system would drop it) when the group could not be kept.
    struct stat status;
    if (m_setGroupId && groupKept && ::fstat(handle, &status) == 0)
        return ::fchmod(handle, (status.st_mode & 07777) | S_ISGID) == 0;
#endif
    return true;
}

} // namespace korvane
