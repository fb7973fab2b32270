/*
 * Asks /proc, the signal call and the scheduler about processes and processors, and can narrow the
 * calling thread to chosen processors. The functions share no state and need no order of calls.
 */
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

// Signal 0 delivers nothing and just tests the target. EPERM still proves that the process exists,
// so ESRCH alone means it is gone.
bool IsProcessRunning(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

int AllowedProcessorCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return CPU_COUNT(&allowed);
  // hardware_concurrency may answer 0 when it cannot tell, hence the floor of 1.
  const unsigned count = std::thread::hardware_concurrency();
  return count ? static_cast<int>(count) : 1;
}

std::vector<int> AllowedProcessors() {
  std::vector<int> processors;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return processors;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) processors.push_back(cpu);
  return processors;
}

bool HoldCurrentThreadTo(std::span<const int> processors) {
  cpu_set_t held;
  CPU_ZERO(&held);
  // An empty list leaves the mask empty, which the system refuses.
  for (const int processor : processors) CPU_SET(processor, &held);
  return sched_setaffinity(0, sizeof held, &held) == 0;
}

}  // namespace platform
