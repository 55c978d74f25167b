// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace korvane {

// A device for writing that takes the first `capacity` bytes and refuses the rest with
// `reason` as its error, as a disk that fills up part-way does: the write that reaches the
// limit is taken in part, the next one fails. It keeps what it took.
class FailingDevice : public QIODevice
{
public:
    FailingDevice(qint64 capacity, const QString& reason);

    const QByteArray& taken() const { return m_taken; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    qint64 m_capacity;
    QString m_reason;
    QByteArray m_taken;
};

} // namespace korvane
