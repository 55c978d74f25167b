#include "shell/RegistryStore.h"

namespace korvane {

RegistryStore::~RegistryStore() = default;

} // namespace korvane
