// One painting through thirty recorded edits, and another through thirty
// strokes, undone and redone step by step through the hub's undo and redo
// requests.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "framework/imaging/ImNav.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerMessages.h"
#include "tests/app/BackbonePainterTesting.h"
#include "tests/paint/MessageLog.h"
#include "tests/paint/undo/StackLook.h"

namespace {

constexpr int kPaint = CLayerBase::kKindPaint;
constexpr int kOpen = CLayerBase::kKindGroupOpen;
constexpr int kClosed = CLayerBase::kKindGroupClosed;
constexpr int kEnd = CLayerBase::kKindGroupEnd;
constexpr int kText = CLayerBase::kKindText;

class UndoJourneyTest : public ::testing::Test {
 protected:
  // 0 P0, the outer closed group 2..9 holding P3, the inner open group
  // 4..7 with P5 and P6, and P8; then P10 and the text T11; P1 below the
  // group. Every layer named by its first place, each paint layer painted.
  UndoJourneyTest() {
    auto owned = std::make_unique<CCanvas>(64, 64);
    canvas = owned.get();
    backbone.SetCanvas(std::move(owned));
    // A group runs from its end marker up to its head: the end at 2 belongs to the closed head at
    // 9, the end at 4 to the open head at 7.
    const int kinds[] = {kPaint, kPaint, kEnd,   kPaint, kEnd,   kPaint,
                         kPaint, kOpen,  kPaint, kClosed, kPaint, kText};
    for (int i = 0; i < 12; ++i) {
      CLayerBase* layer = CreateLayerObject(kinds[i]);
      layer->Resize(64, 64);
      Stack().GetLayers().Add(layer);
      // Only the text layer gets a T. Group heads and ends are named with a P as well, so P7 is
      // the inner group's head and P9 the outer's, and the edits below look them up by those
      // names.
      const std::string name = (kinds[i] == kText ? "T" : "P") + std::to_string(i);
      layer->SetName(tCString(std::u16string(name.begin(), name.end()).c_str()));
      layer->SetOpacity(0.4f + 0.05f * static_cast<float>(i));
      layer->SetVisible(i != 6);
      layer->SetBlendMode(kinds[i] == kPaint ? i % 5 : layer->GetBlendMode());
      if (kinds[i] == kPaint) {
        auto* paint = static_cast<CLayer*>(layer);
        // Three cells for each paint layer, at places of its own: layer 10 gets 50..52 across and
        // 40..44 down, still inside 64. From i + c = 9 on the product runs past 24 bits, but the
        // top byte is already all ones, so the OR swallows the excess.
        for (int c = 0; c < 3; ++c)
          PutCell(*paint->GetPaintCellMap(), 5 * i + c, 4 * i + 2 * c,
                  {0xFF000000u | (0x1F3D5Bu * static_cast<uint32_t>(i + c)), 30, 4, 5});
      }
    }
    Stack().RefreshLayerStates();
    // The history starts only when the stack is complete, so undoing every edit ends at this stack
    // and not at a half-built one.
    EXPECT_EQ(Undo().Reset(64, 64, canvas), kResultSuccess);
    // Small enough that thirty edits spread over several levels; the journey checks that there are
    // at least four.
    backbone.GetUndoManager().SetLevelSize(2000);
  }

  CLayerManager& Stack() { return *canvas->GetLayerManager(); }
  CDWKUndoManager& Undo() { return backbone.GetUndoManager(); }
  // Gives the lowest index when several layers share the name, and -1 when none has it. The name
  // is widened char by char, which is right for plain ASCII only.
  int Find(const char* name) {
    const std::u16string wide(name, name + std::char_traits<char>::length(name));
    for (int i = 0; i < Stack().GetLayerCount(); ++i)
      if (Stack().GetLayer(i)->GetName() == tCString(wide.c_str())) return i;
    return -1;
  }
  int FirstOfKind(int kind) {
    for (int i = 0; i < Stack().GetLayerCount(); ++i)
      if (Stack().GetLayer(i)->GetKind() == kind) return i;
    return -1;
  }
  void Move(int from, int to) {
    SLayerIndexPair pair{from, to};
    Stack().MoveLayer(&pair, 1);
  }
  void Duplicate(int source, int target) {
    SLayerIndexPair pair{source, target};
    Stack().DuplicateLayer(&pair, 1);
  }
  void Merge(int upper, int lower) {
    SLayerIndexPair pair{upper, lower};
    Stack().MergeLayers(&pair, 1);
  }
  void Add(int index) { Stack().AddLayer(1, 1, kPaint, index, 0); }
  // As the rasterise request records it: the layer first, then the change.
  void Rasterise(int index) {
    Undo().RecordLayerRasterize(index);
    Stack().ConvertToPaintLayer(index);
    Stack().RefreshLayerStates();
  }
  int Request(uint32_t code) { return backbone.QueryBackbone(code, nullptr, 0); }
  int Modified() {
    // Starts at -1, so a request that nobody answers cannot be taken for either 0 or 1.
    int32_t flag = -1;
    backbone.QueryBackbone(CDWKBackbone::kMessageModifiedFlag, nullptr, PayloadOf(&flag));
    return flag;
  }

  // Before the backbone: it must go first, as the program's interface does.
  MessageLog backdrop{MessageLog::Role::kBackdrop};
  // Members are destroyed in reverse order of declaration, so the backbone goes while the backdrop
  // can still hear it.
  CDWKBackbone backbone;
  // Not owned: the backbone holds the canvas once the constructor has handed it over.
  CCanvas* canvas = nullptr;
};

// The looks list holds the stack before the first edit and after each one, so looks[n] is the
// stack after n edits. Undoing edit n must give looks[n - 1] and redoing it looks[n]; a step that
// restores too little or too much fails at its own number.
TEST_F(UndoJourneyTest, ThirtyEditsAreUndoneAndRedoneOneByOneAcrossLevelFiles) {
  // Each edit finds its layer when it runs, not when the list is built, because the edits before
  // it have shifted the indices. The order therefore matters: an edit put in or taken out changes
  // what the later ones hit, above all those with fixed indices such as Move(2, 5).
  const std::vector<std::function<void()>> edits = {
      [&] { Add(1); },
      [&] { Add(Stack().GetLayerCount()); },
      [&] { Move(Find("P10"), 0); },
      [&] { Duplicate(Find("P1"), Find("P1") + 1); },
      [&] { Duplicate(Find("P7"), Find("P7") + 1); },
      [&] { Merge(Find("P6"), Find("P6") - 1); },
      [&] { Move(Find("T11"), Find("T11") - 2); },
      [&] { Add(Find("P3")); },
      [&] { Stack().MergeGroup(FirstOfKind(kOpen), 1); },
      [&] { Stack().DeleteLayerWithUndo(Find("P8")); },
      [&] { Rasterise(Find("T11")); },
      [&] { Add(0); },
      [&] { Move(Find("P0"), Stack().GetLayerCount() - 1); },
      [&] { Duplicate(Find("P3"), Find("P3") + 1); },
      [&] { Stack().DeleteLayerWithUndo(FirstOfKind(kOpen)); },
      [&] { Add(2); },
      [&] { Move(2, 5); },
      [&] { Merge(Find("P3") + 1, Find("P3")); },
      [&] { Duplicate(Find("P9"), Find("P9") + 1); },
      [&] { Move(Find("P9"), Stack().GetLayerCount() - 1); },
      [&] { Add(Stack().GetLayerCount()); },
      [&] { Stack().DeleteLayerWithUndo(Find("P0")); },
      [&] { Move(Find("P10"), Find("P10") + 1); },
      [&] { Stack().MergeGroup(FirstOfKind(kClosed), 1); },
      [&] { Add(3); },
      [&] { Duplicate(0, 1); },
      [&] { Stack().DeleteLayerWithUndo(FirstOfKind(kClosed)); },
      [&] { Move(0, 3); },
      [&] { Stack().MergeAllLayers(1); },
      [&] { Add(1); },
  };
  std::vector<std::vector<std::string>> looks{LookOfStack(Stack())};
  for (size_t i = 0; i < edits.size(); ++i) {
    const int64_t position = Undo().GetPosition();
    const int level = Undo().GetCurrentLevel();
    edits[i]();
    // Either change counts as a record: an edit that opens a new level is accepted even if the
    // position comes out as the same number as before.
    ASSERT_TRUE(Undo().GetPosition() != position || Undo().GetCurrentLevel() != level)
        << "edit " << i + 1 << " was not recorded";
    looks.push_back(LookOfStack(Stack()));
    // An edit without a visible effect would let its undo and redo pass without proving anything.
    ASSERT_NE(looks[i + 1], looks[i]) << "edit " << i + 1 << " changed nothing";
  }
  EXPECT_GE(Undo().GetLevelCount(), 4);

  // Counts down from 30 to 1: the first undo must show looks[29], the last one looks[0]. The index
  // is unsigned, so the loop has to stop at zero and not below it.
  for (size_t step = edits.size(); step > 0; --step) {
    EXPECT_EQ(Request(CDWKBackbone::kMessageUndo), 0);
    ASSERT_EQ(LookOfStack(Stack()), looks[step - 1]) << "undo of edit " << step;
  }
  EXPECT_EQ(Undo().CanUndo(), 0);
  for (size_t step = 1; step <= edits.size(); ++step) {
    Request(CDWKBackbone::kMessageRedo);
    ASSERT_EQ(LookOfStack(Stack()), looks[step]) << "redo of edit " << step;
  }
  EXPECT_EQ(Undo().CanRedo(), 0);

  // A new edit after three undos: the levels after the current one go.
  for (int i = 0; i < 3; ++i) Request(CDWKBackbone::kMessageUndo);
  std::vector<std::string> later;
  // The file names are taken before the new edit, since afterwards these levels can no longer be
  // asked for them.
  for (int level = Undo().GetCurrentLevel() + 1; level < Undo().GetLevelCount(); ++level)
    later.push_back(Undo().GetLevelName(level).ToNarrow());
  // The three undos must have stepped back over a level's start. Otherwise no level follows the
  // current one and the check for deleted files would look at nothing.
  ASSERT_FALSE(later.empty());
  Add(0);
  // Holds whether the edit went into the current level or opened another: the level in use must be
  // the last one.
  EXPECT_EQ(Undo().GetLevelCount(), Undo().GetCurrentLevel() + 1);
  for (const std::string& path : later) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(Undo().CanRedo(), 0);
}

// A running stroke among them: the step would take away the layer it paints
// (a command can reach the backbone from inside the stroke's message pump).
TEST_F(UndoJourneyTest, UndoAndRedoWaitWhileTheCanvasIsBusy) {
  Add(1);
  const auto added = LookOfStack(Stack());
  // Each kind of busy is set alone and cleared again before the next, so each has to hold back the
  // undo by itself.
  const std::function<void(int)> busies[] = {
      [&](int busy) { canvas->autoPaintBusy = busy; },
      [&](int busy) { canvas->viewGestureBusy = busy; },
      [&](int busy) { canvas->SetStrokeActive(busy); }};
  for (size_t i = 0; i < std::size(busies); ++i) {
    busies[i](1);
    // A request that is held back answers 0 just like one that is carried out, so only the look of
    // the stack tells the two apart.
    EXPECT_EQ(Request(CDWKBackbone::kMessageUndo), 0);
    EXPECT_EQ(LookOfStack(Stack()), added) << i;
    busies[i](0);
  }
  // Neither the layer added straight through the stack nor the undos held back have marked the
  // painting as changed, so the 1 further down comes from the step itself.
  EXPECT_EQ(Modified(), 0);
  EXPECT_EQ(Request(CDWKBackbone::kMessageUndo), 0);
  EXPECT_NE(LookOfStack(Stack()), added);
  // The painting counts as changed after the step.
  EXPECT_EQ(Modified(), 1);
  EXPECT_EQ(Request(CDWKBackbone::kMessageRedo), 0);
  EXPECT_EQ(LookOfStack(Stack()), added);
}

// A painting in the main window whose strokes are dragged with the pen.
class StrokeUndoJourneyTest : public BackbonePainterTest {
 protected:
  // The painting rendered whole, lit, over its paper.
  std::vector<PixelARGB> Composite() {
    CImage whole(canvas->GetWidth(), canvas->GetHeight(), 0);
    backbone.GetRenderer()->RenderRegion(&whole, canvas, 1, 0, -1, nullptr, 0);
    std::vector<PixelARGB> pixels;
    CImNav nav(&whole);
    for (int y = 0; y < nav.GetHeight(); ++y)
      pixels.insert(pixels.end(), nav.GetRow(y), nav.GetRow(y) + nav.GetWidth());
    return pixels;
  }
};

// As with the edits, shown[n] is the painting after n strokes, here compared pixel by pixel as
// rendered. The oil brush comes first and the eraser fourth, so the eraser has paint to work on.
TEST_F(StrokeUndoJourneyTest, ThirtyStrokesWithFourToolsAreUndoneAndRedoneOneByOne) {
  NewPainting(400, 300);
  CDWKUndoManager& undo = backbone.GetUndoManager();
  undo.SetLevelSize(150000);
  const int tools[] = {tool_id::kOilBrush, tool_id::kPencil, tool_id::kAirbrush, tool_id::kEraser};
  std::vector<std::vector<PixelARGB>> shown{Composite()};
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, tools[i % 4]), 0);
    // From the fifth stroke on the product passes 24 bits; the top byte is all ones anyway, so
    // only the lower three bytes vary.
    ASSERT_EQ(backbone.SendToBackbone(0xF1000002u, nullptr, 0xFF000000u | (0x3A61F7u * (i + 1))),
              0);
    // Strokes that cross each other and the tile edges at 128 and 256.
    std::vector<tCPointF> cells;
    // The ranges keep each stroke on the 400 by 300 painting: left is at most 209 and the stroke
    // 180 wide, which ends at 389. Top lies in 20..259; odd strokes fall by 40, to 299 at most,
    // and even ones rise by 15, to 5 at least.
    const float top = static_cast<float>(20 + (i * 37) % 240);
    const float left = static_cast<float>(10 + (i * 53) % 200);
    for (float t = 0.0f; t <= 1.0f; t += 0.02f)
      cells.push_back({left + 180.0f * t, top + (i % 2 ? 40.0f : -15.0f) * t});
    DragThrough(cells, 0.5f, 0.9f);
    shown.push_back(Composite());
    ASSERT_NE(shown[i + 1], shown[i]) << "stroke " << i + 1 << " left nothing";
  }
  EXPECT_GE(undo.GetLevelCount(), 3);

  for (int step = 30; step > 0; --step) {
    ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageUndo, nullptr, 0), 0);
    ASSERT_TRUE(Composite() == shown[step - 1]) << "undo of stroke " << step;
  }
  EXPECT_EQ(undo.CanUndo(), 0);
  for (int step = 1; step <= 30; ++step) {
    ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageRedo, nullptr, 0), 0);
    ASSERT_TRUE(Composite() == shown[step]) << "redo of stroke " << step;
  }
  EXPECT_EQ(undo.CanRedo(), 0);
}

// A grain of stripes of the period, dark on light.
std::unique_ptr<CImage8> StripedGrain(int period) {
  auto grain = std::make_unique<CImage8>(64, 64);
  CImNav8 nav(grain.get());
  // With a period of 9, columns 0 to 8 are light, 9 to 17 dark and so on, the same in every row.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) nav.GetRow(y)[x] = (x / period) % 2 ? 0x10 : 0xF0;
  return grain;
}

std::vector<uint8_t> ImageBytes(const CImage8& image) {
  CImNav8 nav(const_cast<CImage8*>(&image));
  std::vector<uint8_t> bytes;
  for (int y = 0; y < nav.GetHeight(); ++y)
    bytes.insert(bytes.end(), nav.GetRow(y), nav.GetRow(y) + nav.GetWidth());
  return bytes;
}

// Each test stroke is undone at once, so the paper change is again the newest step and the next
// undo takes back the grain, not a stroke.
TEST_F(StrokeUndoJourneyTest, APaperChangeUndoneBringsBackTheOldGrain) {
  NewPainting(200, 150);
  ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, tool_id::kPencil), 0);
  auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetLayer(0));
  const auto setGrain = [&](const CImage8* grain) {
    CCanvasInfo paper;
    // The present settings are read first, so that sending them back changes the grain and its
    // depth alone.
    ASSERT_EQ(QueryPaperSettings(backbone, &paper, 0), 0);
    paper.grainImage = const_cast<CImage8*>(grain);
    paper.grainDepth = 1.0f;
    ASSERT_EQ(SendPaperSettings(backbone, &paper, 0), 0);
  };
  // The same stroke each time, its composite taken and the stroke undone.
  const auto strokeAndUndo = [&] {
    std::vector<tCPointF> cells;
    for (float t = 0.0f; t <= 1.0f; t += 0.02f)
      cells.push_back({20.0f + 150.0f * t, 40.0f + 60.0f * t});
    DragThrough(cells, 0.6f, 0.9f);
    std::vector<PixelARGB> shown = Composite();
    // The lambda returns a value, so a gtest ASSERT, which returns nothing, cannot stand here.
    EXPECT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageUndo, nullptr, 0), 0);
    return shown;
  };
  const auto fine = StripedGrain(2);
  const auto coarse = StripedGrain(9);
  setGrain(fine.get());
  const std::vector<PixelARGB> onFine = strokeAndUndo();
  setGrain(coarse.get());
  const std::vector<PixelARGB> onCoarse = strokeAndUndo();
  ASSERT_NE(onCoarse, onFine) << "the grain does not show in the stroke";

  // The fine grain's layer copy is gone; the step brings it back all the
  // same, and forth again.
  ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageUndo, nullptr, 0), 0);
  ASSERT_NE(layer->GetGrainImage(), nullptr);
  // Compared by content, since the layer's image need not be the object the test made.
  EXPECT_EQ(ImageBytes(*layer->GetGrainImage()), ImageBytes(*fine));
  ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageRedo, nullptr, 0), 0);
  ASSERT_NE(layer->GetGrainImage(), nullptr);
  EXPECT_EQ(ImageBytes(*layer->GetGrainImage()), ImageBytes(*coarse));
  ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageUndo, nullptr, 0), 0);
  // The stroke repeated on the restored grain must match the first one exactly, which shows that
  // painting uses that grain and the layer does not merely hold it.
  EXPECT_TRUE(strokeAndUndo() == onFine);
}

}  // namespace
