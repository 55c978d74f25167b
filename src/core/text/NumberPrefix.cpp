// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/NumberPrefix.h"

#include <QByteArray>
#include <QLocale>
#include <cmath>

namespace korvane {

namespace {

// The C locale, made once: a QLocale made per number would share its data with every
// other thread's through one reference count.
const QLocale& cLocale()
{
    static const QLocale locale = QLocale::c();
    return locale;
}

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

// The longest run of the number's shape at the start of `text`; `number`, when given,
// receives its characters without blanks, the exponent mark as "e".
qsizetype scan(QStringView text, NumberPrefix::Syntax syntax, QByteArray* number)
{
    const auto put = [number](char c) {
        if (number)
            *number += c;
    };
    const bool blanks = syntax == NumberPrefix::Syntax::Loose;
    qsizetype i = 0;
    auto skipBlanks = [&](qsizetype& at) {
        while (blanks && at < text.size() && isBlank(text[at]))
            ++at;
    };
    skipBlanks(i);
    if (i < text.size() && isSign(text[i]))
        put(char(text[i++].unicode()));
    bool digits = false;
    bool point = false;
    for (skipBlanks(i); i < text.size(); ++i, skipBlanks(i)) {
        const QChar c = text[i];
        if (isDigit(c)) {
            put(char(c.unicode()));
            digits = true;
        } else if (c == u'.' && !point) {
            put('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    // An exponent counts only with its digits.
    if (i < text.size() && isExponentMark(text[i], syntax)) {
        QByteArray exponent;
        const auto putExponent = [&exponent, number](char c) {
            if (number)
                exponent += c;
        };
        putExponent('e');
        qsizetype j = i + 1;
        skipBlanks(j);
        if (j < text.size() && isSign(text[j]))
            putExponent(char(text[j++].unicode()));
        bool exponentDigits = false;
        for (skipBlanks(j); j < text.size() && isDigit(text[j]); ++j, skipBlanks(j)) {
            putExponent(char(text[j].unicode()));
            exponentDigits = true;
        }
        if (exponentDigits) {
            if (number)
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
        if (syntax == Syntax::Loose) {
            QByteArray number;
            const qsizetype length = scan(text.left(limit), syntax, &number);
            if (length == 0)
                return {};
            return {true, length, number.toDouble()};
        }
        const qsizetype length = scan(text.left(limit), syntax, nullptr);
        if (length == 0)
            return {};
        bool ok = false;
        const double value = cLocale().toDouble(text.left(length), &ok);
        if (ok && std::isfinite(value))
            return {true, length, value};
        limit = length - 1;
    }
    return {};
}

qsizetype NumberPrefix::length(QStringView text, Syntax syntax)
{
    // Without an exponent, a number of fewer digits than this is finite.
    constexpr qsizetype kFiniteDigits = 300;
    if (syntax == Syntax::File) {
        const qsizetype length = scan(text, syntax, nullptr);
        const QStringView number = text.left(length);
        if (length <= kFiniteDigits && !number.contains(u'e', Qt::CaseInsensitive))
            return length;
    }
    return read(text, syntax).length;
}

bool NumberPrefix::isNumber(QStringView text, Syntax syntax)
{
    const Result number = read(text, syntax);
    return number.found && number.length == text.size();
}

QString NumberPrefix::shown(const QString& number, int digits)
{
    // A plain decimal with at most `digits` significant digits reads back as the same
    // decimal (digits stays within what a double holds), and 'g' writes it as it is when
    // it has no sign other than '-', no leading or trailing zero and no exponent, and its
    // exponent lies where 'g' keeps the plain form (-4 up to digits - 1).
    constexpr int kLowestPlainExponent = -4;
    const qsizetype size = number.size();
    qsizetype i = number.startsWith(u'-') ? 1 : 0;
    const qsizetype intStart = i;
    while (i < size && isDigit(number[i]))
        ++i;
    const qsizetype intDigits = i - intStart;
    qsizetype fracDigits = 0;
    if (i < size && number[i] == u'.') {
        ++i;
        const qsizetype fracStart = i;
        while (i < size && isDigit(number[i]))
            ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0 || number[i - 1] == u'0')
            i = -1; // "5." or a trailing zero: written otherwise
    }
    bool plain = i == size && intDigits > 0 && intDigits <= digits;
    if (plain && intDigits > 1 && number[intStart] == u'0')
        plain = false; // a leading zero
    if (plain && intDigits == 1 && number[intStart] == u'0') {
        // 0.000ddd: the zeros after the point are no significant digits.
        qsizetype zeros = 0;
        while (zeros < fracDigits && number[intStart + 2 + zeros] == u'0')
            ++zeros;
        if (fracDigits == 0)
            plain = intStart == 0; // "0", but not "-0"
        else
            plain = -(zeros + 1) >= kLowestPlainExponent && fracDigits - zeros <= digits;
    } else if (plain) {
        plain = intDigits + fracDigits <= digits;
    }
    if (plain)
        return number;
    return QString::number(cLocale().toDouble(number), 'g', digits);
}

} // namespace korvane
