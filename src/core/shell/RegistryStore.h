// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace korvane {

// Read access to a registry: keys below a root, each holding typed values. Key paths and value
// names compare without regard to letter case, as in the registry itself.
class RegistryStore
{
public:
    // The stored form of one value: its type code and its bytes as the registry keeps them
    // (text types in UTF-16LE, normally with their terminating NUL).
    struct Data
    {
        quint32 type = 0;
        QByteArray bytes;
    };

    virtual ~RegistryStore();

    // Whether the key `path` (parts separated by backslashes) exists under `root`.
    virtual bool keyExists(quint32 root, const QString& path) const = 0;

    // The value `name` of that key (the empty name is the key's default value); nothing when
    // the key or the value is missing or cannot be read.
    virtual std::optional<Data> value(quint32 root, const QString& path,
                                      const QString& name) const = 0;
};

} // namespace korvane
