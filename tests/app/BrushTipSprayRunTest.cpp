// A brush tip imported as a sticker-spray preset, in the running program
// on the headless display: the painter chooses "Import PS Brush", picks a
// brush file in the file dialog, selects its one tip and presses OK; the
// preset that OK wrote is picked for the spray, and a dab of the spray
// paints the tip's shape, a cross, into the paint layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/library/ResourceCollection.h"
#include "content/presets/PresetManager.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/FolderRef.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerManager.h"
#include "platform/headless/HeadlessFileDialog.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/plugins/brushes/AbrFileBytes.h"
#include "tools/StickerGun.h"
#include "ui/dialogs/PSBrushImportPane.h"
#include "ui/manager/UIManager.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kImportPSBrush = 0xB2DFA131u;
constexpr int kTickLimit = 600;
constexpr int kTipSide = 60;

// A cross: the middle third of the tip across and down.
bool InCross(int x, int y) {
  const auto middle = [](int v) { return v >= kTipSide / 3 && v < 2 * kTipSide / 3; };
  return middle(x) || middle(y);
}

// A version 2 brush file of one sampled tip, the cross, uncompressed.
abr_bytes::Bytes CrossBrushFile() {
  abr_bytes::Bytes pixels;
  for (int y = 0; y < kTipSide; ++y)
    for (int x = 0; x < kTipSide; ++x) pixels.push_back(InCross(x, y) ? 255 : 0);
  const abr_bytes::Rect rect{0, 0, kTipSide, kTipSide};
  return abr_bytes::FileV12(
      2, {abr_bytes::Record(2, 2, 25, u"Cross", abr_bytes::SampledTip(rect, 8, 0, pixels))});
}

enum class EPhase { kStart, kImported, kSpraying, kDone };

class TipSprayApp : public CDWKApp {
 public:
  TipSprayApp(platform::headless::HeadlessPlatform& headless, std::u16string brushFile)
      : m_headless(headless), m_brushFile(std::move(brushFile)) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    auto& backend = m_headless.GetBackend();
    if (phase == EPhase::kStart && ticks == 2) {
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, tool_id::kStickerSpray);
      // "Import PS Brush", the file picked in the dialog.
      m_previousDialogs = platform::GetFileDialogBackend();
      platform::SetFileDialogBackend(&m_dialogs);
      m_dialogs.ScriptPath(m_brushFile);
      imported = GetUIManager()->ExecuteCommand(kImportPSBrush, {}, nullptr);
      auto* pane = FindOpenPane<CTN3PSBrushImportPane>(*GetUIManager());
      if (!pane) return Quit(result);
      rows = pane->GetRowCount();
      pane->ClickRow(0, false, false);
      pane->Accept(CTN3ControlPane::kOkId);
      phase = EPhase::kImported;
    } else if (phase == EPhase::kImported) {
      // The preset OK wrote, picked as the presets pane picks one.
      const fs::path written = WrittenPreset();
      if (written.empty()) return Quit(result);
      presetFile = written.filename().string();
      CTN3ToolPreset preset;
      tCString path;
      path.AssignNarrow(written.string().c_str());
      const tCFRef reference(path);
      applied = preset.SetFile(&reference);
      if (!applied) applied = preset.Apply();
      if (auto* gun = dynamic_cast<CStickerGun*>(canvas->GetCurrentTool()))
        hasSticker = gun->GetSingleSticker() != nullptr;
      // A dab in the middle of the view.
      const tCRect frame = canvas->GetWidget()->GetFrame();
      const tCPoint middle{frame.left + (frame.right - frame.left) / 2,
                           frame.top + (frame.bottom - frame.top) / 2};
      m_headless.GetClock().AdvanceMilliseconds(500);
      backend.ScriptInput(GetMainWindow()->GetHandle(),
                          PenDragSteps({middle, {middle.x + 1, middle.y}}, 0.8f, 0.8f));
      phase = EPhase::kSpraying;
    } else if (phase == EPhase::kSpraying && backend.GetScriptedStepsLeft() == 0 &&
               !canvas->GetStrokeActive() && ++m_idle > 2) {
      CLayerBase* current = canvas->GetLayerManager()->GetCurrentLayer();
      kind = current->GetKind();
      if (auto* layer = dynamic_cast<CLayer*>(current)) {
        const tCRect bounds = layer->GetPaintCellMap()->GetBounds();
        width = bounds.right;
        for (int y = 0; y < bounds.bottom; ++y)
          for (int x = 0; x < bounds.right; ++x) {
            const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
            cover.push_back(cell ? static_cast<uint8_t>(cell->colour >> 24) : 0);
          }
      }
      phase = EPhase::kDone;
      return Quit(result);
    }
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit && !IsQuitting()) return Quit(result);
    return result;
  }

  EPhase phase = EPhase::kStart;
  int ticks = 0, picked = -1, imported = -1, rows = 0, applied = -1, kind = -1, width = 0;
  bool hasSticker = false;
  std::string presetFile;
  std::vector<uint8_t> cover;

 private:
  fs::path WrittenPreset() const {
    CTN3ResourceCollection* collection = GetUIManager()->GetPresetManager()->GetToolPresetCollection(
        CTN3PSBrushImportPane::kStickerSprayCommand, 1);
    if (!collection) return {};
    const fs::path root(collection->GetUserRoot()->GetPath().ToNarrow());
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(root, ignored))
      if (entry.is_regular_file()) return entry.path();
    return {};
  }
  int Quit(int result) {
    if (platform::GetFileDialogBackend() == &m_dialogs) platform::SetFileDialogBackend(m_previousDialogs);
    QuitWithoutSaving(*this);
    return result;
  }

  platform::headless::HeadlessPlatform& m_headless;
  platform::headless::HeadlessFileDialog m_dialogs;
  platform::FileDialogBackend* m_previousDialogs = nullptr;
  std::u16string m_brushFile;
  int m_idle = 0;
};

using BrushTipSprayRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

}  // namespace

TEST_F(BrushTipSprayRunTest, AnImportedTipsPresetMakesTheSprayPaintTheTip) {
  const fs::path brushes = scratch.Path("Crosses.abr");
  {
    const abr_bytes::Bytes bytes = CrossBrushFile();
    std::ofstream(brushes, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  headless.GetBackend().AttachPen(true);
  TipSprayApp app(headless, brushes.u16string());
  const int ran = Run(app, {{CTN3PresetManager::kFolderString, u"Tool Presets"},
                            {CTN3PresetManager::kExtensionString, u".prs"}});
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_EQ(app.phase, EPhase::kDone) << "stopped after tick " << app.ticks;
  EXPECT_EQ(app.picked, 0);
  EXPECT_EQ(app.rows, 1);
  EXPECT_EQ(app.presetFile, "Cross.prs");
  EXPECT_EQ(app.applied, 0);
  EXPECT_TRUE(app.hasSticker);
  // A tip's preset paints into the layer: the fresh one became a paint layer.
  EXPECT_EQ(app.kind, CLayerBase::kKindPaint);

  // The painted cells' box, and the cross inside it: its middle and the
  // ends of its arms covered, the corners between the arms bare.
  const int height = app.width ? static_cast<int>(app.cover.size()) / app.width : 0;
  int left = app.width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < app.width; ++x)
      if (app.cover[static_cast<size_t>(y) * app.width + x] > 128) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right - left, 15) << "the dab painted too little";
  ASSERT_GE(bottom - top, 15);

  const auto covered = [&](float u, float v) {
    const int x = left + static_cast<int>(std::lround(u * (right - left)));
    const int y = top + static_cast<int>(std::lround(v * (bottom - top)));
    return app.cover[static_cast<size_t>(y) * app.width + x] > 128;
  };
  const struct {
    float u, v;
    bool covered;
  } points[] = {{0.5f, 0.5f, true},  {0.5f, 0.05f, true}, {0.5f, 0.95f, true},
                {0.05f, 0.5f, true}, {0.95f, 0.5f, true}, {0.15f, 0.15f, false},
                {0.85f, 0.15f, false}, {0.15f, 0.85f, false}, {0.85f, 0.85f, false}};
  for (const auto& p : points) EXPECT_EQ(covered(p.u, p.v), p.covered) << p.u << ", " << p.v;
}
