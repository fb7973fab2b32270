// Plays arbitrary bytes as the lines of a stroke event (after a fixed
// opening of the Events, StrokeEvent and StrokeHeader blocks) through the
// statement loop, with a tool and a small painting behind the backbone, so
// that every header block, point line and replayed stroke meets hostile
// values: no position, infinities, seeds, counts and flags of any kind.
// Every tick must return and the run must end or be stopped, with nothing
// that a sanitizer objects to.
#include <cstddef>
#include <cstdint>
#include <string>

#include "canvas/Canvas.h"
#include "framework/base/FileRef.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "paint/Layer.h"
#include "platform/headless/FakeClock.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/SelectionTool.h"

namespace {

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

// Answers the current tool and the canvas; a paint layer asked for goes on
// top of the stack.
class Backbone : public tCCmdTarget {
 public:
  Backbone() : canvas(64, 64) {
    canvas.Init();
    AddPaintLayer();
    SetBackboneTarget(this);
  }
  ~Backbone() override { SetBackboneTarget(nullptr); }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code == CScriptManager::kQueryCurrentTool) *PointerOf<CToolBase*>(payload) = &tool;
    if (code == CScriptManager::kQueryCanvas) *PointerOf<CCanvas*>(payload) = &canvas;
    if (code == CScriptManager::kMessageAddPaintLayer) AddPaintLayer();
    return 0;
  }
  void AddPaintLayer() {
    CLayerManager& layers = *canvas.GetLayerManager();
    if (layers.GetLayerCount() >= 4) return;
    auto* layer = new CLayer();
    layer->Resize(64, 64);
    layers.GetLayers().Add(layer);
    layers.RefreshLayerStates();
    layers.SetCurrentIndex(layers.GetLayerCount() - 1);
  }

  CCanvas canvas;
  CSelectionTool tool;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tCFuzzSilentMessageBox box;
  static const tCFuzzFolder folder;
  static platform::headless::FakeClock clock;
  platform::SetClock(&clock);
  // UTF-16 little-endian with its byte order mark, the opening, the input.
  static constexpr char16_t kOpening[] = u"\xFEFF<Events>\r\n<StrokeEvent>\r\n<StrokeHeader>\r\n";
  std::string bytes(reinterpret_cast<const char*>(kOpening), sizeof kOpening - 2);
  bytes.append(reinterpret_cast<const char*>(data), size);
  tCString path;
  path.AssignNarrow(
      folder.Write("strokes.script", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())
          .c_str());
  Backbone backbone;
  PatientUser user;
  CScriptManager manager;
  manager.SetHost(&user);
  manager.GetContext().reference = new tCFRef(path);
  FUZZ_CHECK(manager.StartPlayback(1) == 0);
  for (int tick = 0; tick < 500 && manager.GetMode() == kScriptPlaying; ++tick) {
    manager.Tick();
    clock.AdvanceMilliseconds(manager.GetWaitDelay() > 50 ? 50 : manager.GetWaitDelay() + 1);
  }
  if (manager.GetMode() == kScriptPlaying) manager.StopAll();
  platform::SetClock(nullptr);
  return 0;
}
