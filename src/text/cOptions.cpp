#include "text/cOptions.h"

namespace korvane {

void cOptions::Add(const QString& Name, const OptionValue& Valeur, bool AddIfAlreadyExists)
{
    if (!AddIfAlreadyExists) {
        for (const QString& existing : m_names) {
            if (existing.compare(Name, Qt::CaseInsensitive) == 0)
                return;
        }
    }
    m_names.push_back(Name);
    m_values.push_back(Valeur);
}

OptionsPtr cOptions::Item(int Index) const
{
    auto item = std::make_shared<cOptions>();
    item->Add(Name(Index), Value(Index));
    return item;
}

} // namespace korvane
