// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RegistryStore.h"

namespace korvane {

RegistryStore::~RegistryStore() = default;

} // namespace korvane
