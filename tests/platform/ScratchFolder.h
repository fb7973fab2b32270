#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A fresh folder for one test, removed with everything in it at the end.
// While it lives, HOME, the XDG folders and TINTORA_HOME point into it, so a
// test never reads or writes the user's own files.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tintora-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    m_root = pattern;
    Point("HOME", "home");
    Point("XDG_DATA_HOME", "home/.local/share");
    Point("XDG_CONFIG_HOME", "home/.config");
    Point("XDG_CACHE_HOME", "home/.cache");
    Point("TINTORA_HOME", "program");
    // Lock files of the tests go with the folder too.
    Point("XDG_RUNTIME_DIR", "run");
  }
  ~ScratchFolder() {
    for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
      const auto& [name, value] = *saved;
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::error_code ignored;
    if (IsReady()) std::filesystem::remove_all(m_root, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool IsReady() const { return !m_root.empty(); }
  // The folder's path, ending with '/', with `below` appended.
  std::string Path(const std::string& below = "") const { return m_root.string() + "/" + below; }
  std::string ProgramFolder() const { return Path("program/"); }

  // Writes a file (its folders are made first) and returns its path.
  std::string WriteFile(const std::string& below, const std::string& content = "") const {
    const std::filesystem::path path = Path(below);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << content;
    return path.string();
  }
  // Sets a variable for the test's duration.
  void SetVariable(const std::string& name, const std::string& value) {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  void Save(const std::string& name) {
    const char* value = getenv(name.c_str());
    m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  void Point(const std::string& name, const std::string& below) {
    std::filesystem::create_directories(Path(below));
    SetVariable(name, Path(below));
  }

  std::filesystem::path m_root;
  // Restored in reverse order of setting, so a variable set twice gets its
  // first saved value back.
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A test with its own scratch folder.
class ScratchFolderTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch.IsReady()); }
  ScratchFolder scratch;
};
