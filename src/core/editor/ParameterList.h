// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace korvane {

// The list of parameters that the configuration defines, as Traitement fills it: the
// editor's sorted list box, or a plain list in korvane-cli and the tests.
class ParameterList
{
public:
    virtual ~ParameterList();

    // One item: the name shown and the 1-based position of its param entry among all
    // entries of the Config section, which links the item to its definition.
    virtual void addParameter(const QString& name, int position) = 0;
};

} // namespace korvane
