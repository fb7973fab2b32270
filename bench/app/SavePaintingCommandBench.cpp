// "File Save" as the painter runs it, through the save command and the
// backbone with the progress popup following the write, beside the plain
// save of the same painting. The counter is the plain save's time over
// the command's: at least 0.95, so that the command with its popup takes
// at most 1.05 times the plain save.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/DWKBackbone.h"
#include "bench/BesideFloor.h"
#include "canvas/Canvas.h"
#include "document/PaintingCommands.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "ui/kit/KitPanes.h"
#include "ui/kit/ProgressPopup.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kWidth = 3000;
constexpr int kHeight = 2000;
constexpr int kLayers = 4;
constexpr int kTileSide = 128;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 800;

// Every cell of the layer painted, in a gradient that differs per layer.
void PaintLayer(CLayer& layer, int index) {
  CPaintCellMap& cells = *layer.GetPaintCellMap();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      CPaintCellMap::CPaintCellTile* tile = cells.GetTile(cells.GetTileIndex(x, y), 0);
      const auto colour = static_cast<PixelARGB>(0xFF000000u | ((x + index * 40) & 0xFF) << 16 |
                                                 (y & 0xFF) << 8 | ((x + y) / 16 & 0xFF));
      tile->GetCells()[(y % kTileSide) * kTileSide + (x % kTileSide)] = {colour, 30, 0, 0};
    }
  }
}

// The program's backbone with a painted painting of four layers shown in
// the main window's canvas widget, and the interface with its progress
// popup from the resources this build made, on the headless display.
class SaveWindow {
 public:
  SaveWindow() {
    setenv("TINTORA_HOME", TINTORA_BUILD_FOLDER, 1);
    BuildCodecTables();
    m_app.GetResources().Open();
    InitFontLibrary();
    SetUIManager(&m_manager);
    tCCmdTarget::SetBackdropTarget(&m_manager);
    m_backdrop = new CBackdrop();
    m_app.CreateMainWindowSized(m_backdrop, -1, kWindowWidth, kWindowHeight, "Bench", 1);
    m_shown = new CWidget();
    m_shown->SetId(CCanvas::kCanvasWidgetId);
    m_shown->SetSize(kWindowWidth, kWindowHeight, 0);
    m_shown->SetVisible(1, 0);
    m_backdrop->AddChild(m_shown, 0);
    m_backdrop->SetReady();
    m_app.SetTickReady();
    m_manager.SetBackdrop(m_backdrop);
    RegisterKitPanes();
    m_popup = dynamic_cast<CTN2Progress*>(
        m_manager.CreatePane(CTN2Progress::kPaneId, &m_manager, nullptr));
    m_ready = m_popup && m_backbone.Init() == 0 && MakePainting();
    m_folder =
        std::filesystem::temp_directory_path() / ("tintora-save-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(m_folder);
  }
  ~SaveWindow() {
    std::filesystem::remove_all(m_folder);
    if (CCanvas* canvas = m_backbone.GetCanvas()) canvas->SetWidget(nullptr);
    m_manager.ShutDown();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    m_manager.SetBackdrop(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      m_app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
  }

  bool IsReady() const { return m_ready; }
  int SaveThroughTheCommand() {
    const tCFRef file(tCString(PathOf("command.ptg").c_str()));
    return m_manager.SavePaintingCommand(0, &file);
  }
  int SavePlainly() {
    const tCString path(PathOf("plain.ptg").c_str());
    return SavePainting(&m_backbone.GetPaintingHost(), tCString(u"plain"), path, 0);
  }
  // Whether the popup showed during the last save, to be sure it is timed.
  bool PopupShowed() const { return m_popup->GetShownFraction() > 0.0f; }

 private:
  bool MakePainting() {
    CCanvas* canvas = m_backbone.GetCanvas();
    if (!canvas) return false;
    canvas->SetWidget(m_shown);
    CProjectInfo request;
    request.width = kWidth;
    request.height = kHeight;
    if (m_backbone.SendToBackbone(CDWKBackbone::kMessageNewPainting, nullptr,
                                  PayloadOf(&request)) ||
        canvas->SetUpForSize(request))
      return false;
    CLayerManager* layers = canvas->GetLayerManager();
    while (layers->GetLayerCount() < kLayers)
      if (layers->AddLayer(0, 0, -1, layers->GetLayerCount(), 0)) return false;
    for (int index = 0; index < kLayers; ++index) {
      auto* layer = dynamic_cast<CLayer*>(layers->GetLayer(index));
      if (!layer) return false;
      PaintLayer(*layer, index);
    }
    return true;
  }
  std::u16string PathOf(const char* name) const { return (m_folder / name).u16string(); }

  platform::headless::HeadlessPlatform m_headless{
      platform::headless::HeadlessPlatform::kSystemClock};
  CApp m_app;
  CTN3UIManager m_manager;
  CBackdrop* m_backdrop = nullptr;
  CWidget* m_shown = nullptr;
  CDWKBackbone m_backbone;
  CTN2Progress* m_popup = nullptr;
  std::filesystem::path m_folder;
  bool m_ready = false;
};

void BM_SavePaintingCommandBesidePlainSave(benchmark::State& state) {
  SaveWindow window;
  if (!window.IsReady()) {
    state.SkipWithError("the painting or the progress popup could not be made");
    return;
  }
  int failures = 0;
  TimeBesideFloor(
      state, Timing::kWall, "plain_over_command", [] {},
      [&] { failures += window.SaveThroughTheCommand() != 0; },
      [&] { failures += window.SavePlainly() != 0; });
  if (failures) state.SkipWithError("a save failed");
  if (!window.PopupShowed()) state.SkipWithError("the progress popup never showed");
}
// A few saves only: each writes about 100 MB.
BENCHMARK(BM_SavePaintingCommandBesidePlainSave)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
