#pragma once
#include <sys/types.h>

#include <span>
#include <string>
#include <vector>

namespace platform {

// The full path of the running executable as the disk names it, with
// symbolic links resolved; empty when the system cannot tell.
std::string ExecutablePath();

// Whether a process of that id exists, also one of another user's; an id
// in use again after its process ended counts as running.
bool IsProcessRunning(pid_t pid);

// The processors the process may run on, at least one: under taskset or a
// container's CPU set the machine has more, and threads sized by those
// would only take turns. The machine's count when the system cannot tell.
int AllowedProcessorCount();

// The processors the calling thread may run on, in order; empty when the
// system cannot tell.
std::vector<int> AllowedProcessors();

// Holds the calling thread to those processors; false when the system keeps
// it where it was.
bool HoldCurrentThreadTo(std::span<const int> processors);

}  // namespace platform
