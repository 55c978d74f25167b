// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "nls/ConsoleSink.h"

#include <QList>
#include <QString>

namespace korvane {

// Notices kept to be shown later, in the order they came: the sink of work done on
// another thread (Console::setThreadSink), whose notices the thread that shows them
// replays with the work's result.
class ConsoleNotices : public ConsoleSink
{
public:
    void show(Console::Level level, const QString& title, const QString& text) override;

    bool isEmpty() const { return m_notices.isEmpty(); }
    // Shows the notices kept through Console, on the calling thread, and forgets them.
    void replay();

private:
    struct Notice
    {
        Console::Level level;
        QString text;
    };
    QList<Notice> m_notices;
};

} // namespace korvane
