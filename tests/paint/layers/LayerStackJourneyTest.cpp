// One stack through a run of structural edits, checked whole after each.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/paint/layers/LayerOperationsFixture.h"

namespace {

using Cells = std::map<std::pair<int, int>, uint32_t>;

// Colours of single painted cells, each at its own place.
constexpr uint32_t kA = 0xFF102030u, kB = 0xFF405060u, kC = 0xFF708090u, kD = 0xFFA0B0C0u,
                   kE = 0xFFD0E0F0u, kF = 0xFF112233u, kG = 0xFF445566u;

// FNV-1a over the position and colour of every cell that holds paint.
uint64_t HashCells(const Cells& cells) {
  // Returned unchanged for an empty map, so a group end and an unpainted layer show the same
  // number; the kind in the line still tells them apart.
  uint64_t hash = 1469598103934665603u;
  auto mix = [&](uint32_t value) {
    // Low byte first: 0xFF102030 goes in as 0x30, 0x20, 0x10, 0xFF. The unsigned product wraps at
    // 64 bits, as the hash requires.
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * 1099511628211u;
  };
  // The map is sorted by x and then y, so the order of painting has no effect on the hash.
  for (const auto& [at, colour] : cells) {
    mix(static_cast<uint32_t>(at.first));
    mix(static_cast<uint32_t>(at.second));
    mix(colour);
  }
  return hash;
}

// What is compared of one layer. header is the index of the group header it belongs to, -1 at the
// top level; a nested header has one too, as L5 does in L7.
struct SLayerView {
  int kind;
  std::string name;
  int header;
  Cells cells;
  // Text rather than fields, so a failed comparison prints the layers legibly; the hash shows that
  // cells differ, not which.
  std::string Line() const {
    return std::to_string(kind) + " '" + name + "' in " + std::to_string(header) + " #" +
           std::to_string(HashCells(cells));
  }
};

class LayerStackJourneyTest : public LayerOperationsTest {
 protected:
  // 0 Paper, outer group 1..7 (closed) holding L2, the inner group 3..5
  // with the text L4, and the sticker L6; L8 on top.
  void BuildStack() {
    Build({kPaint, kEnd, kPaint, kEnd, kText, kOpen, kSticker, kClosed, kPaint});
    At(0)->SetName(tCString(u"Paper"));
    Put(0, 0, 0, kA);
    Put(2, 1, 1, kB);
    Put(4, 2, 2, kC);
    Put(6, 3, 3, kD);
    Put(8, 4, 4, kE);
  }
  void Put(int index, int x, int y, uint32_t colour) {
    PutCell(*Paint(index)->GetPaintCellMap(), x, y, {colour, 0, 0, 0});
  }
  // A layer that is no CLayer gives an empty map. Cells that are absent or empty are skipped, so a
  // tile allocated without paint makes no difference.
  Cells CellsOf(CLayerBase* layer) {
    Cells cells;
    auto* paint = dynamic_cast<CLayer*>(layer);
    if (!paint) return cells;
    for (int y = 0; y < paint->GetHeight(); ++y)
      for (int x = 0; x < paint->GetWidth(); ++x)
        if (const CPaintCell* cell = CellAt(*paint->GetPaintCellMap(), x, y); cell && !cell->IsEmpty())
          cells[{x, y}] = cell->colour;
    return cells;
  }
  std::vector<std::string> Expected(const std::vector<SLayerView>& layers) {
    std::vector<std::string> lines;
    for (const SLayerView& layer : layers) lines.push_back(layer.Line());
    return lines;
  }
  std::vector<std::string> Actual() {
    std::vector<std::string> lines;
    for (int i = 0; i < Count(); ++i)
      lines.push_back(SLayerView{At(i)->GetKind(), At(i)->GetName().ToNarrow(),
                                 At(i)->GetGroupHeaderIndex(), CellsOf(At(i))}
                          .Line());
    return lines;
  }
  // A 16 x 16 image with one opaque pixel.
  static CImage* Dot(int x, int y, uint32_t colour) {
    auto* image = new CImage(kSize, kSize);
    CImNav(image).GetRow(y)[x] = colour;
    return image;
  }
};

constexpr const char* kEndName = "</Layer group>";

// Each call takes its indexes from the stack the step before it left, so adding, dropping or
// reordering a step changes the numbers of the ones after it.
TEST_F(LayerStackJourneyTest, AddsMovesDuplicatesImportsAndMergesKeepTheStackWhole) {
  BuildStack();
  Stack().SetAutoName(1);
  const Cells a{{{0, 0}, kA}}, b{{{1, 1}, kB}}, c{{{2, 2}, kC}}, d{{{3, 3}, kD}}, e{{{4, 4}, kE}};

  ASSERT_EQ(Stack().AddLayer(1, 1, kPaint, 9, 0), 0);
  Stack().SetAutoName(0);
  EXPECT_EQ(Actual(), Expected({{kPaint, "Paper", -1, a},
                             {kEnd, kEndName, 7, {}},
                             {kPaint, "L2", 7, b},
                             {kEnd, kEndName, 5, {}},
                             {kText, "L4", 5, c},
                             {kOpen, "L5", 7, {}},
                             {kSticker, "L6", 7, d},
                             {kClosed, "L7", -1, {}},
                             {kPaint, "L8", -1, e},
                             {kPaint, "Layer", -1, {}}}))
      << "a layer added on top";

  // Takes the header at 5, and with it the group 3..5, to above L8. Three entries leave from
  // below, so L8 drops from 8 to 5 and the group fills 6..8, its header at 8.
  SLayerIndexPair move{5, 8};
  Stack().MoveLayer(&move, 1);
  EXPECT_EQ(Actual(), Expected({{kPaint, "Paper", -1, a},
                             {kEnd, kEndName, 4, {}},
                             {kPaint, "L2", 4, b},
                             {kSticker, "L6", 4, d},
                             {kClosed, "L7", -1, {}},
                             {kPaint, "L8", -1, e},
                             {kEnd, kEndName, 8, {}},
                             {kText, "L4", 8, c},
                             {kOpen, "L5", -1, {}},
                             {kPaint, "Layer", -1, {}}}))
      << "the inner group moved out of the outer one";

  // The group 1..4 is copied to 5..8. Whatever lay above rises by four: L8 from 5 to 9, the text
  // group's header from 8 to 12, Layer from 9 to 13.
  SLayerIndexPair duplicate{4, 5};
  Stack().DuplicateLayer(&duplicate, 1);
  const std::vector<SLayerView> duplicated{{kPaint, "Paper", -1, a},
                                           {kEnd, kEndName, 4, {}},
                                           {kPaint, "L2", 4, b},
                                           {kSticker, "L6", 4, d},
                                           {kClosed, "L7", -1, {}},
                                           {kEnd, kEndName, 8, {}},
                                           {kPaint, "L2 1", 8, b},
                                           {kSticker, "L6 1", 8, d},
                                           {kClosed, "L7 Copy", -1, {}},
                                           {kPaint, "L8", -1, e},
                                           {kEnd, kEndName, 12, {}},
                                           {kText, "L4", 12, c},
                                           {kOpen, "L5", -1, {}},
                                           {kPaint, "Layer", -1, {}}};
  EXPECT_EQ(Actual(), Expected(duplicated)) << "the outer group copied above itself";

  // Layer, at 13, has to be current: the import is expected there, and the added image layer
  // directly above it at 14.
  Stack().SetCurrentLayer(13);
  // ImportImage leaves the image to the test, which frees it at the end of the scope; the one
  // passed to AddImageLayer is not held here.
  std::unique_ptr<CImage> dot(Dot(5, 5, kF));
  ASSERT_EQ(Stack().ImportImage(dot.get(), 3, 0), 0);
  ASSERT_EQ(Stack().AddImageLayer(Dot(6, 6, kG)), 0);
  std::vector<SLayerView> imported = duplicated;
  imported[13].cells = {{{5, 5}, kF}};
  imported.push_back({kPaint, "", -1, {{{6, 6}, kG}}});
  EXPECT_EQ(Actual(), Expected(imported)) << "an image imported, another added as a layer";
  EXPECT_EQ(Stack().GetCurrentIndex(), 14);

  // Source first, then target: 14 goes into 13 and vanishes, which leaves both dots in Layer.
  SLayerIndexPair merge{14, 13};
  Stack().MergeLayers(&merge, 1);
  imported.pop_back();
  imported[13].cells = {{{5, 5}, kF}, {{6, 6}, kG}};
  EXPECT_EQ(Actual(), Expected(imported)) << "the image layer merged down";

  // Index 8 is the header of the copied group 5..8. One paint layer at 5 takes its place and the
  // header's name, and three entries fewer bring Layer from 13 to 10.
  Stack().MergeGroup(8, 1);
  EXPECT_EQ(Actual(), Expected({{kPaint, "Paper", -1, a},
                             {kEnd, kEndName, 4, {}},
                             {kPaint, "L2", 4, b},
                             {kSticker, "L6", 4, d},
                             {kClosed, "L7", -1, {}},
                             {kPaint, "L7 Copy", -1, {{{1, 1}, kB}, {{3, 3}, kD}}},
                             {kPaint, "L8", -1, e},
                             {kEnd, kEndName, 9, {}},
                             {kText, "L4", 9, c},
                             {kOpen, "L5", -1, {}},
                             {kPaint, "Layer", -1, {{{5, 5}, kF}, {{6, 6}, kG}}}}))
      << "the copied group merged into one layer";
  EXPECT_EQ(Stack().GetCurrentIndex(), 5);

  // The text leaves its group for the top: with 8 taken out, its header falls to 8 and Layer to 9,
  // so the text ends at 10.
  SLayerIndexPair out{8, 10};
  Stack().MoveLayer(&out, 1);
  SLayerIndexPair text{10, 9};
  Stack().MergeLayers(&text, 1);
  // The group is now just its end at 7 and its header at 8. Merging it still leaves a paint layer
  // at 7, without cells.
  Stack().MergeGroup(8, 1);
  EXPECT_EQ(Actual(), Expected({{kPaint, "Paper", -1, a},
                             {kEnd, kEndName, 4, {}},
                             {kPaint, "L2", 4, b},
                             {kSticker, "L6", 4, d},
                             {kClosed, "L7", -1, {}},
                             {kPaint, "L7 Copy", -1, {{{1, 1}, kB}, {{3, 3}, kD}}},
                             {kPaint, "L8", -1, e},
                             {kPaint, "", -1, {}},
                             {kPaint, "Layer", -1, {{{2, 2}, kC}, {{5, 5}, kF}, {{6, 6}, kG}}}}))
      << "the text merged into the layer below it, its emptied group into an empty layer";

  // All seven colours survive in the bottom layer. (1, 1) and (3, 3) were painted twice, in L2 and
  // L6 and again in L7 Copy, but with the same opaque colour.
  Stack().MergeAllLayers(1);
  EXPECT_EQ(Actual(), Expected({{kPaint, "Paper", -1,
                              {{{0, 0}, kA}, {{1, 1}, kB}, {{2, 2}, kC}, {{3, 3}, kD}, {{4, 4}, kE},
                               {{5, 5}, kF}, {{6, 6}, kG}}}}))
      << "everything flattened";
  // Every step but the import (which has no record of its own) was recorded.
  EXPECT_EQ(RecordKinds(), (std::vector<int>{1, 5, 7, 6, 13, 5, 6, 13, 11}));
}

}  // namespace
