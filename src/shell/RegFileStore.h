#pragma once

#include "shell/RegistryStore.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace korvane {

// A registry read from an export file in the registry editor's text format
// ("Windows Registry Editor Version 5.00" or "REGEDIT4"). The file is read again at every
// question, so it may be edited while the program runs; no file means no key at all.
class RegFileStore : public RegistryStore
{
public:
    explicit RegFileStore(QString path);

    // $XDG_CONFIG_HOME/Korvane/registry.reg
    static QString defaultPath();

    const QString& path() const { return m_path; }

    bool keyExists(quint32 root, const QString& path) const override;
    std::optional<Data> value(quint32 root, const QString& path,
                              const QString& name) const override;

    // Root handle of a name such as "HKEY_CURRENT_USER"; 0 when unknown.
    static quint32 rootOf(const QString& name);

private:
    struct Contents
    {
        bool valid = false;                          // a registry file was read
        QSet<QString> keys;                          // every key named, with its parents
        QHash<QString, QHash<QString, Data>> values; // key -> value name -> data
    };

    Contents read() const;
    static Contents parse(const QString& text);
    static std::optional<QString> keyId(quint32 root, const QString& path);

    QString m_path;
};

} // namespace korvane
