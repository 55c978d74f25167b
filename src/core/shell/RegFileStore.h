// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/RegistryStore.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace korvane {

// A registry read from an export file in the registry editor's text format
// ("Windows Registry Editor Version 5.00" or "REGEDIT4"). The file is read again at every
// question, so it may be edited while the program runs; no file means no key at all. A
// snapshot reads it once and answers every question from that reading, for a caller that
// reads several values that belong together.
class RegFileStore : public RegistryStore
{
public:
    explicit RegFileStore(QString path);

    // The file as it is now, read once.
    static std::shared_ptr<const RegFileStore> snapshot(QString path);

    // $XDG_CONFIG_HOME/Korvane/registry.reg
    static QString defaultPath();

    const QString& path() const { return m_path; }

    bool keyExists(quint32 root, const QString& path) const override;
    std::optional<Data> value(quint32 root, const QString& path,
                              const QString& name) const override;

    // Root handle of a name such as "HKEY_CURRENT_USER"; 0 when unknown.
    static quint32 rootOf(const QString& name);

private:
    // The keys form a tree of nodes held in one array: a key path is found, added or cut
    // off in time linear in its length, however deep the key or however many keys there
    // are, and no node is freed by recursion.
    struct KeyNode
    {
        QHash<QString, qsizetype> children; // case-folded name -> index of the node
        QHash<QString, Data> values;        // case-folded value name -> data
    };
    struct Contents
    {
        bool valid = false;         // a registry file was read
        std::vector<KeyNode> nodes; // nodes[root index] are the roots, by handle
        // The node of the key; creates the missing ones when asked, else -1 when missing.
        qsizetype find(quint32 root, const QStringList& parts, bool create);
        qsizetype find(quint32 root, const QStringList& parts) const;
    };

    std::shared_ptr<const Contents> read() const;
    static Contents parse(const QString& text);
    // The case-folded parts of a key path; nothing for an invalid root or path.
    static std::optional<QStringList> keyParts(quint32 root, const QString& path);

    QString m_path;
    std::shared_ptr<const Contents> m_snapshot; // set for a snapshot
};

} // namespace korvane
