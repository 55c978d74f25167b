// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "nls/Console.h"
#include "nls/ConsoleSink.h"

#include <QList>
#include <QString>

namespace korvane {

// Keeps every notice instead of showing it, and is installed while it lives.
class RecordingSink : public ConsoleSink
{
public:
    struct Notice
    {
        int level;
        QString title;
        QString text;
    };

    RecordingSink() : m_previous(Console::instance().setSink(this)) {}
    ~RecordingSink() override { Console::instance().setSink(m_previous); }
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    void show(Console::Level level, const QString& title, const QString& text) override
    {
        notices.append({level, title, text});
    }

    QList<Notice> notices;

private:
    ConsoleSink* m_previous;
};

} // namespace korvane
