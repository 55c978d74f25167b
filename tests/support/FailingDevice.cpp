// SPDX-License-Identifier: GPL-3.0-or-later
#include "FailingDevice.h"

namespace korvane {

FailingDevice::FailingDevice(qint64 capacity, const QString& reason)
    : m_capacity(capacity), m_reason(reason)
{
    // Unbuffered, as the writer opens its files: every write reaches writeData at once.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 FailingDevice::readData(char*, qint64)
{
    return -1;
}

qint64 FailingDevice::writeData(const char* data, qint64 size)
{
    const qint64 room = m_capacity - m_taken.size();
    if (room <= 0) {
        setErrorString(m_reason);
        return -1;
    }
    const qint64 count = qMin(room, size);
    m_taken.append(data, count);
    return count;
}

} // namespace korvane
