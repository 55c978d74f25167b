// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/OptionValue.h"

#include "text/cOptions.h"

namespace korvane {

OptionValue::OptionValue(const QString& text) : m_kind(Kind::Text), m_text(text) {}

OptionValue::OptionValue(QString&& text) : m_kind(Kind::Text), m_text(std::move(text)) {}

OptionValue::OptionValue(const char* text) : m_kind(Kind::Text), m_text(QString::fromUtf8(text)) {}

OptionValue::OptionValue(OptionsPtr list)
    : m_kind(list ? Kind::List : Kind::Nothing), m_list(std::move(list))
{
}

OptionValue OptionValue::null()
{
    OptionValue v;
    v.m_kind = Kind::Null;
    return v;
}

OptionValue OptionValue::nothing()
{
    OptionValue v;
    v.m_kind = Kind::Nothing;
    return v;
}

OptionValue OptionValue::newList()
{
    return OptionValue(std::make_shared<cOptions>());
}

QString OptionValue::kindName() const
{
    switch (m_kind) {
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
    return QString();
}

} // namespace korvane
