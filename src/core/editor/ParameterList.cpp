// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ParameterList.h"

namespace korvane {

ParameterList::~ParameterList() = default;

} // namespace korvane
