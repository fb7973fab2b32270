// The layer paper pane over a backbone that keeps the papers of a few
// layers and of the canvas: which layer it edits, what it shows for a
// layer with and without a grain, what OK and Cancel write, the dials'
// ranges, and whose grain reply it takes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/library/ResourceCollection.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/widgets/CoWidget.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "paint/CanvasInfo.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/Control.h"
#include "ui/manager/PaneFactory.h"
#include "ui/kit/Button.h"
#include "ui/panes/CanvasPresetSource.h"
#include "ui/panes/LayerCanvasPane.h"

namespace {

using Pane = CTN3LayerCanvasPane;

tCString Text(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}

std::unique_ptr<CImage8> Grain(int width, uint8_t value) {
  auto grain = std::make_unique<CImage8>(width, width);
  uint8_t* pixels = nullptr;
  if (grain->LockAllPixels(&pixels) || !pixels) return grain;
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < width; ++x)
      pixels[y * grain->GetRowBytes() + x] = static_cast<uint8_t>((x + y) % 2 ? value : 0);
  grain->UnlockAllPixels();
  return grain;
}

// Papers of the layers and of the canvas, as the layer stack answers
// 0xFF001006; every write is kept.
class PaperBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    switch (code) {
      case Pane::kQueryCurrentLayer:
        *PointerOf<int32_t>(payload) = current;
        return 0;
      case Pane::kQueryLayerCount:
        *PointerOf<int32_t>(payload) = static_cast<int32_t>(layers.size());
        return 0;
      case Pane::kMessagePaperSettings: {
        auto* info = reinterpret_cast<CCanvasInfo*>(sender);
        CCanvasInfo* kept = payload == -1 ? &canvas
                            : payload >= 0 && payload < static_cast<int64_t>(layers.size())
                                ? &layers[static_cast<size_t>(payload)]
                                : nullptr;
        if (!kept || !info) return 6;
        if (!set) {
          *info = *kept;
          return 0;
        }
        writes.push_back({static_cast<int>(payload), *info, info->grainImage != nullptr});
        *kept = *info;
        kept->grainImage = nullptr;
        return 0;
      }
      default:
        return 0;
    }
  }
  struct SWrite {
    int layer;
    CCanvasInfo paper;
    bool withGrain;
  };
  std::vector<CCanvasInfo> layers{3};
  CCanvasInfo canvas;
  int current = 0;
  std::vector<SWrite> writes;
};

class LayerCanvasPaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&backbone);
  }
  void TearDown() override {
    if (Pane* open = Find()) manager.ReleasePane(open);
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
  }
  Pane* Find() { return dynamic_cast<Pane*>(manager.FindPane(Pane::kPaneId, nullptr, 0, nullptr)); }
  // As "Edit Paper Settings" issues it.
  Pane& OpenFor(int layer) {
    EXPECT_EQ(manager.ExecuteCommand(0xB2DFA14Bu, CommandParameter::Integer(layer), &manager), 0);
    Pane* pane = Find();
    EXPECT_NE(pane, nullptr);
    EXPECT_TRUE(pane && pane->IsShown());
    return *pane;
  }
  float Toggle(Pane& pane) {
    float value = -1.0f;
    pane.FindControl(Pane::kCanvasPaperToggleId)
        ->OnMessage(Pane::kMessageSetValue, &pane, PayloadOf(&value), 0);
    return value;
  }
  void Turn(Pane& pane, int id, float value) {
    pane.OnMessage(Pane::kMessageValueChosen, pane.FindControl(id), PayloadOf(&value), 1);
  }
  int Opacity(Pane& pane, int id) { return pane.FindControl(id)->GetWidget()->GetOpacity(); }
  int CoverShown(Pane& pane) {
    return pane.GetBody()->FindChildById(Pane::kCoverId)->IsVisible();
  }

  CTN3PaneClassRegistration registration{Pane::kPaneId, ConstructPane<Pane>};
  PaperBackbone backbone;
  std::unique_ptr<CImage8> lowGrain = Grain(8, 200);
  std::unique_ptr<CImage8> canvasGrain = Grain(4, 90);
};

TEST_F(LayerCanvasPaneTest, AnIndexBeyondTheLayersEditsTheLastAndTheCurrentStandsForNone) {
  const struct {
    int asked;
    int current;
    int edited;
  } cases[] = {{7, 0, 2}, {1, 0, 1}, {-1, 2, 2}, {0, 2, 0}};
  for (const auto& c : cases) {
    backbone.current = c.current;
    Pane& pane = OpenFor(c.asked);
    EXPECT_EQ(pane.GetLayerIndex(), c.edited) << c.asked;
    pane.Accept(Pane::kCancelId);
  }
  EXPECT_TRUE(backbone.writes.empty());
}

// A layer without a grain uses the canvas's paper: the toggle is on, the
// settings dimmed under the cover; switching to its own paper takes the
// grain of the lowest layer below with one, or else the canvas's.
TEST_F(LayerCanvasPaneTest, CanvasPaperShowsDimmedAndOwnPaperFindsTheGrainBelow) {
  backbone.canvas.grainImage = canvasGrain.get();
  for (const bool layerBelowHasGrain : {true, false}) {
    backbone.layers[0].grainImage = layerBelowHasGrain ? lowGrain.get() : nullptr;
    Pane& pane = OpenFor(2);
    EXPECT_EQ(pane.HasOwnPaper(), 0);
    EXPECT_EQ(Toggle(pane), 1.0f);
    for (int id : {Pane::kPaperButtonId, Pane::kDepthDialId, Pane::kScaleDialId, Pane::kPreviewId})
      EXPECT_EQ(Opacity(pane, id), Pane::kDimmedOpacity) << id;
    EXPECT_TRUE(CoverShown(pane));

    Turn(pane, Pane::kCanvasPaperToggleId, 0.0f);
    EXPECT_EQ(pane.HasOwnPaper(), 1);
    EXPECT_EQ(Toggle(pane), 0.0f);
    EXPECT_EQ(Opacity(pane, Pane::kDepthDialId), 255);
    EXPECT_FALSE(CoverShown(pane));
    ASSERT_NE(pane.GetPaperImage(), nullptr);
    EXPECT_EQ(pane.GetPaperImage()->GetWidth(), layerBelowHasGrain ? 8 : 4);
    pane.Accept(Pane::kCancelId);
  }
  EXPECT_TRUE(backbone.writes.empty());
}

// OK with the canvas paper writes the layer's own values back without a
// grain; OK with its own paper writes the dials' values (kept in range)
// with the grain; a layer gone meanwhile gets nothing.
TEST_F(LayerCanvasPaneTest, OkWritesTheLayersPaperAndNothingForALayerGone) {
  backbone.layers[1].grainImage = lowGrain.get();
  backbone.layers[1].grainScale = 0.25f;
  backbone.layers[1].grainDepth = 0.75f;
  Pane& pane = OpenFor(1);
  EXPECT_EQ(pane.HasOwnPaper(), 1);
  EXPECT_EQ(pane.GetScale(), 0.25f);
  Turn(pane, Pane::kCanvasPaperToggleId, 1.0f);
  pane.Accept(Pane::kOkId);
  ASSERT_EQ(backbone.writes.size(), 1u);
  EXPECT_EQ(backbone.writes[0].layer, 1);
  EXPECT_FALSE(backbone.writes[0].withGrain);
  EXPECT_EQ(backbone.writes[0].paper.grainScale, 0.25f);
  EXPECT_EQ(backbone.writes[0].paper.grainDepth, 0.75f);

  const struct {
    float turned;
    int dial;
    float scale;
    float depth;
  } turns[] = {{3.0f, Pane::kScaleDialId, 1.0f, 0.75f},
               {-0.5f, Pane::kScaleDialId, 0.0f, 0.75f},
               {NAN, Pane::kDepthDialId, 0.25f, 0.75f},
               {INFINITY, Pane::kScaleDialId, 0.25f, 0.75f},
               {-2.0f, Pane::kDepthDialId, 0.25f, -1.0f},
               {0.6f, Pane::kDepthDialId, 0.25f, 0.6f}};
  backbone.layers[1].grainImage = lowGrain.get();
  for (const auto& turn : turns) {
    backbone.writes.clear();
    Pane& again = OpenFor(1);
    Turn(again, turn.dial, turn.turned);
    again.Accept(Pane::kOkId);
    ASSERT_EQ(backbone.writes.size(), 1u) << turn.turned;
    EXPECT_TRUE(backbone.writes[0].withGrain);
    EXPECT_EQ(backbone.writes[0].paper.grainScale, turn.scale) << turn.turned;
    EXPECT_EQ(backbone.writes[0].paper.grainDepth, turn.depth) << turn.turned;
    backbone.layers[1].grainImage = lowGrain.get();
    backbone.layers[1].grainScale = 0.25f;
    backbone.layers[1].grainDepth = 0.75f;
  }

  backbone.writes.clear();
  Pane& last = OpenFor(2);
  backbone.layers.resize(2);
  last.Accept(Pane::kOkId);
  EXPECT_TRUE(backbone.writes.empty());
}

// Only the paper grain pane's reply brings a grain; the grain button says
// the grain pane is missing while the program has none.
TEST_F(LayerCanvasPaneTest, OnlyTheGrainPanesReplyBringsAGrain) {
  const std::string path = scratch.Path("grain.png");
  {
    tCFRef file(Text(path));
    tCFile out;
    ASSERT_EQ(out.Open(&file, kFileReadWrite), 0);
    ASSERT_EQ(SaveImageToStream(&out, Grain(16, 255).get(), tCString(u"PNG"), ImageSaveOptions()), 0);
  }
  tCFRef grainFile(Text(path));
  Pane& pane = OpenFor(0);
  Turn(pane, Pane::kCanvasPaperToggleId, 0.0f);
  ASSERT_EQ(pane.GetPaperImage(), nullptr);
  CTN3Pane other(124400);
  pane.OnMessage(Pane::kMessageItemPicked, &other, PayloadOf(&grainFile), 1);
  EXPECT_EQ(pane.GetPaperImage(), nullptr);
  CTN3Pane grains(Pane::kGrainPaneId);
  pane.OnMessage(Pane::kMessageItemPicked, &grains, PayloadOf(&grainFile), 1);
  ASSERT_NE(pane.GetPaperImage(), nullptr);
  EXPECT_EQ(pane.GetPaperImage()->GetWidth(), 16);

  // A program without the grain pane says so and opens nothing.
  const PaneConstructor grainPane = FindPaneConstructor(Pane::kGrainPaneId);
  UnregisterPaneClass(Pane::kGrainPaneId);
  pane.OnMessage(0xFF001034u, pane.FindControl(Pane::kPaperButtonId), 0, 1);
  EXPECT_EQ(manager.FindPane(Pane::kGrainPaneId, nullptr, 0, nullptr), nullptr);
  if (grainPane) RegisterPaneClass(Pane::kGrainPaneId, grainPane);
  pane.Accept(Pane::kOkId);
  ASSERT_EQ(backbone.writes.size(), 1u);
  EXPECT_TRUE(backbone.writes[0].withGrain);
}

int AnyFile(tCFile*, CTN3ResourceCategory*) { return 1; }

// Presets as files of two numbers, Scale and Depth, in folders of the
// test's own.
class PresetFiles : public CTN3CanvasPresetSource {
 public:
  CTN3ResourceCollection* GetPresetCollection() override { return library; }
  int ReadPreset(const tCFRef& file, CCanvasInfo* info, CImage8*) override {
    std::ifstream in(file.GetPath().ToNarrow());
    return in >> info->grainScale >> info->grainDepth ? 0 : 17;
  }
  CTN3ResourceCollection* library = nullptr;
};

// A preset takes the layer to its own paper with the preset's values,
// shows only its own cell chosen and joins the recent items; Cancel then
// leaves the layer as it was.
TEST_F(LayerCanvasPaneTest, APresetBecomesTheLayersOwnPaperUntilCancelled) {
  namespace fs = std::filesystem;
  const fs::path builtIn = scratch.Path("presets/builtin");
  const fs::path user = scratch.Path("presets/user");
  fs::create_directories(builtIn);
  fs::create_directories(user / "Papers");
  std::ofstream(user / "Papers/coarse.txt") << "0.9 0.8";
  std::ofstream(user / "Papers/fine.txt") << "0.1 0.2";
  CTN3ResourceCollection library;
  library.SetRootIsCategory(0);
  library.SetFileFilter(AnyFile);
  tCFolderRef builtInRoot(Text(builtIn.string() + "/"));
  tCFolderRef userRoot(Text(user.string() + "/"));
  ASSERT_EQ(library.Init(5, &manager, &builtInRoot, &userRoot, 0, -1), 0);
  PresetFiles presets;
  presets.library = &library;
  SetCanvasPresetSource(&presets);

  Pane& pane = OpenFor(0);
  ASSERT_EQ(pane.HasOwnPaper(), 0);
  CTN3ResourceCategory* papers = library.FindCategoryByName(Text("Papers"));
  ASSERT_NE(papers, nullptr);
  ASSERT_EQ(pane.SelectCategory(papers->GetSerial(), 0), 0);
  ASSERT_EQ(pane.GetItemButtons().size(), 2u);
  const int chosen = pane.GetItemReference(0)->GetName().ToNarrow() == "fine" ? 0 : 1;
  pane.OnMessage(0xFF001034u, pane.GetItemButtons()[chosen].get(), 0, 1);
  EXPECT_EQ(pane.HasOwnPaper(), 1);
  EXPECT_EQ(Toggle(pane), 0.0f);
  EXPECT_FLOAT_EQ(pane.GetScale(), 0.1f);
  EXPECT_FLOAT_EQ(pane.GetDepth(), 0.2f);
  for (int i = 0; i < 2; ++i) {
    auto* cell = dynamic_cast<CCoWidget*>(pane.GetItemButtons()[i]->GetWidget());
    EXPECT_EQ(cell->GetColour() != 0xFFFFFFFFu, i == chosen) << i;
  }
  ASSERT_EQ(pane.SelectCategory(Pane::kRecentCategory, 0), 0);
  ASSERT_EQ(pane.GetItemReferenceCount(), 1);
  EXPECT_EQ(pane.GetItemReference(0)->GetName().ToNarrow(), "fine");

  const CCanvasInfo before = backbone.layers[0];
  pane.Accept(Pane::kCancelId);
  EXPECT_TRUE(backbone.writes.empty());
  EXPECT_EQ(backbone.layers[0].grainScale, before.grainScale);
  SetCanvasPresetSource(nullptr);
}

}  // namespace
