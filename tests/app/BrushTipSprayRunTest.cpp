// A brush tip imported as a sticker-spray preset, in the running program
// on the headless display: the painter chooses "Import PS Brush", picks a
// brush file in the file dialog, selects its one tip and presses OK; the
// preset that OK wrote is picked for the spray, from its file or with a
// click on its cell in the tool presets pane, and a dab of the spray
// paints the tip's shape, a cross, into the paint layer and the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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
#include "framework/text/TextList.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerManager.h"
#include "platform/headless/HeadlessFileDialog.h"
#include "tests/app/PaneWindowPoints.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/plugins/brushes/AbrFileBytes.h"
#include "tools/StickerGun.h"
#include "ui/dialogs/PSBrushImportPane.h"
#include "ui/kit/Button.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/ToolPresetsPane.h"

namespace {

namespace fs = std::filesystem;
using Step = platform::headless::HeadlessBackend::InputStep;

constexpr uint32_t kImportPSBrush = 0xB2DFA131u;
constexpr uint32_t kShowPresets = 0xB2DFA0ABu;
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

enum class EPhase { kStart, kImported, kPicking, kSpraying, kDone };
// How the painter picks the imported preset, and what sprays with it.
enum class EPick { kFromFile, kInPresetsPane };
enum class EInput { kPen, kMouse };

class TipSprayApp : public CDWKApp {
 public:
  TipSprayApp(platform::headless::HeadlessPlatform& headless, std::u16string brushFile, EPick pick,
              EInput input)
      : input(input), m_headless(headless), m_brushFile(std::move(brushFile)), m_pick(pick) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    auto& backend = m_headless.GetBackend();
    if (phase == EPhase::kStart && ticks == 2) {
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, tool_id::kStickerSpray);
      if (m_pick == EPick::kInPresetsPane) {
        GetUIManager()->ExecuteCommand(kShowPresets, {}, nullptr);
        m_presetsPane = FindOpenPane<CTN3ToolPresetsPane>(*GetUIManager());
        if (!m_presetsPane) return Quit(result);
        categoryBefore = m_presetsPane->GetCurrentCategory();
      }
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
      const fs::path written = WrittenPreset();
      if (written.empty()) return Quit(result);
      presetFile = fs::relative(written, UserRoot()).string();
      if (m_pick == EPick::kFromFile) {
        // The preset OK wrote, picked as the presets pane picks one.
        CTN3ToolPreset preset;
        tCString path;
        path.AssignNarrow(written.string().c_str());
        const tCFRef reference(path);
        applied = preset.SetFile(&reference);
        if (!applied) applied = preset.Apply();
        phase = EPhase::kPicking;
      } else {
        // The pane shows the new category; a click on the preset's cell.
        if (CTextList* list = m_presetsPane->GetCategoryList())
          for (int i = 0; i < list->GetCount(); ++i) categories.push_back(list->GetString(i).ToNarrow());
        for (int i = 0; i < m_presetsPane->GetPresetCount(); ++i)
          presetNames.push_back(m_presetsPane->GetPreset(i)->GetName().ToNarrow());
        if (presetNames.empty()) return Quit(result);
        const platform::WindowHandle window = m_presetsPane->GetFloatingWindow()
                                                  ? HandleOf(m_presetsPane->GetFloatingWindow())
                                                  : GetMainWindow()->GetHandle();
        const tCPoint cell = ClientCentre(m_presetsPane->GetPresetButton(0)->GetWidget());
        // Presses right after a window came up are ignored.
        m_headless.GetClock().AdvanceMilliseconds(500);
        backend.ScriptInput(window, {Step::Move(cell.x, cell.y), Step::Button(0, true, cell.x, cell.y),
                                     Step::Button(0, false, cell.x, cell.y)});
        phase = EPhase::kPicking;
      }
    } else if (phase == EPhase::kPicking && ScriptedInputSettled(backend)) {
      if (m_presetsPane) highlighted = m_presetsPane->GetHighlightedIndex();
      if (auto* gun = dynamic_cast<CStickerGun*>(canvas->GetCurrentTool()))
        hasSticker = gun->GetSingleSticker() != nullptr;
      // A dab in the middle of the view.
      const tCRect frame = canvas->GetWidget()->GetFrame();
      const tCPoint middle{frame.left + (frame.right - frame.left) / 2,
                           frame.top + (frame.bottom - frame.top) / 2};
      m_headless.GetClock().AdvanceMilliseconds(500);
      const tCPoint end{middle.x + 30, middle.y};
      m_dab = middle;
      if (input == EInput::kPen)
        backend.ScriptInput(GetMainWindow()->GetHandle(),
                            PenDragSteps({middle, {middle.x + 1, middle.y}}, 0.8f, 0.8f));
      else
        backend.ScriptInput(GetMainWindow()->GetHandle(),
                            {Step::Move(middle.x, middle.y), Step::Button(0, true, middle.x, middle.y),
                             Step::Move(end.x, end.y), Step::Button(0, false, end.x, end.y)});
      phase = EPhase::kSpraying;
    } else if (phase == EPhase::kSpraying && ScriptedInputSettled(backend) &&
               !canvas->GetStrokeActive() && ++m_idle > 2) {
      if (input == EInput::kMouse && !m_clicked) {
        // The preset picked again and a click of the mouse beside the
        // drag: a stroke that only ends starts as afresh as the first.
        m_clicked = true;
        m_idle = 0;
        m_before = Coverage(*canvas);
        m_presetsPane->ApplyPreset(0);
        const tCPoint click{m_dab.x - 150, m_dab.y};
        backend.ScriptInput(GetMainWindow()->GetHandle(),
                            {Step::Move(click.x, click.y), Step::Button(0, true, click.x, click.y),
                             Step::Button(0, false, click.x, click.y)});
        return result;
      }
      kind = canvas->GetLayerManager()->GetCurrentLayer()->GetKind();
      // The cells the last stroke covered.
      cover = Coverage(*canvas);
      for (size_t i = 0; i < cover.size() && i < m_before.size(); ++i)
        if (m_before[i]) cover[i] = 0;
      // What the window shows at the middle of the painted cells.
      int left = width, top = INT32_MAX, right = -1, bottom = -1;
      for (size_t i = 0; width && i < cover.size(); ++i)
        if (cover[i] > 128) {
          const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
      const tCPointF at = canvas->CanvasToWindow({(left + right) / 2 + 0.5f, (top + bottom) / 2 + 0.5f});
      const tCPoint origin = canvas->GetWidget()->GetFrame().TopLeft();
      const tCPoint dab(origin.x + static_cast<int>(at.x), origin.y + static_cast<int>(at.y));
      platform::headless::HeadlessBackend::WindowImage shown;
      if (backend.GetWindowImage(GetMainWindow()->GetHandle(), shown) && dab.x < shown.width &&
          dab.y < shown.height && dab.x >= 0 && dab.y >= 0)
        shownAtDab = shown.pixels[static_cast<size_t>(dab.y) * shown.width + dab.x];
      phase = EPhase::kDone;
      return Quit(result);
    }
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit && !IsQuitting()) return Quit(result);
    return result;
  }

  EPhase phase = EPhase::kStart;
  const EInput input;
  int ticks = 0, picked = -1, imported = -1, rows = 0, applied = -1, kind = -1, width = 0;
  int categoryBefore = 0, highlighted = -1;
  uint32_t shownAtDab = 0;
  bool hasSticker = false;
  std::string presetFile;
  std::vector<std::string> categories, presetNames;
  std::vector<uint8_t> cover;

 private:
  // The cover of the current layer's cells, row after row; width is its width.
  std::vector<uint8_t> Coverage(CCanvas& canvas) {
    std::vector<uint8_t> covered;
    auto* layer = dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetCurrentLayer());
    if (!layer) return covered;
    const tCRect bounds = layer->GetPaintCellMap()->GetBounds();
    width = bounds.right;
    for (int y = 0; y < bounds.bottom; ++y)
      for (int x = 0; x < bounds.right; ++x) {
        const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
        covered.push_back(cell ? static_cast<uint8_t>(cell->colour >> 24) : 0);
      }
    return covered;
  }
  fs::path UserRoot() const {
    CTN3ResourceCollection* collection = GetUIManager()->GetPresetManager()->GetToolPresetCollection(
        CTN3PSBrushImportPane::kStickerSprayCommand, 1);
    return collection ? fs::path(collection->GetUserRoot()->GetPath().ToNarrow()) : fs::path();
  }
  fs::path WrittenPreset() const {
    const fs::path root = UserRoot();
    if (root.empty()) return {};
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
  EPick m_pick;
  CTN3ToolPresetsPane* m_presetsPane = nullptr;
  int m_idle = 0;
  bool m_clicked = false;
  tCPoint m_dab;
  std::vector<uint8_t> m_before;
};

class BrushTipSprayRunTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  // Imports the cross from a file named Crosses.abr and sprays a dab.
  void RunWith(TipSprayApp& app) {
    headless.GetBackend().AttachPen(app.input == EInput::kPen);
    const int ran = Run(app, {{CTN3PresetManager::kFolderString, u"Tool Presets"},
                              {CTN3PresetManager::kExtensionString, u".prs"}});
    headless.GetBackend().AttachPen(false);
    ASSERT_EQ(ran, 0);
    ASSERT_EQ(app.phase, EPhase::kDone) << "stopped after tick " << app.ticks;
    EXPECT_EQ(app.picked, 0);
    EXPECT_EQ(app.rows, 1);
    // Without a category of the spray's presets the file names one.
    EXPECT_EQ(app.presetFile, "Crosses/Cross.prs");
    EXPECT_TRUE(app.hasSticker);
    // A tip's preset paints into the layer: the fresh one became a paint layer.
    EXPECT_EQ(app.kind, CLayerBase::kKindPaint);
    ExpectCross(app);
    // The window shows the cross's middle dark on the light paper, also
    // after a stroke of the mouse.
    const uint32_t shown = app.shownAtDab;
    EXPECT_LT(((shown >> 16) & 0xFF) + ((shown >> 8) & 0xFF) + (shown & 0xFF), 3u * 0x80)
        << std::hex << shown;
  }
  std::u16string BrushFile() {
    const fs::path brushes = scratch.Path("Crosses.abr");
    const abr_bytes::Bytes bytes = CrossBrushFile();
    std::ofstream(brushes, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return brushes.u16string();
  }
  void ExpectCross(const TipSprayApp& app);
};

// The painted cells' box, and the cross inside it: its middle and the
// ends of its arms covered, the corners between the arms bare.
void BrushTipSprayRunTest::ExpectCross(const TipSprayApp& app) {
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

}  // namespace

TEST_F(BrushTipSprayRunTest, AnImportedTipsPresetMakesTheSprayPaintTheTip) {
  TipSprayApp app(headless, BrushFile(), EPick::kFromFile, EInput::kPen);
  RunWith(app);
  EXPECT_EQ(app.applied, 0);
}

TEST_F(BrushTipSprayRunTest, ThePresetsPaneListsTheImportedTipAndAClickOnItMakesTheMouseSprayIt) {
  TipSprayApp app(headless, BrushFile(), EPick::kInPresetsPane, EInput::kMouse);
  RunWith(app);
  // The pane had no category before the import; after it, the one made.
  EXPECT_EQ(app.categoryBefore, -1);
  EXPECT_EQ(app.categories, std::vector<std::string>{"Crosses"});
  EXPECT_EQ(app.presetNames, std::vector<std::string>{"Cross"});
  EXPECT_EQ(app.highlighted, 0);
}
