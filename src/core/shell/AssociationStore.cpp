// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AssociationStore.h"

namespace korvane {

AssociationStore::~AssociationStore() = default;

} // namespace korvane
