#pragma once

#include "text/OptionValue.h"

#include <QString>
#include <vector>

namespace korvane {

// An ordered list of (name, value) entries numbered from 1; names need not be unique.
// The node of every structured-text tree and the program's small ordered dictionary.
class cOptions
{
public:
    int Count() const { return static_cast<int>(m_names.size()); }

    // Appends the entry, unless addIfAlreadyExists is false and a name equal to it
    // without regard to letter case is already there.
    void Add(const QString& Name, const OptionValue& Valeur, bool AddIfAlreadyExists = true);

    // Index is 1-based; the caller keeps it between 1 and Count.
    const OptionValue& Value(int Index) const { return m_values[Index - 1]; }
    void setValue(int Index, const OptionValue& value) { m_values[Index - 1] = value; }
    const QString& Name(int Index) const { return m_names[Index - 1]; }
    void setName(int Index, const QString& name) { m_names[Index - 1] = name; }

    // A new list holding only entry Index (a list value stays shared).
    OptionsPtr Item(int Index) const;

private:
    std::vector<QString> m_names;
    std::vector<OptionValue> m_values;
};

} // namespace korvane
