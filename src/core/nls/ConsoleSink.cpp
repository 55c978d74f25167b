// SPDX-License-Identifier: GPL-3.0-or-later
#include "nls/ConsoleSink.h"

namespace korvane {

ConsoleSink::~ConsoleSink() = default;

} // namespace korvane
