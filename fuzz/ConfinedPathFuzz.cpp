// Resolves arbitrary UTF-16 path text (little-endian) against two roots in a
// temporary folder that hold a file, a folder and links leading in and out,
// and opens what it names: every descriptor that opens must lie beneath the
// root it was resolved against, and nothing may be opened outside them.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "platform/ConfinedPath.h"

namespace {

namespace fs = std::filesystem;

struct Roots {
  Roots() {
    FUZZ_CHECK(!folder.Path().empty());
    const std::string base = folder.Path();
    for (const char* below : {"/painting/sub", "/scripts", "/outside"})
      fs::create_directories(base + below);
    std::ofstream(base + "/painting/in.txt") << "in";
    std::ofstream(base + "/outside/outside.txt") << "outside";
    fs::create_symlink(base + "/outside", base + "/painting/out");
    fs::create_symlink("../outside/outside.txt", base + "/painting/up");
    fs::create_symlink("sub", base + "/painting/down");
    for (const char* root : {"/painting", "/scripts"}) {
      paths.push_back(fs::path(base + root).u16string());
      real.push_back(fs::canonical(base + root).string());
    }
  }

  // The folder of the descriptor's file lies beneath one of the roots.
  bool Beneath(int fd) const {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    const std::string opened(target, static_cast<size_t>(length));
    for (const std::string& root : real)
      if (opened == root || opened.rfind(root + "/", 0) == 0) return true;
    return false;
  }

  tCFuzzFolder folder;
  std::vector<std::u16string> paths;
  std::vector<std::string> real;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Roots roots;
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  const platform::ConfinedPath path = platform::ConfinedPath::Resolve(text, roots.paths);
  if (path.IsOutside()) return 0;
  FUZZ_CHECK(("/" + path.GetRelative() + "/").find("/../") == std::string::npos);
  for (const int flags : {O_PATH, O_RDONLY, O_PATH | O_DIRECTORY}) {
    const int fd = path.Open(flags);
    if (fd < 0) continue;
    FUZZ_CHECK(roots.Beneath(fd));
    close(fd);
  }
  path.Exists();
  return 0;
}
