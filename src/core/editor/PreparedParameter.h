// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/ParameterEdit.h"
#include "text/OptionValue.h"

#include <QString>
#include <optional>

namespace korvane {

class VehicleDocument;

// A parameter of the configuration read once, to be shown over many files (the linter
// and the table of korvane-cli go through thousands): its definition is not read again
// for every file.
class PreparedParameter
{
public:
    PreparedParameter(const QString& name, const OptionValue& definition);

    const QString& name() const { return m_name; }

    // The parameter over `document`, as ParameterEdit(name, definition, document) makes
    // it; raises that constructor's error when the definition is faulty.
    ParameterEdit over(const VehicleDocument& document) const;
    // Only what `document` gives the parameter (ParameterEdit::valueIn), and that value as
    // the window shows it: for going through many files without a ParameterEdit for each.
    ParameterEdit::FileValue
    valueIn(const VehicleDocument& document,
            ParameterEdit::Detail detail = ParameterEdit::Detail::Shown) const;
    QString shownValue(const ParameterEdit::FileValue& value) const;
    // The key the parameter edits.
    QString key() const;
    // How the window edits it; nothing when the definition could not be read.
    std::optional<ParameterEdit::Editor> editor() const;

private:
    QString m_name;
    OptionValue m_definition;
    // Empty when the definition could not be read: each use then raises its error.
    std::optional<ParameterEdit> m_pattern;
};

} // namespace korvane
