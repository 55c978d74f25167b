// SPDX-License-Identifier: GPL-3.0-or-later
#include "nls/StreamConsoleSink.h"

namespace korvane {

// Keeps a reference to the stream, so the stream must outlive this sink; the prefix is put before
// every notice.
StreamConsoleSink::StreamConsoleSink(QTextStream& stream, const QString& prefix)
    : m_stream(stream), m_prefix(prefix)
{
}

// A level outside the four listed cases falls out of the switch and is shown as "notice".
QString StreamConsoleSink::levelName(Console::Level level)
{
    switch (level) {
    case Console::Information:
        return QStringLiteral("information");
    case Console::Warning:
        return QStringLiteral("warning");
    case Console::Critical:
        return QStringLiteral("error");
    case Console::DesignError:
        return QStringLiteral("design error");
    }
    return QStringLiteral("notice");
}

void StreamConsoleSink::show(Console::Level level, const QString&, const QString& text)
{
    // Texts from NLS_Support carry "\r\n" line breaks; turning them into "\n" keeps stray carriage
    // returns out of the stream.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_stream << m_prefix << levelName(level) << ": " << lines << '\n';
    // Flushing after each notice makes it appear at once, even if the program stops right after.
    m_stream.flush();
}

} // namespace korvane
