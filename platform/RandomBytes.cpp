/*
 * Fills a buffer by calling getrandom in a loop, since one call may deliver fewer bytes than asked
 * or be interrupted by a signal.
 */
#include "platform/RandomBytes.h"

#include <sys/random.h>

#include <cerrno>

namespace platform {

bool FillRandomBytes(void* buffer, size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const ssize_t got = getrandom(bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace platform
