/*
 * Repeats write from where the last call stopped: if 4 of 10 bytes were taken, the next call
 * offers the other 6.
 */
#include "platform/DescriptorWrite.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

bool WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t wrote = write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as refusal, or the loop could spin forever.
    if (wrote <= 0) return false;
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace platform
