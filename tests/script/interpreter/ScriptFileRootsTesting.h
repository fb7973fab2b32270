#pragma once
// Script file access inside a temporary home: the painting's folder
// ("paintings/", holding a.txt, b.txt, sub/c.txt and a link out) and the
// user's scripts folder are the roots, and a folder beside them ("outside/")
// must stay as it was whatever a script asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/project/ProjectInfo.h"
#include "script/interpreter/ScriptFileRoots.h"
#include "tests/paint/MessageLog.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/script/interpreter/ScriptEvalTesting.h"

namespace fs = std::filesystem;


struct FileCase {
  std::u16string call;
  std::string value;
};

class ScriptFileBuiltins : public ScriptEvalFixture {
 protected:
  ScriptFileBuiltins() {
    painting = scratch.Path("paintings/");
    outside = scratch.Path("outside/");
    scratch.WriteFile("paintings/a.txt", "a");
    scratch.WriteFile("paintings/b.txt", "b");
    scratch.WriteFile("paintings/sub/c.txt", "c");
    scratch.WriteFile("outside/outside.txt", "outside");
    fs::create_symlink(outside + "outside.txt", painting + "link-out");
    project.file = tCFRef(tCString(fs::path(painting + "picture.ptg").u16string().c_str()));
    backbone.answer = [this](uint32_t code, tCCmdTarget*, int64_t payload, int set) {
      if (!set && code == CScriptManager::kQueryPaintingDescription)
        *PointerOf<CProjectInfo*>(payload) = &project;
      return 0;
    };
    scripts = fs::path(GetUserScriptFolder()).string() + "/";
  }

  void ExpectCases(const std::vector<FileCase>& cases) {
    for (const FileCase& c : cases) {
      const Evaluated got = Evaluate(c.call.c_str());
      EXPECT_EQ(got.result, 0) << fs::path(c.call).string();
      EXPECT_EQ(got.value, c.value) << fs::path(c.call).string();
    }
  }

  void ExpectOutsideUntouched() {
    EXPECT_EQ(FileContent(outside + "outside.txt"), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
  }

  ScratchFolder scratch;
  MessageLog backbone{MessageLog::Role::kBackbone};
  CProjectInfo project;
  std::string painting, outside, scripts;
};

inline std::u16string WidePath(const std::string& text) { return fs::path(text).u16string(); }

