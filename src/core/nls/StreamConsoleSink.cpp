// SPDX-License-Identifier: GPL-3.0-or-later
#include "nls/StreamConsoleSink.h"

namespace korvane {

StreamConsoleSink::StreamConsoleSink(QTextStream& stream, const QString& prefix)
    : m_stream(stream), m_prefix(prefix)
{
}

QString StreamConsoleSink::levelName(int level)
{
    switch (level) {
    case 0:
        return QStringLiteral("information");
    case 1:
        return QStringLiteral("warning");
    case 2:
        return QStringLiteral("error");
    case 3:
        return QStringLiteral("design error");
    }
    return QStringLiteral("notice");
}

void StreamConsoleSink::show(int level, const QString&, const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_stream << m_prefix << levelName(level) << ": " << lines << '\n';
    m_stream.flush();
}

} // namespace korvane
