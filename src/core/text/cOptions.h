// SPDX-License-Identifier: GPL-3.0-or-later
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
    int Count() const { return static_cast<int>(m_entries.size()); }

    // Appends the entry, unless addIfAlreadyExists is false and a name equal to it
    // without regard to letter case is already there.
    void Add(const QString& Name, const OptionValue& Valeur, bool AddIfAlreadyExists = true);
    // Appends the entry, taking over the name and the value (as Add with
    // AddIfAlreadyExists true).
    void Add(QString&& Name, OptionValue&& Valeur)
    {
        m_entries.push_back({std::move(Name), std::move(Valeur)});
    }

    // Index is 1-based; the caller keeps it between 1 and Count.
    const OptionValue& Value(int Index) const { return m_entries[Index - 1].value; }
    void setValue(int Index, const OptionValue& value) { m_entries[Index - 1].value = value; }
    const QString& Name(int Index) const { return m_entries[Index - 1].name; }
    void setName(int Index, const QString& name) { m_entries[Index - 1].name = name; }

    // Takes the last entry away; the caller knows there is one.
    void removeLast() { m_entries.pop_back(); }

    // A new list holding only entry Index (a list value stays shared).
    OptionsPtr Item(int Index) const;

    // Room for `count` entries in all, for a caller that knows how many will come.
    void reserve(int count) { m_entries.reserve(std::size_t(count)); }

private:
    struct Entry
    {
        QString name;
        OptionValue value;
    };
    std::vector<Entry> m_entries;
};

} // namespace korvane
