// SPDX-License-Identifier: GPL-3.0-or-later
#include "lint/LintFinding.h"

#include <QStringBuilder>

namespace korvane {

QString LintFinding::severityName() const
{
    return isError() ? QStringLiteral("error") : QStringLiteral("warning");
}

QString LintFinding::toLine(const QString& file) const
{
    // Built in one piece: a check of a trainset prints tens of thousands of lines.
    return file % u':' % QString::number(line) % u':' % QString::number(column) %
           QLatin1StringView(": ") % severityName() % QLatin1StringView(": ") % message %
           QLatin1StringView(" [") % rule % u']';
}

} // namespace korvane
