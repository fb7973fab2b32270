#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

// The level is the thread's nice value: on Linux it belongs to each thread
// when addressed by thread id, and raising it needs no real-time policy.
namespace platform {

int CurrentThreadPriority() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  return errno == 0 ? nice : 0;
}

bool SetCurrentThreadPriority(int level) {
  return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), level) == 0;
}

}  // namespace platform
