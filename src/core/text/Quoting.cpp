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
    // Found by searching for the next quote and the next backslash (Qt's search goes
    // through many characters at once), not by looking at every character.
    bool open = false;
    qsizetype quote = text.indexOf(u'"');
    qsizetype backslash = text.indexOf(u'\\');
    while (quote >= 0) {
        if (backslash >= 0 && backslash < quote) {
            // The character after a backslash is left out of the count.
            const qsizetype after = backslash + 2;
            if (quote < after)
                quote = text.indexOf(u'"', after);
            backslash = text.indexOf(u'\\', after);
            continue;
        }
        open = !open;
        quote = text.indexOf(u'"', quote + 1);
    }
    return open;
}

} // namespace korvane
