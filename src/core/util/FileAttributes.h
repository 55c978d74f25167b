// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDevice>
#include <QString>

namespace korvane {

// What decides who may use a file besides its contents: its permissions, owner and group,
// and the set-group-ID bit. A save writes a new file in the old one's place; giving the new
// file these attributes keeps the replacement from widening or narrowing its access.
class FileAttributes
{
public:
    // What stands at a path, as far as opening it as a file is concerned.
    enum class Kind
    {
        Missing,
        File,
        Folder,
        Fifo,
        Device,
        Socket,
        Other
    };

    // The attributes of the ordinary file at path (links followed); invalid for anything else.
    static FileAttributes of(const QString& path);
    static Kind kindOf(const QString& path);
    // "a folder", "a named pipe (FIFO)" …, for messages.
    static QString kindName(Kind kind);

    bool isValid() const { return m_valid; }
    QFileDevice::Permissions permissions() const { return m_permissions; }

    // Gives the open file these permissions, and the owner, group and set-group-ID bit where
    // the process may set them (a user who is not the owner keeps the file as their own).
    // False when even the permissions could not be set.
    bool applyTo(QFileDevice& file) const;

private:
    bool m_valid = false;
    QFileDevice::Permissions m_permissions;
    uint m_owner = 0;
    uint m_group = 0;
    bool m_setGroupId = false;
};

} // namespace korvane
