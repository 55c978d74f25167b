// SPDX-License-Identifier: GPL-3.0-or-later
#include "lint/LintFinding.h"

namespace korvane {

QString LintFinding::severityName() const
{
    return isError() ? QStringLiteral("error") : QStringLiteral("warning");
}

QString LintFinding::toLine(const QString& file) const
{
    return QStringLiteral("%1:%2:%3: %4: %5 [%6]")
        .arg(file)
        .arg(line)
        .arg(column)
        .arg(severityName(), message, rule);
}

} // namespace korvane
