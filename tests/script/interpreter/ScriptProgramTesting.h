#pragma once
#include <string>
#include <vector>

#include "script/values/ScriptIntVariable.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

// Plays a small program with the real statement loop, tick by tick on the
// fake clock, up to its last line: a wait of 999 seconds, where the run
// rests with its globals still there to be read.
class ScriptProgramTest : public ScriptManagerTest {
 protected:
  static constexpr uint32_t kRestingWait = 999000;

  ScriptProgramTest() {
    manager->SetStatementLoop(nullptr);
    SetApplicationScriptManager(manager.get());
  }
  ~ScriptProgramTest() override { SetApplicationScriptManager(nullptr); }

  // Ticks until the run rests at its final wait, ends or pauses on an
  // error; the number of ticks. The program lies at the name in the
  // scratch folder.
  int PlayProgram(std::vector<std::u16string> lines, const std::string& name = "program.txt") {
    lines.push_back(u"Wait: 999");
    boxes.boxes.clear();
    EXPECT_EQ(Play(Script(name, lines)), kResultSuccess);
    backdrop.messages.clear();
    int ticks = 0;
    while (ticks < 10000 && manager->GetMode() == kScriptPlaying && !Resting()) {
      manager->Tick();
      ++ticks;
    }
    return ticks;
  }

  bool Resting() const { return manager->GetWaitDelay() == kRestingWait; }

  // The int global of that name, or -1 when there is none.
  int Global(const char16_t* name) {
    const auto* variable = manager->GetGlobals().Find(tCString(name));
    if (!variable || variable->GetType() != kScriptVarInt) return -1;
    return static_cast<const CScriptVarDef::CIntVariable*>(variable)->GetValue();
  }

  // The captions and texts of the boxes shown since the program began.
  std::vector<std::u16string> Captions() const {
    std::vector<std::u16string> captions;
    for (const auto& box : boxes.boxes) captions.push_back(box.caption);
    return captions;
  }
};
