#include "platform/ProcessInfo.h"

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {

std::string ExecutablePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

bool IsProcessRunning(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace platform
