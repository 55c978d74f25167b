// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvane {

// One fault of a file: where it is (1-based line and column, the column counting
// characters, a tab as one), how grave, what it is and the rule that found it.
struct LintFinding
{
    enum class Severity
    {
        Warning,
        Error
    };

    int line = 0;
    int column = 0;
    Severity severity = Severity::Warning;
    QString message;
    QString rule;

    bool isError() const { return severity == Severity::Error; }
    QString severityName() const;
    // "FILE:LINE:COLUMN: error|warning: message [rule]", the form editors and CI read.
    QString toLine(const QString& file) const;
};

} // namespace korvane
