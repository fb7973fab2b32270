#pragma once
#include <string>

namespace platform {

// The full path of the running executable as the disk names it, with
// symbolic links resolved; empty when the system cannot tell.
std::string ExecutablePath();

}  // namespace platform
