// Finding the filter modules in the plug-in folders and reading their
// descriptions. A module is never loaded here: its descriptions are read
// from the file.
#include <filesystem>
#include <fstream>
#include <vector>

#include "framework/base/FileRelative.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "plugins/IncompatibleFilterList.h"
#include "plugins/ModuleSections.h"
#include "plugins/PSFilterPluginManager.h"
#include "plugins/PiPLResource.h"
#include "plugins/PluginFolderWalk.h"

namespace fs = std::filesystem;

namespace {

// Modules larger than this are passed over: no filter module comes near it.
constexpr std::uintmax_t kMaxModuleSize = 256u << 20;
constexpr std::uintmax_t kMaxListSize = 1u << 20;
// Files are found at most this many folder levels below a root.
constexpr int kMaxDepth = 9;
// Each root gets an equal share of the progress bar, however many files it holds.
constexpr int kProgressPerRoot = 100;

// Normalising is done on the text alone, without touching the disk, so that "a/./b" and "a/b"
// compare equal later.
fs::path PathOf(const tCString& text) { return fs::path(text.ToNarrow()).lexically_normal(); }

tCString TextOf(const fs::path& path) {
  tCString text;
  text.AssignNarrow(path.c_str());
  return text;
}

// The size is tested before the buffer is made, so a huge file costs no memory. A file that yields
// fewer bytes than its size said counts as a failure; an empty file succeeds with no bytes.
bool ReadFileBytes(const fs::path& path, std::uintmax_t limit, std::vector<uint8_t>& bytes) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > limit) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  return static_cast<size_t>(in.gcount()) == bytes.size();
}

// Depth first: each folder's files, then those of its sub-folders.
void CollectSubfolderFiles(std::vector<fs::path>& files, const std::vector<fs::path>& folders,
                           int depth) {
  // Depth 0 stands for the folders directly below a root, so the files of folders one to nine
  // levels down are collected.
  if (depth >= kMaxDepth) return;
  for (const fs::path& folder : folders) {
    std::vector<fs::path> below;
    // A folder that cannot be listed is skipped, and its siblings are still walked.
    if (!ListPluginFolder(folder, &files, &below)) continue;
    CollectSubfolderFiles(files, below, depth + 1);
  }
}

bool IsModuleName(const fs::path& path) {
  tCString extension = TextOf(path.extension());
  extension.MakeUpper();
  return extension.View() == u".8BF";
}

// Works on copies because MakeUpper changes the string in place.
bool SamePathIgnoringCase(const tCString& a, const tCString& b) {
  tCString left = a;
  tCString right = b;
  left.MakeUpper();
  right.MakeUpper();
  return left.View() == right.View();
}

}  // namespace

// Scans the user's extra folders first, then the built-in and user folders. The order matters when
// roots overlap: ScanModule keeps the first sighting of a file, along with the root its trust was
// judged against. Modules and categories already held are not cleared here.
int CPSFilterPluginManager::ScanPluginFolders() {
  lastFilterId = -1;
  std::vector<fs::path> roots;
  for (const tCFolderRef& folder : extraFolders) roots.push_back(PathOf(folder.GetPath()));
  roots.push_back(PathOf(builtInFolder.GetPath()));
  roots.push_back(PathOf(userFolder.GetPath()));
  tCProgress progress(kProgressPerRoot * static_cast<int>(roots.size()), tCString(), kProgressBusy);
  int position = 0;
  for (size_t r = 0; r < roots.size(); ++r) {
    // A folder with an empty path is skipped but keeps its share of the progress bar.
    if (roots[r].empty()) continue;
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    if (!ListPluginFolder(roots[r], &files, &folders)) continue;
    CollectSubfolderFiles(files, folders, 0);
    for (size_t j = 0; j < files.size(); ++j) {
      const int result = ScanModule(tCFRef(TextOf(files[j])), tCFolderRef(TextOf(roots[r])));
      // A file that was passed over is no reason to stop. Any other failure ends the scan before
      // the incompatible list is applied, and leaves the scanned flag as it was.
      if (result != kResultSuccess && result != kResultHandled) return result;
      // The third of eight files in the second root gives 1 * 100 + 2 * 100 / 8 = 125.
      const int reached = static_cast<int>(r) * kProgressPerRoot +
                          static_cast<int>(j * kProgressPerRoot / files.size());
      if (reached > position) {
        position = reached;
        progress.SetPosition(position, -1);
      }
    }
  }
  // Must follow the last root, since it marks only the filters already in the categories.
  ApplyIncompatibleList();
  scanned = 1;
  return kResultSuccess;
}

// The cheap tests on name and duplicates come before the file is read.
int CPSFilterPluginManager::ScanModule(const tCFRef& file, const tCFolderRef& root) {
  const fs::path path = PathOf(file.GetPath());
  if (!IsModuleName(path)) return kResultHandled;
  const tCString fullPath = TextOf(path);
  for (const auto& module : modules)
    if (SamePathIgnoringCase(module->file.GetPath(), fullPath)) return kResultHandled;
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, kMaxModuleSize, bytes)) return kResultHandled;
  const std::vector<SModuleResource> resources = ReadModuleResources(bytes);
  if (resources.empty()) return kResultHandled;
  auto* module = new (std::nothrow)
      CPSFilterPluginDLL(tCFRef(fullPath), IsModuleTrusted(path, PathOf(root.GetPath())));
  if (!module) return kResultOutOfMemory;
  // Stored before its filters are read, because each filter keeps the module's index.
  modules.emplace_back(module);
  const int index = static_cast<int>(modules.size()) - 1;
  bool added = false;
  for (const SModuleResource& resource : resources)
    if (const int result = AddFilter(resource.bytes, index, added)) return result;
  // Without a filter nothing refers to the index, and the module is still the last one, so
  // removing it shifts no other.
  if (!added) modules.pop_back();
  return kResultSuccess;
}

// Returns 0 for an unusable description too, leaving the flag as it was, so one bad resource does
// not stop the module's others.
int CPSFilterPluginManager::AddFilter(std::span<const uint8_t> resource, int moduleIndex,
                                      bool& added) {
  auto filter = std::unique_ptr<CPSFilter>(new (std::nothrow) CPSFilter());
  if (!filter) return kResultOutOfMemory;
  filter->moduleIndex = moduleIndex;
  if (filter->CheckPiPL(resource)) return 0;
  tCString category = CPSFilter::ReadPiPLString(resource, pipl::kCategory);
  if (category.IsEmpty()) return 0;
  filter->name = CPSFilter::ReadPiPLString(resource, pipl::kName);
  if (filter->name.IsEmpty()) return 0;
  filter->entryPoint = CPSFilter::ReadPiPLString(resource, pipl::kEntryPoint);
  if (filter->entryPoint.IsEmpty()) return 0;
  // Done before the category is looked up, so "<Blur>" and "[Blur]" share one group, and the
  // incompatible list is matched against the bracketed name.
  category.ReplaceChar(u'<', u'[');
  category.ReplaceChar(u'>', u']');
  CPSFilterCategory* group = nullptr;
  // The match is exact, case included. Names stay unique because a group is made only when none
  // matches.
  for (const auto& existing : categories)
    if (existing->name.View() == category.View()) group = existing.get();
  if (!group) {
    group = new (std::nothrow) CPSFilterCategory(category);
    if (!group) return kResultOutOfMemory;
    categories.emplace_back(group);
  }
  group->filters.push_back(std::move(filter));
  added = true;
  return 0;
}

void CPSFilterPluginManager::ApplyIncompatibleList() {
  // Emptied first, so a list that cannot be read leaves no keys from an earlier scan.
  incompatibleKeys.RemoveAll();
  const tCFRelative list(u"Resources:IncompatibleFilterList.txt", 0);
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(PathOf(tCFRef(list).GetPath()), kMaxListSize, bytes)) return;
  MarkIncompatible(ReadIncompatibleKeys(bytes));
}

// Adds to the keys already held and only sets marks, never clears one.
void CPSFilterPluginManager::MarkIncompatible(const std::vector<std::u16string>& keys) {
  for (const std::u16string& key : keys)
    incompatibleKeys.AddKey(tCString(key.data(), static_cast<int>(key.size())));
  if (incompatibleKeys.GetCount() == 0) return;
  for (const auto& category : categories) {
    for (const auto& filter : category->filters) {
      const std::u16string key = IncompatibleKey(category->name.View(), filter->name.View());
      if (incompatibleKeys.FindKey(tCString(key.data(), static_cast<int>(key.size()))) >= 0)
        filter->incompatible = 1;
    }
  }
}
