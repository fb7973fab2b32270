// Installing a resource package of 200 files of 256 KB each, read and
// installed as the installer pane does, beside "cp -r" of the same files
// into a fresh folder. The counter is cp's time over the install's: at
// least 0.5, so that the install with its checks, its journal and its
// record takes at most twice the copy.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/BesideFloor.h"
#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "framework/base/AppResources.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/StringFileWriter.h"

// POSIX leaves it to the program to declare this; CopyFolder hands it to the child process.
extern char** environ;

namespace {

constexpr int kFiles = 200;
constexpr size_t kFileBytes = 256 * 1024;

tCString Wide(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}

// A home of its own with the content folders' names, the files to carry
// and the package made of them.
class PackageHome {
 public:
  PackageHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tintora-bench-XXXXXX").string();
    // mkdtemp fills in the pattern in place. An empty root marks failure and keeps IsReady false.
    m_root = mkdtemp(pattern.data()) ? pattern : "";
    // These point the user's folders into the temporary root, so that installs land under it,
    // where Installed() looks and the destructor cleans up.
    setenv("HOME", (m_root + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_root + "/home/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_root + "/home/.config").c_str(), 1);
    tCMemFile strings;
    tCStringFileWriter writer(&strings);
    for (const auto& [id, text] : std::vector<std::pair<int, const char16_t*>>{
             {200, u"Tintora 3"}, {233, u"Stickers"}, {288, u"Packages"}})
      writer.WriteEntry(id, u"", text);
    // Writing leaves the position at the end, so the table is rewound before it is loaded.
    strings.SetPosition(0);
    m_resources.GetStringTable().Load(&strings, 1);
    SetAppResources(&m_resources);
    std::filesystem::create_directories(Source());
    std::vector<char> bytes(kFileBytes);
    CTN3PackageFile package;
    auto* group = new CTN3PackageFileGroup(1, u"Bench", -1);
    for (int i = 0; i < kFiles; ++i) {
      // The index shifts the pattern so that no two files are alike: file 0 begins 0, 31, 62 and
      // file 1 begins 1, 32, 63. With 200 files the shift stays below 256 and does not come round
      // again.
      for (size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<char>((b * 31 + i) & 0xFF);
      const std::string path = Source() + "/sticker" + std::to_string(i) + ".png";
      // The temporary stream closes at the end of this statement, so the file is complete on disk
      // before the group is given its path.
      std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      group->AddFile(Wide(path));
    }
    package.AddGroup(group);
    m_ready = !m_root.empty() && package.Write(tCFRef(Wide(Package()))) == 0;
  }
  ~PackageHome() {
    // The global pointer is cleared while m_resources still exists, since the member is destroyed
    // after this body.
    SetAppResources(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

  bool IsReady() const { return m_ready; }
  std::string Source() const { return m_root + "/source"; }
  std::string Package() const { return m_root + "/bench.tpk"; }
  std::string Copy() const { return m_root + "/copy"; }
  std::string Installed() const { return m_root + "/home/.local/share/Brackwel Works"; }

 private:
  std::string m_root;
  tCAppResources m_resources;
  bool m_ready = false;
};

// Copies with the system's cp and waits for it. The arguments are local strings because the spawn
// call takes writable char pointers. The target must not exist yet: cp -r would otherwise put the
// source folder inside it, as copy/source, instead of making the copy itself.
bool CopyFolder(const std::string& from, const std::string& to) {
  std::string cp = "cp";
  std::string recursive = "-r";
  std::string source = from;
  std::string target = to;
  char* arguments[] = {cp.data(), recursive.data(), source.data(), target.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "cp", nullptr, nullptr, arguments, environ) != 0) return false;
  int status = 0;
  // A child ended by a signal counts as a failure, as does any exit status but 0.
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_InstallPackageBesideCopy(benchmark::State& state) {
  PackageHome home;
  if (!home.IsReady()) {
    state.SkipWithError("the package could not be made");
    return;
  }
  // Stays false after the first failure, and the later installs and copies are then skipped; their
  // times mean nothing, so the run ends in an error.
  bool sound = true;
  // Both target folders are removed outside the timed parts. The wall clock is needed here because
  // cp works in a child process, whose processor time this process's clocks do not count.
  TimeBesideFloor(
      state, Timing::kWall, "cp_over_install",
      [&] { std::filesystem::remove_all(home.Installed()); },
      [&] {
        CTN3PackageFile package;
        sound = sound && package.Read(tCFRef(Wide(home.Package()))) == 0 &&
                package.Install(nullptr, CTN3PackageFile::kModeBeside) == 0;
      },
      [&] { sound = sound && CopyFolder(home.Source(), home.Copy()); },
      [&] { std::filesystem::remove_all(home.Copy()); });
  if (!sound) state.SkipWithError("an install or a copy failed");
}
BENCHMARK(BM_InstallPackageBesideCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
