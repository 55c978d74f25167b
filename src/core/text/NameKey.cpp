// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/NameKey.h"

#include <QChar>

namespace korvane {

size_t NameKey::hash(size_t seed) const
{
    // Names that compare equal fold to the same letters. A surrogate is left out: the
    // comparison folds the pair it belongs to, which a code unit alone cannot.
    constexpr size_t kMultiplier = 31;
    size_t h = seed;
    for (const QChar c : m_name) {
        if (c.isSurrogate())
            continue;
        char16_t u = c.unicode();
        if (u < 0x80)
            u = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
        else
            u = char16_t(QChar::toCaseFolded(char32_t(u)));
        h = h * kMultiplier + u;
    }
    return h;
}

} // namespace korvane
