// SPDX-License-Identifier: GPL-3.0-or-later
#include "nls/ConsoleNotices.h"

namespace korvane {

void ConsoleNotices::show(Console::Level level, const QString& title, const QString& text)
{
    // The title is the application's: Console adds it again when the notice is replayed.
    Q_UNUSED(title);
    m_notices.append({level, text});
}

void ConsoleNotices::replay()
{
    const QList<Notice> notices = std::exchange(m_notices, {});
    for (const Notice& notice : notices)
        Console::instance().WriteLine(notice.level, notice.text);
}

} // namespace korvane
