#pragma once
#include <string_view>

namespace platform {

// The single-instance check: an exclusive lock on a file named after the
// instance in $XDG_RUNTIME_DIR, or without it in a folder of the user's own
// below the temporary folder ("tintora-<uid>", mode 0700, its owner and mode
// checked), held while the object lives. A second holder, in this process or
// another, is refused; a link in place of the file, or a folder that others
// could write into, fails.
class InstanceLock {
 public:
  enum Outcome { kAcquired, kAlreadyHeld, kFailed };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // The name may hold any character; those that cannot stand in a file name
  // are replaced. A held lock is let go first.
  Outcome Acquire(std::u16string_view name);
  void Release();
  bool IsHeld() const { return m_descriptor >= 0; }

 private:
  int m_descriptor = -1;
};

}  // namespace platform
