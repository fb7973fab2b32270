// Scanning a content library, and listing every category's items, each
// beside the least it must do: walking the same folders with opendir,
// readdir and stat (the scan, which opens no category, stays below that),
// and the same walk opening and reading each file's signature, as the
// listing's filter does.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BesideFloor.h"
#include "content/library/ResourceCollection.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/File.h"
#include "framework/base/FolderRef.h"

namespace {

constexpr int kCategories = 50;
constexpr int kFilesPerCategory = 200;
constexpr char kSignature[] = "TNTS";

// Half the categories built in, half the user's, each with its files.
class LibraryTree {
 public:
  LibraryTree() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tintora-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    m_root = pattern;
    for (int c = 0; c < kCategories; ++c) {
      const std::filesystem::path folder =
          m_root / (c % 2 ? "user" : "builtin") / ("Category" + std::to_string(c));
      std::filesystem::create_directories(folder);
      for (int f = 0; f < kFilesPerCategory; ++f)
        std::ofstream(folder / ("Item" + std::to_string(f) + ".png")) << kSignature << "content";
    }
  }
  ~LibraryTree() {
    std::error_code ignored;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
  }
  std::string BuiltIn() const { return (m_root / "builtin").string() + "/"; }
  std::string User() const { return (m_root / "user").string() + "/"; }

 private:
  std::filesystem::path m_root;
};

int SignatureFilter(tCFile* file, CTN3ResourceCategory*) {
  char head[sizeof(kSignature) - 1] = {};
  return file->Read(head, sizeof(head)) == 0 && std::memcmp(head, kSignature, sizeof(head)) == 0;
}

tCString Text(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}

// Every regular file below the folder's sub-folders, stat'ed once and, when
// asked, opened and its signature read.
int WalkFloor(const std::string& root, bool readSignature) {
  int files = 0;
  DIR* top = opendir(root.c_str());
  if (!top) return 0;
  while (const dirent* category = readdir(top)) {
    if (category->d_name[0] == '.') continue;
    const std::string folder = root + category->d_name + "/";
    DIR* inner = opendir(folder.c_str());
    if (!inner) continue;
    while (const dirent* entry = readdir(inner)) {
      if (entry->d_name[0] == '.') continue;
      const std::string path = folder + entry->d_name;
      struct stat status;
      if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
      if (!readSignature) {
        ++files;
        continue;
      }
      const int file = open(path.c_str(), O_RDONLY);
      char head[sizeof(kSignature) - 1] = {};
      files += file >= 0 && read(file, head, sizeof(head)) == sizeof(head) &&
               std::memcmp(head, kSignature, sizeof(head)) == 0;
      if (file >= 0) close(file);
    }
    closedir(inner);
  }
  closedir(top);
  return files;
}

// The collection over the tree; with listAll, every category listed.
void RunCollection(benchmark::State& state, bool listAll) {
  static const LibraryTree tree;
  const tCFolderRef builtIn(Text(tree.BuiltIn()));
  const tCFolderRef user(Text(tree.User()));
  tCCmdTarget owner;
  int found = 0;
  int walked = 0;
  RunBesideFloor(
      state, "walk_share",
      [&] {
        CTN3ResourceCollection collection;
        collection.SetRootIsCategory(0);
        collection.SetFileFilter(SignatureFilter);
        collection.Init(0, &owner, &builtIn, &user, 1, -1);
        found = listAll ? collection.GetTotalItemCount() : collection.GetCategoryCount();
      },
      [&] { walked = WalkFloor(tree.BuiltIn(), listAll) + WalkFloor(tree.User(), listAll); });
  const int expected = listAll ? kCategories * kFilesPerCategory : kCategories;
  if (found != expected || walked != kCategories * kFilesPerCategory)
    state.SkipWithError("the collection missed files");
}

void BM_ScanCollection(benchmark::State& state) { RunCollection(state, false); }
void BM_ListCollectionItems(benchmark::State& state) { RunCollection(state, true); }

}  // namespace

BENCHMARK(BM_ScanCollection)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCollectionItems)->UseManualTime()->Unit(benchmark::kMillisecond);
