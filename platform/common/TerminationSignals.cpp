#include "platform/TerminationSignals.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/MessageQueue.h"

namespace platform {

namespace {

// An interrupt from the terminal that started the program ends it as
// surely as the session's end, and the painting is kept the same way.
constexpr int kSessionSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Written by the removal: the watcher ends.
constexpr char kStopWatching = 0;
constexpr int kCreateFailed = 24;

int g_pipe[2] = {-1, -1};
std::thread g_watcher;
std::atomic<bool> g_sessionEnding = false;

// Only write: it is async-signal-safe, and errno is the interrupted code's.
void OnSessionSignal(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  const ssize_t written = write(g_pipe[1], &byte, 1);
  (void)written;
  errno = saved;
}

void Watch(WindowHandle window) {
  for (;;) {
    char byte = kStopWatching;
    const ssize_t got = read(g_pipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || byte == kStopWatching) return;
    g_sessionEnding = true;
    PostMessage(window, kMessageEndSession, 1, 1);
  }
}

void SetHandler(void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSessionSignals) sigaction(signal, &action, nullptr);
}

void ClosePipe() {
  for (int& end : g_pipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

}  // namespace

int InstallTerminationSignals(WindowHandle window) {
  if (g_pipe[0] >= 0) return kCreateFailed;
  if (pipe(g_pipe) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return kCreateFailed;
  }
  try {
    g_watcher = std::thread(Watch, window);
  } catch (...) {
    ClosePipe();
    return kCreateFailed;
  }
  SetHandler(OnSessionSignal);
  return 0;
}

void RemoveTerminationSignals() {
  if (g_pipe[0] < 0) return;
  SetHandler(SIG_DFL);
  const char stop = kStopWatching;
  const ssize_t written = write(g_pipe[1], &stop, 1);
  (void)written;
  if (g_watcher.joinable()) g_watcher.join();
  ClosePipe();
}

bool IsSessionEnding() { return g_sessionEnding; }

}  // namespace platform
