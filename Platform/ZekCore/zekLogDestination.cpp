#include "zekLogDestination.h"

namespace zek {

LogDestination::~LogDestination() {}

} // namespace zek
