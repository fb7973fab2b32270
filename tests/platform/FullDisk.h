#pragma once
#include <sys/resource.h>

#include <csignal>

// While it lives no file of the process may grow past the bytes given
// (none by default): a write beyond that fails as on a full disk.
class CFullDisk {
 public:
  explicit CFullDisk(rlim_t bytes = 0) {
    getrlimit(RLIMIT_FSIZE, &m_was);
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_was;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~CFullDisk() {
    setrlimit(RLIMIT_FSIZE, &m_was);
    std::signal(SIGXFSZ, m_handler);
  }
  CFullDisk(const CFullDisk&) = delete;
  CFullDisk& operator=(const CFullDisk&) = delete;

 private:
  rlimit m_was{};
  void (*m_handler)(int) = nullptr;
};
