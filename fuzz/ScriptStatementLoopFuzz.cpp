// Plays arbitrary bytes as a script file (UTF-16 text, with or without its
// byte order mark) through the statement loop, timed and untimed, for a
// bounded number of ticks on a clock that the harness moves on: block tags,
// comments, skipped blocks, waits, declarations, control statements and
// user functions called as statements and inside expressions. Every tick
// must return, and the run must end, or be stopped, with no nested file
// left open. Files the script touches lie beneath temporary roots, and
// the folder beside them stays as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/base/FileRef.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzScriptRoots.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "platform/headless/FakeClock.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"

namespace {

// A script may loop without end, inside one step or over many: after a
// budget of statements the user holds Escape for good, which ends every
// step at once and abandons functions running inside expressions.
class PatientUser : public CScriptHost {
 public:
  void ShowRecordingControls() override {}
  int IsEscapeHeld() override { return ++m_asked > kStatementBudget; }
  int GetPaintingSize(int*, int*) override { return 0; }
  int ApplyStartupFeatures(tCStream*, float) override { return 0; }

 private:
  static constexpr int kStatementBudget = 20000;
  int m_asked = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tCFuzzSilentMessageBox box;
  static const tCFuzzFolder folder;
  // File variables and file built-ins work beneath these roots only.
  static const tCFuzzFolder rootsFolder;
  static PaintingBackbone backbone(MakeRoots(rootsFolder));
  static const std::string outside = Listing(rootsFolder.Path() + "/outside");
  static platform::headless::FakeClock clock;
  platform::SetClock(&clock);
  tCString path;
  path.AssignNarrow(folder.Write("input.script", data, size).c_str());
  for (int realTime = 0; realTime < 2; ++realTime) {
    PatientUser user;
    CScriptManager manager;
    manager.SetHost(&user);
    SetApplicationScriptManager(&manager);
    manager.GetContext().reference = new tCFRef(path);
    FUZZ_CHECK(manager.StartPlayback(realTime) == 0);
    for (int tick = 0; tick < 500 && manager.GetMode() == kScriptPlaying; ++tick) {
      manager.Tick();
      // A timed run waits out the script's pauses on the clock.
      clock.AdvanceMilliseconds(manager.GetWaitDelay());
    }
    if (manager.GetMode() == kScriptPlaying) manager.StopAll();
    FUZZ_CHECK(manager.GetFileStack().GetCount() == 0);
    SetApplicationScriptManager(nullptr);
  }
  platform::SetClock(nullptr);
  FUZZ_CHECK(Listing(rootsFolder.Path() + "/outside") == outside);
  return 0;
}
