// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/ErrorNumber.h"

#include <QString>
#include <exception>

namespace korvane {

// The one failure type of the program: a number, the operation that raised it
// ("TokenUtils.GetValue") and a description meant for the user. The numbers are those of
// ErrorNumber (util/ErrorNumber.h), which lists them all.
class Error : public std::exception
{
public:
    Error(ErrorNumber number, QString source, QString description);

    int number() const noexcept { return m_number; }
    bool is(ErrorNumber number) const noexcept { return m_number == int(number); }
    const QString& source() const noexcept { return m_source; }
    const QString& description() const noexcept { return m_description; }

    const char* what() const noexcept override;

private:
    int m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};

} // namespace korvane
