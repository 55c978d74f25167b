// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace korvane {

// Double quotes around a text, as the files and the configuration write a text with blanks.
// Nothing inside is escaped or unescaped here: the callers that need escapes add them.
class Quoting
{
public:
    Quoting() = delete;

    // True for a text of two characters or more that begins and ends with a quote.
    static bool isQuoted(QStringView text);

    // The text inside its quotes when isQuoted, else the text unchanged.
    static QString unquoted(const QString& text);
    static QStringView unquoted(QStringView text);

    // Where a text opening with a quote is taken as quoted whether or not it is closed: such
    // a text loses its first and its last character, whatever the last one is (a lone quote
    // gives an empty text). A text opening otherwise is given back unchanged.
    static QString unquotedFromOpening(const QString& text);

    // The text between quotes.
    static QString quoted(const QString& text);

    // True when a text's quotes do not pair up: counted as the reader counts them, a
    // backslash taking the character after it out of the count. The strict reading of
    // such a text ends inside a quoted stretch.
    static bool leftOpen(QStringView text);
};

} // namespace korvane
