#include "editor/ParameterList.h"

namespace korvane {

ParameterList::~ParameterList() = default;

} // namespace korvane
