// Plays arbitrary bytes as a script file through the statement loop, timed
// and untimed, on every tick: block tags, comments, skipped blocks and
// waits of any form. The run must end, or be stopped, with no nested file
// left open.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/base/FileRef.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzMessageBox.h"
#include "script/recorder/ScriptManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tCSilentMessageBox box;
  static const tCFuzzFolder folder;
  platform::SetMessageBoxBackend(&box);
  tCString path;
  path.AssignNarrow(folder.Write("input.script", data, size).c_str());
  for (int realTime = 0; realTime < 2; ++realTime) {
    CScriptManager manager;
    manager.GetContext().reference = new tCFRef(path);
    FUZZ_CHECK(manager.StartPlayback(realTime) == 0);
    for (int tick = 0; tick < 2000 && manager.GetMode() == kScriptPlaying; ++tick) {
      manager.Tick();
      // A timed run would wait out the script's pauses: the next step is
      // made due at once.
      manager.SetWaitDelay(0);
    }
    if (manager.GetMode() == kScriptPlaying) manager.StopAll();
    FUZZ_CHECK(manager.GetFileStack().GetCount() == 0);
  }
  platform::SetMessageBoxBackend(nullptr);
  return 0;
}
