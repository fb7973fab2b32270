#include "platform/ProcessInfo.h"

#include <sched.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

namespace platform {

std::string ExecutablePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

bool IsProcessRunning(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

int AllowedProcessorCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return CPU_COUNT(&allowed);
  const unsigned count = std::thread::hardware_concurrency();
  return count ? static_cast<int>(count) : 1;
}

}  // namespace platform
