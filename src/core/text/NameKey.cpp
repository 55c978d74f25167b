// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/NameKey.h"

#include <QChar>

namespace korvane {

namespace {

// A character as names compare it, letter case aside. An ASCII character only has its case
// bit set: letters become lower-case, and other characters stay told apart from each other.
// A surrogate is left out (0): the comparison folds the pair it belongs to, which a code
// unit alone cannot.
char16_t folded(char16_t u)
{
    constexpr char16_t kCaseBit = 0x20;
    if (u < 0x80)
        return u | kCaseBit;
    if (QChar::isSurrogate(u))
        return 0;
    const char32_t f = QChar::toCaseFolded(char32_t(u));
    // One that folds to an ASCII letter (the Kelvin sign) is that letter, as above.
    return f < 0x80 ? char16_t(f | kCaseBit) : char16_t(f);
}

} // namespace

size_t NameKey::hashOf(QStringView name)
{
    // Names that compare equal have the same length and fold to the same characters, place
    // by place. The hash takes the length and the characters at both ends and in the
    // middle: names of one length that also share those are few, and folding every
    // character of every name cost more than the look-ups the hash served.
    constexpr size_t kMultiplier = 31;
    constexpr qsizetype kEnd = 4;    // characters taken at each end
    constexpr qsizetype kMiddle = 2; // and in the middle
    const qsizetype length = name.size();
    const char16_t* const units = name.utf16();
    size_t h = size_t(length);
    const auto take = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            h = h * kMultiplier + folded(units[i]);
    };
    if (length <= 2 * kEnd + kMiddle) {
        take(0, length);
    } else {
        const qsizetype middle = (length - kMiddle) / 2;
        take(0, kEnd);
        take(middle, middle + kMiddle);
        take(length - kEnd, length);
    }
    return h;
}

} // namespace korvane
