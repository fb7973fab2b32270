#pragma once
#include <string>
#include <string_view>

// What the path objects need of the file system and the desktop. Paths reach
// the disk as DiskPath.h converts them; a path without an exact form there
// names nothing, so it never reaches a file of another name.

namespace platform {

// Whether anything exists under the path (folders included); symbolic links
// are followed.
bool PathExists(std::u16string_view path);
bool FolderExists(std::u16string_view path);
// A regular file the user may read; told without opening it, so that a
// named pipe or a device never blocks the caller.
bool IsReadableFile(std::u16string_view path);
// A regular file, told as IsReadableFile tells it but without asking for
// the permission, which opening the file asks anyway.
bool IsRegularFile(std::u16string_view path);

// Makes one folder whose parent exists; true when the path names a folder
// afterwards, also when it already did. A folder the system refuses is
// noted for LastWriteFailure.
bool MakeFolder(std::u16string_view path);

// The folder that the program's own files are found below, ending with '/':
// TINTORA_HOME when set, else the folder of the executable; empty when
// neither is known.
std::u16string ProgramFolder();

enum class OpenOutcome {
  kStarted,
  kNotFound,  // no such file, folder or program
  kRefused,   // no program takes it, or access was denied
  kOutOfMemory,
  kNotAProgram,  // an executable that the system cannot run
};

// Opens a document, folder or address in the program the desktop associates
// with it (xdg-open). With parameters, a path that names an executable is run
// itself, the parameters split into words as a shell would split them but
// never running commands or a shell; parameters without an exact form on
// disk (DiskPath.h) are refused.
OpenOutcome OpenInDesktop(std::u16string_view target, std::u16string_view parameters);

}  // namespace platform
