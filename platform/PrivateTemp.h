#pragma once
#include <string>

// A folder of the running process's own in the temporary folder, for files
// that nobody else may see or plant: made with mkdtemp (mode 0700), named
// after the process, and holding a lock file the process keeps locked while
// the folder lives, so that the folders of processes that ended without
// removing theirs can be swept.

namespace platform {

// The folder's path (disk bytes), made on first use and removed at exit.
// Making one first sweeps away the folders whose lock no process holds.
// A forked child makes a folder of its own and leaves its parent's alone.
// Empty when no folder can be made (the refusal is noted as for a file
// below).
std::string PrivateTempFolder();

// Removes the folder with everything in it; the next PrivateTempFolder makes
// a new one.
void RemovePrivateTempFolder();

// Removes the folder only when nothing but its lock is left in it: other
// parts of the program keep their files there too.
void ReleasePrivateTempFolder();

enum class ExclusiveCreate {
  kCreated,
  kExists,  // something is already there: never opened, never reused
  kFailed,
};

// Creates an empty file of mode 0600 that did not exist before (O_EXCL, no
// symbolic link followed). A failure is noted as the thread's last refused
// write (FileOperations.h), for the report to name.
ExclusiveCreate CreateFileExclusive(const std::string& path);

}  // namespace platform
