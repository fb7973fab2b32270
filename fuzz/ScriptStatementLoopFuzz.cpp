// Plays arbitrary bytes as a script file through the statement loop, timed
// and untimed, on every tick: block tags, comments, skipped blocks and
// waits of any form. The run must end, or be stopped, with no nested file
// left open.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/base/FileRef.h"
#include "fuzz/FuzzInput.h"
#include "platform/MessageBox.h"
#include "script/recorder/ScriptManager.h"

namespace {

class SilentMessageBox : public platform::MessageBoxBackend {
 public:
  int Show(std::u16string_view, std::u16string_view, uint64_t, uint32_t) override {
    return platform::kMessageBoxAnswerOk;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SilentMessageBox box;
  platform::SetMessageBoxBackend(&box);
  char name[] = "/tmp/script-loop-fuzz-XXXXXX";
  const int descriptor = mkstemp(name);
  FUZZ_CHECK(descriptor >= 0);
  FUZZ_CHECK(write(descriptor, data, size) == static_cast<ssize_t>(size));
  close(descriptor);

  tCString path;
  path.AssignNarrow(name);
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
  std::remove(name);
  platform::SetMessageBoxBackend(nullptr);
  return 0;
}
