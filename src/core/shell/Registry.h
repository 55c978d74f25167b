// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/RegistryStore.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace korvane {

// Reads one value of the registry: set the root, the key path and the value name, then ask
// whether the key exists and read the value. Nothing is kept open between reads.
class Registry
{
public:
    static constexpr quint32 HKEY_CLASSES_ROOT = 0x80000000;
    static constexpr quint32 HKEY_CURRENT_USER = 0x80000001;
    static constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002;
    static constexpr quint32 HKEY_USERS = 0x80000003;
    static constexpr quint32 HKEY_PERFORMANCE_DATA = 0x80000004;
    static constexpr quint32 HKEY_CURRENT_CONFIG = 0x80000005;
    static constexpr quint32 HKEY_DYN_DATA = 0x80000006;

    static constexpr qint32 REG_NONE = 0;
    static constexpr qint32 REG_SZ = 1;
    static constexpr qint32 REG_EXPAND_SZ = 2;
    static constexpr qint32 REG_BINARY = 3;
    static constexpr qint32 REG_DWORD = 4;
    static constexpr qint32 REG_DWORD_BIG_ENDIAN = 5;
    static constexpr qint32 REG_MULTI_SZ = 7;

    // Over the user's registry file (RegFileStore::defaultPath()).
    Registry();
    explicit Registry(std::shared_ptr<const RegistryStore> store);

    quint32 ClassKey() const { return m_classKey; }
    void setClassKey(quint32 classKey) { m_classKey = classKey; }

    const QString& SectionKey() const { return m_sectionKey; }
    void setSectionKey(const QString& sectionKey) { m_sectionKey = sectionKey; }

    const QString& ValueKey() const { return m_valueKey; }
    void setValueKey(const QString& valueKey) { m_valueKey = valueKey; }

    // Type of the last value read successfully.
    qint32 ValueType() const { return m_valueType; }
    void setValueType(qint32 valueType) { m_valueType = valueType; }

    const QVariant& Default() const { return m_default; }
    void setDefault(const QVariant& value) { m_default = value; }

    bool KeyExists() const;

    // The value as stored: QString for the text types (environment references expanded for
    // REG_EXPAND_SZ, the NUL separators kept for REG_MULTI_SZ), quint32 for the two number
    // types, the stored bytes for any other type; Default() when it cannot be read.
    QVariant Value();

    // %NAME% replaced by the environment variable NAME; unknown names stay as written.
    static QString expandEnvironmentStrings(const QString& text);

private:
    std::shared_ptr<const RegistryStore> m_store;
    quint32 m_classKey = 0;
    QString m_sectionKey;
    QString m_valueKey;
    qint32 m_valueType = 0;
    QVariant m_default;
};

} // namespace korvane
