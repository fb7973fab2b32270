// Plays arbitrary bytes as the lines of an Events block, each line after a
// fixed "Wait: 0\tEvType: Command\t" head being a command event, through the
// statement loop: the reader meets lines cut anywhere, the dispatch every
// setting, event and table name with any type and value, and the text,
// import and stencil events their blocks; the selection events reach the
// selection tool on the canvas (the polygon with its points block), and a
// placed sticker's sheet is found. Executors are doubles that check they
// are never handed a parameter of a kind their command does not take.
#include <cstddef>
#include <cstdint>
#include <string>

#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/FileRef.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "paint/Layer.h"
#include "paint/textlayer/TextLayer.h"
#include "platform/headless/FakeClock.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/ToolRequest.h"
#include "ui/command/CommandTable.h"
#include "ui/manager/UIManager.h"

namespace {

class PatientUser : public CScriptHost {
 public:
  void ShowRecordingControls() override {}
  int IsEscapeHeld() override { return ++m_asked > kStatementBudget; }
  int GetPaintingSize(int*, int*) override { return 0; }
  int ApplyStartupFeatures(tCStream*, float) override { return 0; }
  int EnsureOffscreenImage(int width, int height) override {
    FUZZ_CHECK(width >= 0 && width <= 32001 && height >= 0 && height <= 32001);
    return 0;
  }

 private:
  static constexpr int kStatementBudget = 20000;
  int m_asked = 0;
};

class Executors : public CTN3UIManager {
 public:
  int ExecutePlainCommand(uint32_t, tCCmdTarget*) override { return 0; }
  int ExecuteParamCommand(uint32_t id, const CommandParameter& parameter, tCCmdTarget*) override {
    const CommandRecord* row = FindCommandRecord(static_cast<int32_t>(id));
    FUZZ_CHECK(row && parameter.Fits(row->parameterKind));
    return 0;
  }
  int ExecuteCommand(uint32_t, const CommandParameter&, tCCmdTarget*) override { return 0; }
  int NewPaintingFromImage(CImage*, const tCString&, float, tCProgress*) override { return 0; }
};

class Stencils : public CTN3FrisketManager {
 public:
  int AddStencilFromStream(uint32_t, int kind, int, tCPointF, float, float, tCPointF,
                           tCStream* stream) override {
    return kind == 0 && !stream ? 6 : 0;
  }
};

// A paint layer under a text layer.
class Backbone : public tCCmdTarget {
 public:
  Backbone() : canvas(64, 64) {
    canvas.Init();
    CLayerManager& layers = *canvas.GetLayerManager();
    for (CLayerBase* layer : {static_cast<CLayerBase*>(new CLayer()),
                              static_cast<CLayerBase*>(new CTextLayer())}) {
      layer->Resize(64, 64);
      layers.GetLayers().Add(layer);
    }
    layers.RefreshLayerStates();
    layers.SetCurrentIndex(1);
    SetBackboneTarget(this);
  }
  ~Backbone() override { SetBackboneTarget(nullptr); }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code == CScriptManager::kQueryCanvas) *PointerOf<CCanvas*>(payload) = &canvas;
    if (code == ToolRequest::kMessage) PointerOf<ToolRequest>(payload)->tool = &selection;
    if (code == CStickerManager::kQuerySheetObject)
      PointerOf<StickerSheetLookup>(payload)->sheet = &sheet;
    return 0;
  }

  CCanvas canvas;
  CSelectionTool selection;
  CStickerSheet sheet;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tCFuzzSilentMessageBox box;
  static const tCFuzzFolder folder;
  static platform::headless::FakeClock clock;
  platform::SetClock(&clock);
  // UTF-16 little-endian with its byte order mark, the opening, the input.
  static constexpr char16_t kOpening[] = u"\xFEFF<Events>\r\nWait: 0\tEvType: Command\t";
  std::string bytes(reinterpret_cast<const char*>(kOpening), sizeof kOpening - 2);
  bytes.append(reinterpret_cast<const char*>(data), size);
  tCString path;
  path.AssignNarrow(
      folder.Write("commands.script", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())
          .c_str());
  Backbone backbone;
  Executors ui;
  Stencils stencils;
  ui.SetFrisketManager(&stencils);
  SetUIManager(&ui);
  PatientUser user;
  {
    CScriptManager manager;
    manager.SetHost(&user);
    manager.GetContext().reference = new tCFRef(path);
    FUZZ_CHECK(manager.StartPlayback(1) == 0);
    for (int tick = 0; tick < 500 && manager.GetMode() == kScriptPlaying; ++tick) {
      manager.Tick();
      clock.AdvanceMilliseconds(manager.GetWaitDelay() > 50 ? 50 : manager.GetWaitDelay() + 1);
    }
    if (manager.GetMode() == kScriptPlaying) manager.StopAll();
  }
  SetUIManager(nullptr);
  platform::SetClock(nullptr);
  return 0;
}
