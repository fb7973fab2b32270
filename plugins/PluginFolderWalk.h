#pragma once
#include <filesystem>
#include <vector>

// The plug-in folders as the scan walks them. A link to a file is resolved
// to its target; a link to a folder is not walked, so that a folder cannot
// bring in modules from elsewhere by a link.

// The folder's files and sub-folders in the order the system lists them:
// false when it cannot be listed.
bool ListPluginFolder(const std::filesystem::path& folder,
                      std::vector<std::filesystem::path>* files,
                      std::vector<std::filesystem::path>* folders);

// 1 when the module may be loaded without asking: the file and every folder
// from the root down to it belong to the user or to root and cannot be
// written by the group or others. 0 otherwise, and for a file outside the
// root, whose every folder up to the top is then checked.
int IsModuleTrusted(const std::filesystem::path& file, const std::filesystem::path& root);
