#include "nls/ConsoleSink.h"

namespace korvane {

ConsoleSink::~ConsoleSink() = default;

} // namespace korvane
