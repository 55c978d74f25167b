// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/OptionValue.h"

#include <QString>

namespace korvane {

class ParameterList;

// The parameters that Configuration.txt defines in its Config section.
class Traitement
{
public:
    Traitement() = delete;

    // Adds one item to `list` for every param entry of `config` (the Config section) and
    // returns `config` unchanged. A param entry without Name raises KeyNotFound (3).
    static OptionValue FillParameterList(const OptionValue& config, ParameterList& list);

    // True for the names that define a parameter: "param" in any letter case, with blanks
    // or one pair of double quotes around it.
    static bool isParameterEntry(const QString& name);

    // The entry `key` (Name, Description) of a parameter's definition in the message
    // catalogue's current language: the one inside the definition's block named after that
    // language, such as Deutsch ( Name ( … ) ), else the definition's own. Without either,
    // `fallback`, or KeyNotFound (3) when no fallback is given.
    static OptionValue localizedEntry(const OptionValue& definition, const QString& key);
    static OptionValue localizedEntry(const OptionValue& definition, const QString& key,
                                      const OptionValue& fallback);

    // The definition at a list item's position: the value of that entry of `config`;
    // null when there is no such entry.
    static OptionValue definitionAt(const OptionValue& config, int position);
};

} // namespace korvane
