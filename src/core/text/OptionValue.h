// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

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

    Kind kind() const { return m_kind; }
    bool isUndefined() const { return m_kind == Kind::Undefined; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isNothing() const { return m_kind == Kind::Nothing; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isList() const { return m_kind == Kind::List; }

    // The text, or an empty text for any other kind.
    const QString& text() const { return m_text; }
    // The shared list, or nullptr for any other kind.
    const OptionsPtr& list() const { return m_list; }

    // The name of the kind as error descriptions show it ("Empty", "Null", "Text" …).
    QString kindName() const;

private:
    Kind m_kind = Kind::Undefined;
    QString m_text;
    OptionsPtr m_list;
};

} // namespace korvane
