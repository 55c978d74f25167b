// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SortedParameterList.h"

#include <algorithm>

namespace korvane {

bool SortedParameterList::lessThan(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

const SortedParameterList::Item* SortedParameterList::find(const QString& name) const
{
    // A linear search, letter case aside; among equal names the first in list order is returned.
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const Item& item) {
        return item.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == m_items.end() ? nullptr : &*found;
}

void SortedParameterList::addParameter(const QString& name, int position)
{
    // upper_bound finds the first item that sorts after the new name, so a name equal to existing
    // ones goes after them: with "Axle" and "brake" listed, "BRAKE" goes third.
    const auto at = std::upper_bound(
        m_items.begin(), m_items.end(), name,
        [](const QString& value, const Item& item) { return lessThan(value, item.name); });
    m_items.insert(at, Item{name, position});
}

} // namespace korvane
