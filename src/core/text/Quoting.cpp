// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Quoting.h"

namespace korvane {

namespace {

constexpr QChar kQuote = u'"';
// A quote at each end.
constexpr qsizetype kQuotesSize = 2;

} // namespace

bool Quoting::isQuoted(QStringView text)
{
    return text.size() >= kQuotesSize && text.front() == kQuote && text.back() == kQuote;
}

QString Quoting::unquoted(const QString& text)
{
    return isQuoted(text) ? text.mid(1, text.size() - kQuotesSize) : text;
}

QStringView Quoting::unquoted(QStringView text)
{
    return isQuoted(text) ? text.mid(1, text.size() - kQuotesSize) : text;
}

QString Quoting::unquotedFromOpening(const QString& text)
{
    if (!text.startsWith(kQuote))
        return text;
    return text.size() >= kQuotesSize ? text.mid(1, text.size() - kQuotesSize) : QString();
}

QString Quoting::quoted(const QString& text)
{
    return kQuote + text + kQuote;
}

bool Quoting::leftOpen(QStringView text)
{
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == u'"')
            open = !open;
    }
    return open;
}

} // namespace korvane
