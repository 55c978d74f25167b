// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cOptions.h"

namespace korvane {

// With AddIfAlreadyExists false, a name equal ignoring case ("Wheel" against "WHEEL") leaves the
// list unchanged, so the first such entry keeps its value.
void cOptions::Add(const QString& Name, const OptionValue& Valeur, bool AddIfAlreadyExists)
{
    if (!AddIfAlreadyExists) {
        for (const Entry& existing : m_entries) {
            if (existing.name.compare(Name, Qt::CaseInsensitive) == 0)
                return;
        }
    }
    m_entries.push_back({Name, Valeur});
}

OptionsPtr cOptions::Item(int Index) const
{
    // The new list holds exactly one entry, numbered 1.
    auto item = std::make_shared<cOptions>();
    item->Add(Name(Index), Value(Index));
    return item;
}

} // namespace korvane
