// Installs arbitrary bytes as a resource package into a home of its own.
// Whatever the bytes, nothing is made outside the application-data folder,
// no journal or hidden file stays behind, and a failed installation leaves
// no content file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "content/packages/PackageFile.h"
#include "framework/base/FileRef.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPackageHome.h"

namespace {

// Every entry below the folder, links included, outside the one below.
size_t CountOutside(const std::string& folder, const std::string& kept) {
  size_t count = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string() + (it->is_directory() ? "/" : "");
    if (path.rfind(kept, 0) != 0 && kept.rfind(path, 0) != 0) ++count;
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
  std::filesystem::remove_all(applicationData);
  std::filesystem::create_directories(applicationData);
  tCString path;
  path.AssignNarrow(home.Folder().Write("package", data, size).c_str());
  const size_t before = CountOutside(home.Folder().Path(), applicationData);

  CTN3PackageFile package;
  if (package.Read(tCFRef(path)) == 0) {
    const int result = package.Install(nullptr, CTN3PackageFile::kModeBeside);
    FUZZ_CHECK(!HasLeftovers(applicationData));
    if (result) {
      // Only folders may stay: every file written was taken back.
      for (auto it = std::filesystem::recursive_directory_iterator(applicationData);
           it != std::filesystem::recursive_directory_iterator(); ++it)
        FUZZ_CHECK(it->is_directory() && !it->is_symlink());
    }
  }
  FUZZ_CHECK(CountOutside(home.Folder().Path(), applicationData) == before);
  return 0;
}
