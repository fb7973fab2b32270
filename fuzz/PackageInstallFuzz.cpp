// Installs arbitrary bytes as a resource package into a home of its own.
// Whatever the bytes, nothing is made outside the user content folders (the
// application-data folder, and the documents folder that holds the
// scripts), no journal or hidden file stays behind, and a failed
// installation leaves no content file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/packages/PackageFile.h"
#include "framework/base/FileRef.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPackageHome.h"

namespace {

// Every entry below the folder, links included, outside the kept ones.
size_t CountOutside(const std::string& folder, const std::vector<std::string>& kept) {
  size_t count = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string() + (it->is_directory() ? "/" : "");
    bool inside = false;
    for (const std::string& folderKept : kept)
      inside = inside || path.rfind(folderKept, 0) == 0 || folderKept.rfind(path, 0) == 0;
    if (!inside) ++count;
  }
  return count;
}

bool HasLeftovers(const std::string& folder) {
  if (!std::filesystem::exists(folder)) return false;
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (name.rfind(".tintora-package-", 0) == 0 || name.find(".partial") != std::string::npos)
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tCFuzzPackageHome home;
  const std::string applicationData = home.ApplicationData();
  const std::string documents = home.Folder().Path() + "/home/Documents/";
  const std::vector<std::string> contentFolders = {applicationData, documents};
  for (const std::string& folder : contentFolders) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  tCString path;
  path.AssignNarrow(home.Folder().Write("package", data, size).c_str());
  const size_t before = CountOutside(home.Folder().Path(), contentFolders);

  CTN3PackageFile package;
  if (package.Read(tCFRef(path)) == 0) {
    const int result = package.Install(nullptr, CTN3PackageFile::kModeBeside);
    for (const std::string& folder : contentFolders) {
      FUZZ_CHECK(!HasLeftovers(folder));
      if (!result) continue;
      // Only folders may stay: every file written was taken back.
      for (auto it = std::filesystem::recursive_directory_iterator(folder);
           it != std::filesystem::recursive_directory_iterator(); ++it)
        FUZZ_CHECK(it->is_directory() && !it->is_symlink());
    }
  }
  FUZZ_CHECK(CountOutside(home.Folder().Path(), contentFolders) == before);
  return 0;
}
