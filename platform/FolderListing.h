#pragma once
#include <string>
#include <string_view>
#include <vector>

// Listing folders and following symbolic links, which stand in for the
// shortcut files of other systems.

namespace platform {

struct FolderEntry {
  std::u16string name;
  bool isFolder = false;  // a real folder, not a link to one
  bool isLink = false;
};

// The folder's entries in the order the system gives them, without "." and
// "..". False when the folder cannot be listed.
bool ListFolder(std::u16string_view path, std::vector<FolderEntry>& entries);

// True when the folder has no entry, and also when it cannot be listed.
bool IsFolderEmpty(std::u16string_view path);

// True when the path itself is a symbolic link (it is not followed).
bool IsSymbolicLink(std::u16string_view path);

// Where a symbolic link leads, with every link on the way resolved, and
// whether that is a folder. False when the path is no link or the link
// leads nowhere (missing target, a loop).
bool ResolveSymbolicLink(std::u16string_view path, std::u16string& target, bool& isFolder);

}  // namespace platform
