#include "platform/FolderListing.h"

#include <filesystem>
#include <system_error>

#include "platform/DiskPath.h"

namespace platform {

namespace fs = std::filesystem;

bool ListFolder(std::u16string_view path, std::vector<FolderEntry>& entries) {
  std::string diskPath;
  if (!ToDiskPath(path, diskPath)) return false;
  std::error_code listError;
  fs::directory_iterator entry(diskPath, listError);
  if (listError) return false;
  // A failing step leaves the iterator at the end with the error set.
  for (; entry != fs::directory_iterator(); entry.increment(listError)) {
    FolderEntry listed;
    listed.name = FromDiskPath(entry->path().filename().native());
    // The entry's type comes with the listing where the file system gives
    // it, so that a large folder costs no status call per entry.
    std::error_code statusError;
    listed.isLink = entry->is_symlink(statusError);
    if (!statusError && !listed.isLink) listed.isFolder = entry->is_directory(statusError);
    if (statusError) continue;  // gone while listing
    entries.push_back(std::move(listed));
  }
  return !listError;
}

bool IsFolderEmpty(std::u16string_view path) {
  std::string diskPath;
  if (!ToDiskPath(path, diskPath)) return true;
  std::error_code error;
  const fs::directory_iterator entry(diskPath, error);
  return error || entry == fs::directory_iterator();
}

bool IsSymbolicLink(std::u16string_view path) {
  std::string diskPath;
  std::error_code error;
  return ToDiskPath(path, diskPath) && fs::is_symlink(fs::symlink_status(diskPath, error));
}

bool ResolveSymbolicLink(std::u16string_view path, std::u16string& target, bool& isFolder) {
  std::string diskPath;
  if (!ToDiskPath(path, diskPath)) return false;
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(diskPath, error))) return false;
  const fs::path resolved = fs::canonical(diskPath, error);
  if (error) return false;
  target = FromDiskPath(resolved.native());
  isFolder = fs::is_directory(resolved, error);
  return !error;
}

}  // namespace platform
