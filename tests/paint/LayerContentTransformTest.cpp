#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/imaging/Region.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerTransformCallback.h"
#include "paint/LayerXFormState.h"
#include "paint/cells/PaintCellNav.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/paint/RecordingBackbone.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

constexpr uint32_t kTransformStarting = 0xFF001099u;
constexpr uint32_t kLayerTransforming = 0xFF001021u;

class RecordingBackdrop : public tCCmdTarget {
 public:
  RecordingBackdrop() { SetBackdropTarget(this); }
  ~RecordingBackdrop() override { SetBackdropTarget(nullptr); }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t, int) override {
    codes.push_back(code);
    return 0;
  }
  std::vector<uint32_t> codes;
};

// A canvas with a view, a renderer's live transform and the overlay. The
// screen area of the layer's content is the content's frame moved by the
// state's offset and grown by its scale, which is all the callback needs to
// tell old from new.
class ViewBackbone : public CLayerBackbone {
 public:
  ViewBackbone() { SetLayerBackbone(this); }
  ~ViewBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return overlay.GetTarget(); }
  void SetTransformShown(int shown, int present) override { overlay.SetShown(shown, present); }
  void EndTransform(tCCmdTarget* target, int present) override {
    overlay.EndTransform(target, present);
  }
  int HasCanvas() override { return 1; }
  int HasCanvasView() override { return view; }
  tCPoint GetCanvasSize() override { return canvas; }
  int IndexOfLayer(const CLayerBase*) override { return 3; }
  SLayerXFormState* GetLiveLayerXForm() override { return &state; }
  int AddLayerScreenRegion(CRegion& region, int index, const SLayerXFormState& s) override {
    EXPECT_EQ(index, 3);
    return region.AddRect(ScreenArea(s));
  }
  int RenderToImage(tCRect& rect, int, int) override {
    rendered.push_back(rect);
    return 0;
  }
  int RedrawRect(const tCRect& rect, int) override {
    redrawn.push_back(rect);
    return 0;
  }
  float GetDisplayScale() override { return 2.0f; }
  int BeginTransform(const XFormRecord* record, XFormCallback callback, tCCmdTarget* target,
                     uint32_t low, uint32_t high) override {
    return overlay.BeginTransform(record, callback, target, low, high);
  }
  void RestartLiveUpdateTimer() override { timerRestarted = true; }

  static tCRect ScreenArea(const SLayerXFormState& s) {
    const int x = static_cast<int>(std::lround(s.offsetX));
    const int y = static_cast<int>(std::lround(s.offsetY));
    return {10 + x, 10 + y, 10 + x + static_cast<int>(20 * s.scaleX),
            10 + y + static_cast<int>(20 * s.scaleY)};
  }
  // The overlay reporting an event with its current record.
  int Report(XFormRecord record, int type) {
    return overlay.GetCallback()(overlay.GetTarget(), overlay.GetUserLow(), overlay.GetUserHigh(),
                                 &record, type);
  }

  int view = 1;
  tCPoint canvas{200, 100};
  SLayerXFormState state;
  CXFormOverlayManager overlay;
  std::vector<tCRect> rendered;
  std::vector<tCRect> redrawn;
  bool timerRestarted = false;
};

void PaintRect(CLayer& layer, const tCRect& rect) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      PutCell(*layer.GetPaintCellMap(), x, y, CPaintCell{0xFF336699u, 0, 0, 0});
    }
  }
}

// The layer at the canvas's size painted over the rect, its transform
// begun and reported: the overlay's first record.
XFormRecord BeginOnPaint(ViewBackbone& backbone, CLayer& layer, const tCRect& painted) {
  layer.Resize(200, 100);
  PaintRect(layer, painted);
  EXPECT_EQ(layer.BeginContentTransform(), 0);
  const XFormRecord record = backbone.overlay.GetInitialRecord();
  backbone.Report(record, 0);
  return record;
}

// A cell as one number, a missing one as the empty cell.
uint64_t Bits(const CPaintCell* cell) {
  return cell ? uint64_t{cell->GetSecondWord()} << 32 | cell->colour : 0;
}

TEST(LayerContentTransform, StartsOnlyOnPaintThatAViewShows) {
  RecordingBackdrop backdrop;
  ViewBackbone backbone;
  CLayer layer;
  layer.Resize(200, 100);
  EXPECT_EQ(layer.BeginContentTransform(), 0);
  EXPECT_EQ(backbone.overlay.GetTarget(), nullptr);
  PaintRect(layer, {5, 5, 6, 6});
  backbone.view = 0;
  EXPECT_EQ(layer.BeginContentTransform(), 0);
  EXPECT_EQ(backbone.overlay.GetTarget(), nullptr);
  EXPECT_TRUE(backdrop.codes.empty());
  // One cell of paint is enough, framed whole.
  backbone.view = 1;
  backbone.state.offsetX = 4.0f;
  EXPECT_EQ(layer.BeginContentTransform(), 0);
  EXPECT_EQ(backbone.overlay.GetTarget(), &layer);
  EXPECT_EQ(backbone.overlay.GetUserLow(), 3u);
  const XFormRecord& record = backbone.overlay.GetInitialRecord();
  EXPECT_EQ(record.flags, 47u);
  EXPECT_EQ(record.bounds, tCRectF(5, 5, 6, 6));
  EXPECT_EQ(record.offset, tCPointF(4.0f, 0.0f));
  // The layer makes way for the overlay, which then asks for the paint
  // colour of its frame and announces the transform.
  EXPECT_EQ(backdrop.codes,
            (std::vector<uint32_t>{kTransformStarting, CXFormOverlayManager::kQueryCurrentColour,
                                   CXFormOverlayManager::kMessageTransformBegins}));
}

TEST(LayerContentTransform, ContentWiderThanTheCanvasIsFramedAtTheCanvasWidthAroundItsCentre) {
  ViewBackbone backbone;
  CLayer layer;
  layer.Resize(300, 100);
  PaintRect(layer, {0, 40, 300, 60});
  ASSERT_EQ(layer.BeginContentTransform(), 0);
  // The layer lies centred on the canvas, 50 cells out on either side.
  EXPECT_EQ(backbone.overlay.GetInitialRecord().bounds, tCRectF(0, 40, 200, 60));
}

TEST(LayerContentTransform, AnnouncesTheFirstChangeOnceAndTheEndWithItsOutcome) {
  RecordingBackbone messages;
  ViewBackbone backbone;
  CLayer layer;
  layer.Resize(200, 100);
  PaintRect(layer, {10, 10, 30, 30});
  ASSERT_EQ(layer.BeginContentTransform(), 0);
  const XFormRecord record = backbone.overlay.GetInitialRecord();
  backbone.Report(record, 0);
  backbone.Report(record, 1);
  backbone.Report(record, 1);
  backbone.Report(record, 0);
  backbone.Report(record, 1);
  backbone.Report(record, 10);
  backbone.Report(record, 11);
  using M = RecordingBackbone::Message;
  EXPECT_EQ(messages.messages, (std::vector<M>{{kLayerTransforming, 1, 1},
                                               {kLayerTransforming, 1, 1},
                                               {kLayerTransforming, 0, 1},
                                               {kLayerTransforming, 1, 1}}));
  // Nothing changed: nothing was redrawn.
  EXPECT_TRUE(backbone.redrawn.empty());
}

// A frame whose turn was applied elsewhere (a replayed transform) ends,
// and is then hidden, without showing the turn again, which would make it
// live and apply it a second time; one whose live state another layer has
// taken ends nothing.
TEST(LayerContentTransform, AFrameWhoseTransformWasAppliedElsewhereEndsWithoutApplyingAgain) {
  struct SCase {
    const char* name;
    int liveLayer;
    std::vector<RecordingBackbone::Message> messages;
  };
  const std::vector<SCase> cases = {
      {"applied", SLayerXFormState::kNoLayer, {{kLayerTransforming, 1, 1}}},
      {"another layer's", 5, {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingBackbone messages;
    ViewBackbone backbone;
    CLayer layer;
    XFormRecord record = BeginOnPaint(backbone, layer, {30, 20, 50, 40});
    record.rotation = 0.25f;
    ASSERT_EQ(backbone.Report(record, 3), 0);
    ASSERT_FALSE(backbone.redrawn.empty());
    backbone.redrawn.clear();
    backbone.state.Reset();
    backbone.state.targetLayer = c.liveLayer;
    backbone.Report(record, 11);
    // The frame hidden as its layer goes, after the end.
    backbone.Report(record, 7);
    backbone.Report(record, 1);
    EXPECT_TRUE(backbone.redrawn.empty());
    EXPECT_EQ(backbone.state.targetLayer, c.liveLayer);
    EXPECT_EQ(backbone.state.angle, 0.0f);
    EXPECT_EQ(messages.messages, c.messages);
  }
}

TEST(LayerContentTransform, AMoveAloneGivesTheRendererTheOverlaysOffset) {
  ViewBackbone backbone;
  CLayer layer;
  XFormRecord record = BeginOnPaint(backbone, layer, {30, 20, 50, 40});
  record.offset = {7.0f, -3.0f};
  ASSERT_EQ(backbone.Report(record, 2), 0);
  EXPECT_EQ(backbone.state.GetOffset(), tCPointF(7.0f, -3.0f));
  EXPECT_EQ(backbone.state.angle, 0.0f);
  EXPECT_TRUE(backbone.timerRestarted);
}

// The user turns the paint a quarter and scales it by 1.5: the renderer
// shows it so, the window is redrawn exactly where the paint was and now
// is, and baking the transform gives the cells the kernel gives.
TEST(LayerContentTransform, ALiveTransformRedrawsOldAndNewAreasAndBakesOnce) {
  ViewBackbone backbone;
  CLayer layer;
  layer.Resize(200, 100);
  for (int y = 30; y < 70; ++y) {
    for (int x = 80; x < 120; ++x) {
      if ((x - 100) * (x - 100) + (y - 50) * (y - 50) <= 400) {
        PutCell(*layer.GetPaintCellMap(), x, y, CPaintCell{0xFFCC4411u, 300, 1, 9});
      }
    }
  }
  ASSERT_EQ(layer.BeginContentTransform(), 0);
  ASSERT_EQ(backbone.overlay.GetTarget(), &layer);
  XFormRecord record = backbone.overlay.GetInitialRecord();
  backbone.Report(record, 0);
  const SLayerXFormState before = backbone.state;
  record.rotation = 0.25f;
  record.scaleX = record.scaleY = 1.5f;
  record.offset = {6.0f, 2.0f};
  ASSERT_EQ(backbone.Report(record, 2), 0);
  EXPECT_EQ(backbone.state.angle, -0.25f);
  EXPECT_EQ(backbone.state.scaleX, 1.5f);
  // The disc's centre is the canvas centre: turning and scaling about
  // either is the same, so only the overlay's offset remains.
  EXPECT_NEAR(backbone.state.offsetX, 6.0f, 1e-4);
  EXPECT_NEAR(backbone.state.offsetY, 2.0f, 1e-4);

  CRegion expected;
  expected.AddRect(ViewBackbone::ScreenArea(before));
  expected.AddRect(ViewBackbone::ScreenArea(backbone.state));
  std::vector<tCRect> rendered, redrawn;
  for (int i = 0; i < expected.GetRectList().GetCount(); ++i) {
    rendered.push_back(expected.GetRectList()[i]);
    redrawn.push_back(expected.GetRectList()[i].Scaled(2.0f));
  }
  EXPECT_EQ(backbone.rendered, rendered);
  EXPECT_EQ(backbone.redrawn, redrawn);

  CPaintCellMap expectedCells(200, 100);
  {
    CPaintCellMap copy;
    ASSERT_EQ(copy.CopyFrom(layer.GetPaintCellMap()), 0);
    CPaintCellNav to(&expectedCells);
    CPaintCellNav from(&copy);
    ASSERT_EQ(to.TransformFrom(from, backbone.state, nullptr), 0);
  }
  ASSERT_EQ(layer.TransformPaint(backbone.state, 200, 100, 0), 0);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const CPaintCell* got = CellAt(*layer.GetPaintCellMap(), x, y);
      const CPaintCell* want = CellAt(expectedCells, x, y);
      ASSERT_EQ(Bits(got), Bits(want)) << x << ", " << y;
    }
  }
}

}  // namespace
