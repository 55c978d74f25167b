// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/NumberPrefix.h"

#include <QByteArray>
#include <QLocale>
#include <cmath>

namespace korvane {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isSign(QChar c)
{
    return c == u'+' || c == u'-';
}

bool isExponentMark(QChar c, NumberPrefix::Syntax syntax)
{
    const bool e = c == u'E' || c == u'e';
    return e || (syntax == NumberPrefix::Syntax::Loose && (c == u'D' || c == u'd'));
}

// The longest run of the number's shape at the start of `text`; `number` receives its
// characters without blanks, the exponent mark as "e".
qsizetype scan(QStringView text, NumberPrefix::Syntax syntax, QByteArray* number)
{
    const bool blanks = syntax == NumberPrefix::Syntax::Loose;
    qsizetype i = 0;
    auto skipBlanks = [&](qsizetype& at) {
        while (blanks && at < text.size() && isBlank(text[at]))
            ++at;
    };
    skipBlanks(i);
    if (i < text.size() && isSign(text[i]))
        *number += char(text[i++].unicode());
    bool digits = false;
    bool point = false;
    for (skipBlanks(i); i < text.size(); ++i, skipBlanks(i)) {
        const QChar c = text[i];
        if (isDigit(c)) {
            *number += char(c.unicode());
            digits = true;
        } else if (c == u'.' && !point) {
            *number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    // An exponent counts only with its digits.
    if (i < text.size() && isExponentMark(text[i], syntax)) {
        QByteArray exponent("e");
        qsizetype j = i + 1;
        skipBlanks(j);
        if (j < text.size() && isSign(text[j]))
            exponent += char(text[j++].unicode());
        bool exponentDigits = false;
        for (skipBlanks(j); j < text.size() && isDigit(text[j]); ++j, skipBlanks(j)) {
            exponent += char(text[j].unicode());
            exponentDigits = true;
        }
        if (exponentDigits) {
            *number += exponent;
            i = j;
        }
    }
    return i;
}

} // namespace

NumberPrefix::Result NumberPrefix::read(QStringView text, Syntax syntax)
{
    for (qsizetype limit = text.size(); limit > 0;) {
        QByteArray number;
        const qsizetype length = scan(text.left(limit), syntax, &number);
        if (length == 0)
            return {};
        if (syntax == Syntax::Loose)
            return {true, length, number.toDouble()};
        bool ok = false;
        const double value = QLocale::c().toDouble(text.left(length), &ok);
        if (ok && std::isfinite(value))
            return {true, length, value};
        limit = length - 1;
    }
    return {};
}

bool NumberPrefix::isNumber(QStringView text, Syntax syntax)
{
    const Result number = read(text, syntax);
    return number.found && number.length == text.size();
}

} // namespace korvane
