#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/FileOperations.h"

// Files that only this user may read, written where data from outside
// lands (downloads): never executable, never through a symbolic link, and
// never over a file that is already there.

namespace platform {

// Makes the folder and every missing folder above it (mode 0700 for those
// it makes). True when the path names a real folder of this user
// afterwards; a symbolic link in its place is refused.
bool MakePrivateFolder(std::u16string_view path);

// Writes the data as a new file of the name in the folder: the data goes
// to a temporary file created exclusively there with mode 0600, which then
// takes the name only if no file has it. kTargetExists leaves the existing
// file and removes the temporary one; a name holding '/' is refused.
FileOutcome WritePrivateFileNew(std::u16string_view folder, std::u16string_view name,
                                const void* data, size_t size);

}  // namespace platform
