// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/OptionValue.h"

#include "text/cOptions.h"

namespace korvane {

// Builds OptionValue cells: the constructors store a text or a shared list, null() and nothing()
// make the marker kinds, and kindName() names each kind. The assert ties Kind to the order of the
// variant's alternatives, since kind() reads the variant's index.
static_assert(std::size_t(OptionValue::Kind::List) == 4, "one alternative per kind, in order");

OptionValue::OptionValue(const QString& text) : m_value(text) {}

OptionValue::OptionValue(QString&& text) : m_value(std::move(text)) {}

OptionValue::OptionValue(const char* text) : m_value(QString::fromUtf8(text)) {}

OptionValue::OptionValue(OptionsPtr list)
{
    // A null pointer becomes Nothing, so a null list is never stored as List.
    if (list)
        m_value = std::move(list);
    else
        m_value = NothingValue();
}

OptionValue OptionValue::null()
{
    OptionValue v;
    v.m_value = NullValue();
    return v;
}

OptionValue OptionValue::nothing()
{
    OptionValue v;
    v.m_value = NothingValue();
    return v;
}

OptionValue OptionValue::newList()
{
    return OptionValue(std::make_shared<cOptions>());
}

QString OptionValue::kindName() const
{
    switch (kind()) {
    case Kind::Undefined:
        return QStringLiteral("Empty");
    case Kind::Null:
        return QStringLiteral("Null");
    case Kind::Nothing:
        return QStringLiteral("Nothing");
    case Kind::Text:
        return QStringLiteral("String");
    case Kind::List:
        return QStringLiteral("Object");
    }
    // Reached only for a Kind outside its enumerators.
    return QString();
}

} // namespace korvane
