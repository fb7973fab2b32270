#pragma once
#include <string>
#include <string_view>

// Paths are UTF-16 inside the program and UTF-8 on disk.

namespace platform {

// The UTF-8 form of a path; false for an empty path or one without an exact
// UTF-8 form (an unpaired surrogate, a zero unit), which names nothing, so
// that it never reaches a file of another name.
bool ToDiskPath(std::u16string_view path, std::string& out);

// The UTF-16 form of a name or path read from the disk; false when the bytes
// are not UTF-8, so that the name would not lead back to the same file.
bool FromDiskPath(std::string_view path, std::u16string& out);

}  // namespace platform
