// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"

#include <QString>

namespace korvane {

// The built-in texts: one French text for every message key, so that the program is
// complete without any language table, plus the fixed values (application name, author,
// web and mail addresses) that never change with the language.
class NLS_Specifique
{
public:
    // oLanguage receives the built-in language's name; oValues becomes a new list holding
    // every key with its stored text (in double quotes, escapes as a table holds them).
    void GetDefaultValues(QString& oLanguage, OptionsPtr& oValues);

    // "Korvane v1.0": the application name and the major and minor version numbers.
    // The title of every message box and window.
    static QString ApplicationTitle();
    static QString BuiltInLanguage();
};

} // namespace korvane
