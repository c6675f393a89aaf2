#include "core/platform_name.h"

namespace platform_name {
const char* name() { return "Linux"; }
const char* lower_name() { return "linux"; }
}  // namespace platform_name
