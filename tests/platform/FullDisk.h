#pragma once
#include <sys/resource.h>

#include <csignal>

// While it lives no file of the process may grow: a write beyond a file's
// end fails as on a full disk.
class CFullDisk {
 public:
  CFullDisk() {
    getrlimit(RLIMIT_FSIZE, &m_was);
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = m_was;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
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
