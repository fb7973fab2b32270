// Opens arbitrary bytes as a script for playback and plays what opened for
// a bounded number of ticks: the load must end with the file closed and
// the manager at rest, and playback must stop or keep playing, never
// crash.
#include <cstddef>
#include <cstdint>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"

namespace {

// A painting of twice the recorded default size, so the scale is fitted.
class PaintingHost : public CScriptHost {
 public:
  void ShowRecordingControls() override {}
  int IsEscapeHeld() override { return 0; }
  int GetPaintingSize(int* width, int* height) override {
    *width = 2048;
    *height = 1536;
    return 1;
  }
  int ApplyStartupFeatures(tCStream* stream, float factor) override {
    FUZZ_CHECK(stream && factor > 0.0f);
    return 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tCFuzzFolder folder;
  const tCFuzzSilentMessageBox box;
  tCString path;
  path.AssignNarrow(folder.Write("opened.tnscript", data, size).c_str());
  PaintingHost host;
  CScriptManager manager;
  manager.SetHost(&host);
  manager.SetFitToPainting(1);
  const tCFRef file(path);
  const int opened = manager.OpenScriptForPlayback(&file);
  if (opened == 0) {
    FUZZ_CHECK(manager.GetMode() == kScriptPlaybackStopped);
    FUZZ_CHECK(!manager.GetContext().file->IsOpen());
    FUZZ_CHECK(manager.GetCurrentBlockId() == CScriptManager::kBlockNeutral);
    FUZZ_CHECK(manager.StartPlayback(0) == 0);
    for (int tick = 0; tick < 2000 && manager.GetMode() == kScriptPlaying; ++tick) manager.Tick();
    const float progress = manager.GetProgress();
    FUZZ_CHECK(progress >= 0.0f && progress <= 1.0f);
    manager.StopAll();
  }
  return 0;
}
