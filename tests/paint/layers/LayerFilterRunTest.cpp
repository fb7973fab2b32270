// The project's test filters run on a paint layer of a canvas with a real
// undo history: the host prepares the layer, calls the module and hands
// the result back to the stack.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "platform/ColourChooser.h"
#include "paint/cells/PaintCellNav.h"
#include "plugins/FilterHost.h"
#include "plugins/HandleTable.h"
#include "plugins/PSFilterPluginManager.h"
#include "plugins/PluginMenuRecords.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/paint/layers/LayerOperationsFixture.h"
#include "tests/platform/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Original() packs x and 2 * y into one byte each, so the width must stay within 256 and the
// height within 128, or a channel would spill into its neighbour.
constexpr int kWidth = 150;
constexpr int kHeight = 100;
// Sent with set 1, the message runs the filter named in the payload's request; with set 0 it fills
// the request in with the last filter.
constexpr uint32_t kMessageFilter = 0xFF0010C0u;

tCString Text(const std::string& narrow) {
  tCString text;
  text.AssignNarrow(narrow.c_str());
  return text;
}

// The colour of each cell before a run: a gradient, transparent in the top
// left corner. The cells are flat (no depth), so the filter sees their
// colours as they are.
PixelARGB Original(int x, int y) {
  if (x < 10 && y < 10) return 0;
  return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y * 2) << 8 | 0x40u;
}

// Right and bottom are exclusive: for (20, 20, 60, 50) the point (59, 49) is the last one inside.
bool Inside(const tCRect& r, tCPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Alpha is kept, so a fully transparent 0 becomes 0x00FFFFFF, which still counts as a changed
// colour.
PixelARGB Inverted(PixelARGB c) { return (c & 0xFF000000u) | (~c & 0xFFFFFFu); }

// Each test gets its own copy of the filter module, a scanned plugin manager and one paint layer
// at index 0. A run starts at the plugin manager, and the host's calls to the layer stack come
// back through the backbone's answer function.
class LayerFilterRunTest : public UndoTest {
 protected:
  LayerFilterRunTest() : UndoTest(kWidth, kHeight) {
    RegisterTextLayerCreator();
    backbone.answer = [this](uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
      // The layer stack's filter messages, as the backbone hands them on.
      if (code >= 0xFF0010C1u && code <= 0xFF0010C5u)
        return Stack().OnMessage(code, sender, payload, set);
      return 0;
    };
    // The copy in the scratch folder lets a test remove the module file without touching the built
    // one. It has to be there before the scan below.
    fs::create_directories(scratch.Path("user"));
    fs::create_directories(scratch.Path("builtin"));
    fs::copy_file(fs::path(TINTORA_TEST_MODULE_DIR) / "TestFilters.8bf",
                  scratch.Path("user/TestFilters.8bf"));
    plugins.SetContentFolders(tCFolderRef(Text(scratch.Path("builtin"))),
                              tCFolderRef(Text(scratch.Path("user"))));
    // The ASSERT macros return from the function and cannot be used in a constructor, hence
    // EXPECT.
    EXPECT_EQ(plugins.ScanPluginFolders(), 0);
    AddPaintLayer();
    // The history is reset once the layer is in place, so that a test finds only the records of
    // its own runs.
    undo.Reset(kWidth, kHeight, &canvas);
  }

  // Appends the layer at the end of the stack; tests that want a fresh one at index 0 delete the
  // old layer first.
  void AddPaintLayer() {
    CLayerBase* layer = CreateLayerObject(CLayerBase::kKindPaint);
    layer->Resize(kWidth, kHeight);
    Stack().GetLayers().Add(layer);
    Stack().RefreshLayerStates();
    CPaintCellMap& map = *dynamic_cast<CLayer*>(layer)->GetPaintCellMap();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (Original(x, y)) PutCell(map, x, y, {Original(x, y), 0, 0, 0});
  }

  // The manager keeps ownership. Run reads the id straight from the result, so the name must be
  // one the scanned module offers.
  CPSFilter* Filter(const char* name) {
    for (const auto& category : plugins.GetCategories())
      for (const auto& filter : category->filters)
        if (filter->name.ToNarrow() == name) return filter.get();
    ADD_FAILURE() << "no filter " << name;
    return nullptr;
  }

  int Run(const char* name, int layer = 0) {
    SFilterRunRequest request{layer, Filter(name)->id, canvas.GetSelectionMode() ? 1 : 0};
    return plugins.OnMessage(kMessageFilter, nullptr, PayloadOf(&request), 1);
  }
  // Filter id -1 asks for the last filter again instead of naming one.
  int Repeat() {
    SFilterRunRequest request{0, -1, canvas.GetSelectionMode() ? 1 : 0};
    return plugins.OnMessage(kMessageFilter, nullptr, PayloadOf(&request), 1);
  }

  // Selects the rectangle fully, the rest not at all.
  void Select(const tCRect& rect) {
    canvas.SetSelectionMode(1);
    CImNav16 mask(canvas.GetSelectionMask());
    // A failing ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(mask.IsValid());
    // The mask is inverted: 0 is fully selected and 0xFFFF not at all.
    for (int y = 0; y < mask.GetHeight(); ++y)
      for (int x = 0; x < mask.GetWidth(); ++x)
        mask.GetRow(y)[x] = Inside(rect, tCPoint(x, y)) ? 0 : 0xFFFF;
  }

  // A cell that was never created has no address to read; it comes back as an empty cell, so
  // callers need no null check.
  CPaintCell Cell(int x, int y, int layer = 0) {
    CPaintCellNav nav(dynamic_cast<CLayer*>(Stack().GetLayer(layer))->GetPaintCellMap());
    const CPaintCell* cell = nav.PeekCell(x, y);
    return cell ? *cell : CPaintCell{};
  }
  PixelARGB Colour(int x, int y) { return Cell(x, y).colour; }
  std::vector<int> RecordKinds() {
    std::vector<int> kinds;
    for (const SStoredRecord& record : Records()) kinds.push_back(record.header.kind);
    return kinds;
  }

  // The cells that differ from the original colours.
  int ChangedCells() {
    // Compares colours on layer 0 only; a change in depth alone would not be counted.
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) changed += Colour(x, y) != Original(x, y);
    return changed;
  }

  // The parameters the dialog filter keeps: times shown, amount.
  std::vector<int32_t> Parameters() {
    // Reads what the latest run left in the shared host. The handle points to a pointer, and
    // either may be null when the filter keeps nothing. Otherwise the block must hold at least two
    // 32-bit values.
    const Handle kept = SFilterHost::Get().record.parameters;
    if (!kept || !*kept) return {};
    int32_t values[2];
    std::memcpy(values, *kept, sizeof values);
    return {values[0], values[1]};
  }

  LayerTextsInstalled texts;
  MessageLog backbone{MessageLog::Role::kBackbone};
  RecordingMessageBox boxes;
  ScratchFolder scratch;
  // Declared last and so destroyed first, while the scratch folder with its module still exists.
  CPSFilterPluginManager plugins;
};

TEST_F(LayerFilterRunTest, InvertInTheFourCasesTheHostPicks) {
  struct Case {
    int filterCase;
    bool selection;
    bool editableTransparency;
  };
  const tCRect selected(20, 20, 60, 50);
  for (const Case& c : {Case{1, false, false}, Case{2, true, false}, Case{4, false, true},
                        Case{5, true, true}}) {
    SCOPED_TRACE(c.filterCase);
    // The previous round inverted its layer, so each round starts on a new one, and with the
    // selection off.
    Stack().DeleteLayer(0);
    AddPaintLayer();
    canvas.SetSelectionMode(0);
    if (c.selection) Select(selected);
    CPSFilter* invert = Filter("Invert");
    // The entries count from 0, so 3 and 4 belong to cases 4 and 5. Handling 0 makes the host fall
    // back to the flat cases 1 and 2. The filter object outlives the round, so both values are
    // written every time.
    for (int i : {3, 4}) invert->caseInfos[i].inputHandling = c.editableTransparency ? 1 : 0;
    for (int i : {3, 4}) invert->caseInfos[i].outputHandling = c.editableTransparency ? 1 : 0;
    ASSERT_EQ(invert->FilterCaseFor(c.selection), c.filterCase);
    ASSERT_EQ(Run("Invert"), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    // Inside the selection, its last inner corner, outside it, and the transparent corner. For (2,
    // 2) case 1 expects 0xFFFFFFFF, case 4 expects 0x00FFFFFF, and the cases with a selection
    // expect 0.
    for (const tCPoint p : {tCPoint(30, 30), tCPoint(59, 49), tCPoint(100, 80), tCPoint(2, 2)}) {
      SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
      const bool inside = !c.selection || Inside(selected, p);
      PixelARGB expected = Original(p.x, p.y);
      if (inside) {
        expected = Inverted(expected);
        // A flat result has no transparency of its own: unselected, the
        // whole layer becomes opaque.
        if (!c.editableTransparency && !c.selection) expected |= 0xFF000000u;
      }
      EXPECT_EQ(Colour(p.x, p.y), expected);
    }
  }
}

TEST_F(LayerFilterRunTest, ATiledFilterCoversTheLayerTileByTile) {
  ASSERT_EQ(Run("Tiles"), 0);
  int inverted = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) inverted += Colour(x, y) == Inverted(Original(x, y));
  // A tile left out or inverted twice would show its original colours and lower the count. The 100
  // transparent cells must keep alpha 0.
  EXPECT_EQ(inverted, kWidth * kHeight);
}

TEST_F(LayerFilterRunTest, RedoLastFilterSkipsTheDialogAndKeepsItsParameters) {
  // Nothing has run: nothing to repeat.
  EXPECT_EQ(Repeat(), 0);
  EXPECT_EQ(ChangedCells(), 0);

  ASSERT_EQ(Run("Brighten"), 0);
  EXPECT_EQ(Parameters(), (std::vector<int32_t>{1, 40}));
  // The cell starts at red 100, green 40, blue 64, and each channel gains 40: 140, 80, 104.
  EXPECT_EQ(Colour(100, 20), 0xFF000000u | 140u << 16 | 80u << 8 | 0x68u);
  ASSERT_EQ(Repeat(), 0);
  // The repeat keeps the count of dialogs at 1, while the colours below gain another 40.
  EXPECT_EQ(Parameters(), (std::vector<int32_t>{1, 40}));
  EXPECT_EQ(Colour(100, 20), 0xFF000000u | 180u << 16 | 120u << 8 | 0x90u);
  // Chosen again from the menu, its dialog sees the parameters it left.
  ASSERT_EQ(Run("Brighten"), 0);
  EXPECT_EQ(Parameters(), (std::vector<int32_t>{2, 40}));
  // Another filter in between: it starts without them.
  ASSERT_EQ(Run("Invert"), 0);
  EXPECT_TRUE(Parameters().empty());
  ASSERT_EQ(Run("Brighten"), 0);
  EXPECT_EQ(Parameters(), (std::vector<int32_t>{1, 40}));
}

TEST_F(LayerFilterRunTest, AFilterErrorIsShownWithItsTextAndLeavesTheLayer) {
  // The run answers 0 although the filter failed: the message box is what reports the error.
  ASSERT_EQ(Run("Error"), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  const std::u16string text = boxes.boxes[0].text;
  EXPECT_NE(text.find(u"\nThe test image could not be read."), std::u16string::npos);
  EXPECT_EQ(boxes.boxes[0].caption, u"Error.");
  EXPECT_EQ(ChangedCells(), 0);
  EXPECT_TRUE(RecordKinds().empty());
  // The failed run still counts as the last one.
  SFilterRunRequest last;
  // Set 0 only asks; the request comes back with the id of the last filter.
  plugins.OnMessage(kMessageFilter, nullptr, PayloadOf(&last), 0);
  EXPECT_EQ(last.filter, Filter("Error")->id);
}

TEST_F(LayerFilterRunTest, CancelsAndExceptionsApplyNothing) {
  struct Case {
    const char* filter;
    int answer;
    bool counted;
  };
  // Gives the manager a last filter, so that an unchanged id can be told from the initial -1. The
  // layer is then replaced because this run altered it.
  ASSERT_EQ(Run("Invert"), 0);
  Stack().DeleteLayer(0);
  AddPaintLayer();
  // A cancelled or stopped filter answers 0 and becomes the last filter. One that throws answers 1
  // and leaves the last filter as it was, here the one from the round before.
  for (const Case& c : {Case{"Dialog Cancel", 0, true}, Case{"Stop", 0, true},
                        Case{"Throw", 1, false}}) {
    SCOPED_TRACE(c.filter);
    const int before = plugins.GetLastFilterId();
    EXPECT_EQ(Run(c.filter), c.answer);
    EXPECT_EQ(ChangedCells(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(plugins.GetLastFilterId(), c.counted ? Filter(c.filter)->id : before);
    EXPECT_NE(before, -1);
  }
}

TEST_F(LayerFilterRunTest, TheSuitesServeBuffersHandlesStringsAndChannelPorts) {
  ASSERT_EQ(Run("Suites"), 0);
  // A failing step would show its name.
  for (const auto& box : boxes.boxes) ADD_FAILURE() << std::string(box.text.begin(), box.text.end());
  // Every colour plane shows the red channel the port read.
  const uint32_t red = Original(100, 20) >> 16 & 0xFFu;
  // Red is 100 = 0x64, and multiplying by 0x010101 copies it into all three channels: 0xFF646464.
  EXPECT_EQ(Colour(100, 20), 0xFF000000u | red * 0x010101u);
  // The filter gave back every handle it took.
  EXPECT_EQ(filter_handles::Count(), 0);
}

TEST_F(LayerFilterRunTest, TheColourPickerAnswersTheFilter) {
  // Chosen, then cancelled: the colour it started from (the foreground,
  // black here) comes back.
  platform::SetScriptedColourAnswers({0x336699u, std::nullopt});
  ASSERT_EQ(Run("Colour Fill"), 0);
  EXPECT_EQ(Colour(100, 20), 0xFF336699u);
  ASSERT_EQ(Run("Colour Fill"), 0);
  // The first run left 0xFF336699 here, so black shows that the filter filled again after the
  // cancelled picker.
  EXPECT_EQ(Colour(100, 20), 0xFF000000u);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LayerFilterRunTest, UndoRestoresTheCellsExactly) {
  std::vector<CPaintCell> before;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) before.push_back(Cell(x, y));
  Select({20, 20, 60, 50});
  ASSERT_EQ(Run("Invert"), 0);
  // One run leaves exactly one undo record.
  ASSERT_EQ(RecordKinds(), std::vector<int>{0});
  // Without a change the comparison after the undo would pass with nothing restored.
  ASSERT_NE(ChangedCells(), 0);
  undo.Replay(1);
  int same = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const CPaintCell& was = before[static_cast<size_t>(y) * kWidth + x];
      const CPaintCell now = Cell(x, y);
      // Compares whole cells byte by byte, so depth and the remaining fields must come back along
      // with the colour.
      same += std::memcmp(&was, &now, sizeof was) == 0;
    }
  EXPECT_EQ(same, kWidth * kHeight);
}

TEST_F(LayerFilterRunTest, LayersWithoutPaintAndMissingModulesAreLeftAlone) {
  CLayerBase* text = CreateLayerObject(CLayerBase::kKindText);
  text->Resize(kWidth, kHeight);
  Stack().GetLayers().Add(text);
  Stack().RefreshLayerStates();
  EXPECT_EQ(Run("Invert", 1), 0);
  // A run refused for its layer is not remembered as the last filter.
  EXPECT_EQ(plugins.GetLastFilterId(), -1);

  fs::remove(scratch.Path("user/TestFilters.8bf"));
  // The filter is still listed from the scan in the constructor, so the run has an id to ask for
  // and ends quietly when the module file is gone.
  EXPECT_EQ(Run("Invert"), 0);
  EXPECT_EQ(ChangedCells(), 0);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LayerFilterRunTest, AModuleOthersMayChangeIsRunOnlyWhenTheUserSaysSoOnce) {
  CPSFilterPluginManager open;
  fs::create_directories(scratch.Path("shared"));
  fs::copy_file(fs::path(TINTORA_TEST_MODULE_DIR) / "TestFilters.8bf",
                scratch.Path("shared/TestFilters.8bf"));
  // Group members may now write to the folder. The mode is set explicitly because the umask can
  // strip that bit when the folder is created, and it must be in place before the scan that leaves
  // the module's trusted field at 0.
  chmod(scratch.Path("shared").c_str(), 0775);
  open.SetContentFolders(tCFolderRef(Text(scratch.Path("builtin"))),
                         tCFolderRef(Text(scratch.Path("shared"))));
  ASSERT_EQ(open.ScanPluginFolders(), 0);
  ASSERT_EQ(open.GetModules().size(), 1u);
  ASSERT_EQ(open.GetModules()[0]->trusted, 0);
  int invert = -1;
  for (const auto& filter : open.GetCategories()[0]->filters)
    if (filter->name.ToNarrow() == "Invert") invert = filter->id;
  boxes.answer = platform::kMessageBoxAnswerNo;
  // Two runs but a single box: the No to the first question also holds for the second run, and
  // both answer 0.
  for (int i = 0; i < 2; ++i) {
    SFilterRunRequest request{0, invert, 0};
    EXPECT_EQ(open.OnMessage(kMessageFilter, nullptr, PayloadOf(&request), 1), 0);
  }
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(u"TestFilters.8bf"), std::u16string::npos);
  EXPECT_EQ(boxes.boxes[0].style, platform::kMessageBoxYesNo);
  EXPECT_EQ(ChangedCells(), 0);
}

}  // namespace
