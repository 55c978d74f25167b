// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <variant>

namespace korvane {

class cOptions;
using OptionsPtr = std::shared_ptr<cOptions>;

// The value cell of a structured-text tree. Texts are copied, lists are shared:
// copying an OptionValue that holds a list hands over the same cOptions.
class OptionValue
{
public:
    enum class Kind
    {
        Undefined, // never assigned
        Null,      // "no such value", passed as a default to GetValue
        Nothing,   // an empty block: a list reference that refers to no list
        Text,
        List
    };

    OptionValue() = default;
    OptionValue(const QString& text);
    OptionValue(QString&& text);
    OptionValue(const char* text);
    OptionValue(OptionsPtr list);

    static OptionValue null();
    static OptionValue nothing();
    static OptionValue newList();

    Kind kind() const { return Kind(m_value.index()); }
    bool isUndefined() const { return kind() == Kind::Undefined; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNothing() const { return kind() == Kind::Nothing; }
    bool isText() const { return kind() == Kind::Text; }
    bool isList() const { return kind() == Kind::List; }

    // The text, or an empty text for any other kind.
    const QString& text() const
    {
        static const QString none;
        const QString* text = std::get_if<QString>(&m_value);
        return text ? *text : none;
    }
    // The shared list, or nullptr for any other kind.
    const OptionsPtr& list() const
    {
        static const OptionsPtr none;
        const OptionsPtr* list = std::get_if<OptionsPtr>(&m_value);
        return list ? *list : none;
    }

    // The name of the kind as error descriptions show it ("Empty", "Null", "Text" …).
    QString kindName() const;

private:
    // One alternative per Kind, in its order: a tree holds a value per entry, and a text
    // and a list never share one.
    struct UndefinedValue
    {
    };
    struct NullValue
    {
    };
    struct NothingValue
    {
    };
    std::variant<UndefinedValue, NullValue, NothingValue, QString, OptionsPtr> m_value;
};

} // namespace korvane
