#include "shell/AssociationStore.h"

namespace korvane {

AssociationStore::~AssociationStore() = default;

} // namespace korvane
