// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/ParameterList.h"

#include <vector>

namespace korvane {

// A parameter list kept in the order the editor's list box shows: by name without regard
// to letter case; equal names keep the order in which they were added.
class SortedParameterList : public ParameterList
{
public:
    struct Item
    {
        QString name;
        int position = 0;
    };

    void addParameter(const QString& name, int position) override;

    int count() const { return static_cast<int>(m_items.size()); }
    // index is 0-based, as in a list box.
    const Item& item(int index) const { return m_items[index]; }
    const std::vector<Item>& items() const { return m_items; }
    // The parameter of that name, letter case aside; nullptr for none.
    const Item* find(const QString& name) const;

    // The order of the list.
    static bool lessThan(const QString& a, const QString& b);

private:
    std::vector<Item> m_items;
};

} // namespace korvane
