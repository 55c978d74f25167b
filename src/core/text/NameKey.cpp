// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/NameKey.h"

#include <QChar>

namespace korvane {

size_t NameKey::hashOf(QStringView name)
{
    // Names that compare equal fold to the same letters. A surrogate is left out: the
    // comparison folds the pair it belongs to, which a code unit alone cannot.
    constexpr size_t kMultiplier = 31;
    size_t h = 0;
    const char16_t* const units = name.utf16();
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t u = units[i];
        if (u < 0x80) {
            if (char16_t(u - u'A') < 26)
                u = char16_t(u + (u'a' - u'A'));
        } else if (QChar::isSurrogate(u)) {
            continue;
        } else {
            u = char16_t(QChar::toCaseFolded(char32_t(u)));
        }
        h = h * kMultiplier + u;
    }
    return h;
}

} // namespace korvane
