// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Registry.h"

#include "shell/RegFileStore.h"

#include <QStringDecoder>
#include <QtEndian>

namespace korvane {

namespace {

QString utf16Text(const QByteArray& bytes)
{
    // An odd last byte cannot be half of a character that was ever written.
    QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(bytes).first(bytes.size() & ~qsizetype(1)));
}

quint32 littleEndianNumber(const QByteArray& bytes)
{
    // Missing bytes read as 0, as in a number that was cleared before the read.
    uchar buffer[4] = {0, 0, 0, 0};
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), 4), buffer);
    return qFromLittleEndian<quint32>(buffer);
}

} // namespace

Registry::Registry() : Registry(std::make_shared<RegFileStore>(RegFileStore::defaultPath())) {}

Registry::Registry(std::shared_ptr<const RegistryStore> store) : m_store(std::move(store)) {}

bool Registry::KeyExists() const
{
    return m_store->keyExists(m_classKey, m_sectionKey);
}

QVariant Registry::Value()
{
    const std::optional<RegistryStore::Data> data =
        m_store->value(m_classKey, m_sectionKey, m_valueKey);
    if (!data)
        return m_default;

    m_valueType = qint32(data->type);
    switch (m_valueType) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        // Text ends at its terminator; writers that add several leave no trace.
        QString text = utf16Text(data->bytes);
        while (text.endsWith(QChar(0)))
            text.chop(1);
        return m_valueType == REG_SZ ? text : expandEnvironmentStrings(text);
    }
    case REG_MULTI_SZ: {
        // Only the list's own terminator goes: each item keeps the NUL that ends it.
        QString text = utf16Text(data->bytes);
        if (text.endsWith(QChar(0)))
            text.chop(1);
        return text;
    }
    case REG_DWORD:
        return littleEndianNumber(data->bytes);
    case REG_DWORD_BIG_ENDIAN:
        return qbswap(littleEndianNumber(data->bytes));
    default:
        return data->bytes;
    }
}

QString Registry::expandEnvironmentStrings(const QString& text)
{
    QString expanded;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0) {
            expanded += QStringView(text).mid(i);
            break;
        }
        expanded += QStringView(text).mid(i, open - i);
        const QString name = text.mid(open + 1, close - open - 1);
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
            expanded += qEnvironmentVariable(name.toLocal8Bit().constData());
        else
            expanded += QStringView(text).mid(open, close - open + 1);
        i = close + 1;
    }
    return expanded;
}

} // namespace korvane
