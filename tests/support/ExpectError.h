// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/Error.h"

#include <QString>
#include <QTest>

#include <optional>
#include <source_location>
#include <utility>

namespace korvane::test {

// Runs `call`, which must raise the program's Error with `number`, from `source` unless that
// is empty. No error, or another one, fails the running test at the caller's line with the
// values compared. Returns the error caught for further checks, nothing when the test has
// failed: the caller stops there with QVERIFY.
template <typename Call>
[[nodiscard]] std::optional<Error>
expectError(int number, const QString& source, Call&& call,
            const std::source_location where = std::source_location::current())
{
    const char* const file = where.file_name();
    const int line = int(where.line());
    try {
        std::forward<Call>(call)();
    } catch (const Error& e) {
        if (!QTest::qCompare(e.number(), number, "error.number()", "number", file, line))
            return std::nullopt;
        if (!source.isEmpty() &&
            !QTest::qCompare(e.source(), source, "error.source()", "source", file, line))
            return std::nullopt;
        return e;
    }
    QTest::qFail(qPrintable(QStringLiteral("no error %1 raised").arg(number)), file, line);
    return std::nullopt;
}

} // namespace korvane::test
