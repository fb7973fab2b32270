/*
 * Lists one plug-in folder for the scan and judges whether a module's file and the folders above
 * it can be changed by others. Listing does not recurse: the caller walks the sub-folders it gets
 * back. Both parts resolve links first, so they work on the real file.
 */
#include "plugins/PluginFolderWalk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

bool ListPluginFolder(const fs::path& folder, std::vector<fs::path>* files,
                      std::vector<fs::path>* folders) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return false;
  for (const fs::directory_entry& entry : entries) {
    const bool link = entry.is_symlink(error);
    if (error) continue;
    if (link) {
      const fs::path target = fs::canonical(entry.path(), error);
      if (!error && fs::is_regular_file(target, error) && files) files->push_back(target);
      continue;
    }
    if (entry.is_directory(error)) {
      if (folders) folders->push_back(entry.path());
    } else if (entry.is_regular_file(error) && files) {
      files->push_back(entry.path());
    }
  }
  return true;
}

namespace {

// A path that cannot be examined counts as failing.
bool IsSafe(const fs::path& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  const bool owner = info.st_uid == getuid() || info.st_uid == 0;
  return owner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

int IsModuleTrusted(const fs::path& file, const fs::path& root) {
  std::error_code error;
  const fs::path target = fs::canonical(file, error);
  if (error || !IsSafe(target)) return 0;
  fs::path top = fs::canonical(root, error);
  if (error) top = target.root_path();
  // Compared component by component, so /a/plug is not taken for a parent of /a/plugins/x.8bf.
  if (std::mismatch(top.begin(), top.end(), target.begin(), target.end()).first != top.end())
    top = target.root_path();
  for (fs::path folder = target.parent_path();; folder = folder.parent_path()) {
    if (!IsSafe(folder)) return 0;
    // The top of the file system is its own parent, which ends the climb.
    if (folder == top || folder == folder.parent_path()) return 1;
  }
}
