// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PreparedParameter.h"

#include "editor/VehicleDocument.h"
#include "util/Error.h"

namespace korvane {

PreparedParameter::PreparedParameter(const QString& name, const OptionValue& definition)
    : m_name(name), m_definition(definition)
{
    try {
        // Built over an empty document, so only the definition is read; a faulty definition leaves
        // m_pattern empty and its error is dropped here.
        m_pattern.emplace(name, definition, VehicleDocument());
    } catch (const Error&) {
        // Raised again, at the file it concerns, by over().
    }
}

ParameterEdit PreparedParameter::over(const VehicleDocument& document) const
{
    if (m_pattern)
        return m_pattern->over(document);
    // Without a pattern the constructor runs again over this document and raises the definition's
    // error.
    return ParameterEdit(m_name, m_definition, document);
}

ParameterEdit::FileValue PreparedParameter::valueIn(const VehicleDocument& document,
                                                    ParameterEdit::Detail detail) const
{
    if (m_pattern)
        return m_pattern->valueIn(document, detail);
    // The same constructor call raises the definition's error here; valueIn is never reached.
    return ParameterEdit(m_name, m_definition, document).valueIn(document, detail);
}

QString PreparedParameter::shownValue(const ParameterEdit::FileValue& value) const
{
    if (m_pattern)
        return m_pattern->shownValue(value);
    return QString();
}

QString PreparedParameter::key() const
{
    // An empty key when the definition could not be read, instead of raising.
    return m_pattern ? m_pattern->key() : QString();
}

std::optional<ParameterEdit::Editor> PreparedParameter::editor() const
{
    if (!m_pattern)
        return std::nullopt;
    return m_pattern->editor();
}

} // namespace korvane
