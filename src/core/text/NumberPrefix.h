// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace korvane {

// The number at the start of a text: a sign, digits with at most one decimal point (at least
// one digit) and an exponent with its digits. Both readings of the program go through here;
// they differ only in what they allow around that shape.
class NumberPrefix
{
public:
    NumberPrefix() = delete;

    enum class Syntax
    {
        // As the files write numbers: no blanks, E or e before the exponent, and a finite
        // value (a longer prefix that overflows gives way to the longest one that does not).
        File,
        // Loose, as the catalogue reads the number of a placeholder: blanks, tabs and line
        // feeds are skipped anywhere in it, D or d also marks the exponent, and the value is
        // taken as the conversion gives it.
        Loose,
    };

    struct Result
    {
        bool found = false;   // a number begins the text
        qsizetype length = 0; // characters it takes, skipped blanks included
        double value = 0;     // 0 when none is found
    };

    // The longest number that begins `text`.
    static Result read(QStringView text, Syntax syntax);
    // The length of the longest number that begins `text`, 0 for none: read()'s length,
    // found without converting a number that cannot overflow.
    static qsizetype length(QStringView text, Syntax syntax);
    // True when the whole text is one number.
    static bool isNumber(QStringView text, Syntax syntax);
    // A number of the File syntax as the program shows it: QString::number(value, 'g',
    // digits). A text already in that form is handed back without a conversion, which
    // is most of the numbers of a file.
    static QString shown(const QString& number, int digits);
};

} // namespace korvane
