#pragma once
#include <unistd.h>

namespace platform {

// A file descriptor closed when it goes out of scope; -1 holds none.
class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int fd) : m_fd(fd) {}
  ~OwnedDescriptor() {
    if (m_fd >= 0) close(m_fd);
  }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  int Get() const { return m_fd; }
  // Closes now and tells whether the last writes reached the file.
  bool Close() {
    const int fd = m_fd;
    m_fd = -1;
    return close(fd) == 0;
  }

 private:
  int m_fd;
};

}  // namespace platform
