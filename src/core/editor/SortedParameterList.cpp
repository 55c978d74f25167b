// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SortedParameterList.h"

#include <algorithm>

namespace korvane {

bool SortedParameterList::lessThan(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

void SortedParameterList::addParameter(const QString& name, int position)
{
    const auto at = std::upper_bound(
        m_items.begin(), m_items.end(), name,
        [](const QString& value, const Item& item) { return lessThan(value, item.name); });
    m_items.insert(at, Item{name, position});
}

} // namespace korvane
