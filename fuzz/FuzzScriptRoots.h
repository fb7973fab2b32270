#pragma once
// Roots for script file access in a fuzz folder: the painting's folder
// (with a.txt and a link out) and the scripts folder, and a folder beside
// them whose listing must not change.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/project/ProjectInfo.h"
#include "framework/base/CmdTarget.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "script/recorder/ScriptManager.h"

// The backbone's answer to the painting query: a painting saved in the
// fuzz folder's "painting" folder.
class PaintingBackbone : public tCCmdTarget {
 public:
  explicit PaintingBackbone(const std::string& file) {
    project.file = tCFRef(tCString(std::filesystem::path(file).u16string().c_str()));
    SetBackboneTarget(this);
  }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (code == CScriptManager::kQueryPaintingDescription && !set && payload)
      *PointerOf<CProjectInfo*>(payload) = &project;
    return 0;
  }
  CProjectInfo project;
};

// What lies outside the roots, as names and contents.
inline std::string Listing(const std::string& folder) {
  std::string listing;
  namespace fs = std::filesystem;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    listing += entry.path().string() + "=";
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      listing += std::string(std::istreambuf_iterator<char>(in), {});
    }
    listing += "\n";
  }
  return listing;
}

inline std::string MakeRoots(const tCFuzzFolder& folder) {
  FUZZ_CHECK(!folder.Path().empty());
  const std::string base = folder.Path();
  std::filesystem::create_directories(base + "/painting");
  std::filesystem::create_directories(base + "/outside");
  std::ofstream(base + "/painting/a.txt") << "a";
  std::ofstream(base + "/outside/outside.txt") << "outside";
  std::filesystem::create_symlink(base + "/outside", base + "/painting/out");
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  return base + "/painting/picture.ptg";
}

