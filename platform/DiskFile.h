#pragma once
#include <cstdint>
#include <cstdio>
#include <string_view>

// What disk files need beyond standard C stdio: opening by a UTF-16 path and
// 64-bit positions, lengths and size changes on an open stream.

namespace platform {

// Opens the file with an fopen mode ("rb", "r+b", ...); null on failure and
// for a folder.
std::FILE* OpenDiskFile(std::u16string_view path, const char* mode);

// -1 when the position cannot be told.
int64_t DiskFilePosition(std::FILE* file);
// 0 on success, -1 on failure (a negative position fails).
int SeekDiskFile(std::FILE* file, int64_t position);
// The length of the file on disk; -1 when it cannot be told.
int64_t DiskFileLength(std::FILE* file);
// Cuts or extends the file to length bytes; 0 on success, -1 on failure.
int SetDiskFileLength(std::FILE* file, int64_t length);

}  // namespace platform
