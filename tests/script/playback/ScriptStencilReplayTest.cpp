// The stencil and tracing events played against the real stencil manager
// over a canvas, and a recording of them played on a larger painting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/tracing/TracingManager.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "tests/content/stencils/ManagerTesting.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "ui/manager/UIManager.h"

namespace {

// Canvases made while it lives get a tracing manager.
struct WithTracing {
  WithTracing() { RegisterTracingManagerCreator(); }
  // Clears the creator that the constructor registered, so a canvas made by a later test gets no
  // tracing manager through it.
  ~WithTracing() { SetCanvasTracingCreator(nullptr); }
};

class EdgeImageHost : public ScriptHostDouble {
 public:
  // Answers 0, which the tests here take as success, without making an image.
  int EnsureOffscreenImage(int, int) override { return 0; }
};

// A 400 x 300 painting with a circle stencil and a ruler on it.
class ScriptStencilReplayTest : private WithTracing, public StencilManagerTest {
 protected:
  // Bases are built in the order they are listed, so WithTracing registers its creator before
  // StencilManagerTest and the canvas it brings exist. The other order would leave
  // canvas.GetTracing() without a manager for the tracing test. On the way out the creator is
  // cleared last.
  ScriptStencilReplayTest() : StencilManagerTest(400, 300) {}

  // The script manager is handed nothing but its host. It can reach the stencils only through the
  // global UI manager, and the canvas only through the backbone's answer, so both are put in place
  // before any event is replayed.
  void SetUp() override {
    StencilManagerTest::SetUp();
    SetUIManager(&ui);
    ui.SetFrisketManager(&manager);
    script.SetHost(&host);
    // The payload of a canvas query is the address of a CCanvas pointer, which the answer fills
    // in. Other messages get a plain 0 and their payload is left alone.
    backbone.answer = [this](uint32_t code, tCCmdTarget*, int64_t payload, int) {
      if (code == CScriptManager::kQueryCanvas) *PointerOf<CCanvas*>(payload) = &canvas;
      return 0;
    };
    // Canvas positions count from the middle of the painting: the circle added at (150, 150) on
    // 400 x 300 reads back as (-50, 0), the value the tests below use for a circle that has not
    // moved.
    circle = Add(nullptr, CFrisketWidget::kShapeCircle, CFrisketWidget::kModeStencil, {150, 150});
    ruler = Add(nullptr, CFrisketWidget::kShapeRuler, CFrisketWidget::kModeRuler, {250, 100});
    ASSERT_TRUE(circle && ruler);
    // Adding the two stencils may send messages of its own. They are dropped here so that a test
    // counts only what its replayed events send.
    backbone.messages.clear();
  }
  void TearDown() override {
    // Both links are cut while ui still exists, so that the global pointer does not outlive this
    // fixture.
    ui.SetFrisketManager(nullptr);
    SetUIManager(nullptr);
  }

  static tCString Line(const std::u16string& text) { return tCString(text.c_str()); }
  std::u16string Id(const CFrisketWidget* stencil) const {
    return std::u16string(Wide(std::to_string(stencil->GetStencilId())).View());
  }
  // An id 100 past the ruler's, meant to belong to neither stencil.
  std::u16string Unknown() const {
    return std::u16string(Wide(std::to_string(ruler->GetStencilId() + 100)).View());
  }

  CTN3UIManager ui;
  CScriptManager script;
  EdgeImageHost host;
  CFrisketWidget* circle = nullptr;
  CFrisketWidget* ruler = nullptr;
};

TEST_F(ScriptStencilReplayTest, AStencilIsShownAndHiddenByItsIdOnly) {
  ASSERT_EQ(script.ReplayShowFrisket(Line(u"ShowFrisket\tIdx: " + Id(circle) + u"\tVisible: NO")),
            0);
  EXPECT_FALSE(circle->IsVisible());
  EXPECT_TRUE(ruler->IsVisible());
  // Messages add up over the whole test, so the count is taken before the second event is played.
  EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageWillChange), 1);
  ASSERT_EQ(script.ReplayShowFrisket(Line(u"ShowFrisket\tIdx: " + Id(circle) + u"\tVisible: YES")),
            0);
  EXPECT_TRUE(circle->IsVisible());
}

// The placement values as a FrisketXForm of the recorder carries them,
// played at two playback scales: positions, scales and pins follow it, the
// ruler's length does not.
TEST_F(ScriptStencilReplayTest, ATransformIsAppliedByIdAndScaledToThePainting) {
  struct Case {
    float playback;
    tCPointF location;
    float scale;
    tCPointF pin;
  };
  // The same line is played in both rounds, and the second starts from the first one's result. The
  // expected x is -30 * 2 = -60 and not -90, so an event sets the placement outright and does not
  // add to it.
  for (const Case& c : {Case{1.0f, {-30, 20.5f}, 1.5f, {4, -2}},
                        Case{2.0f, {-60, 41}, 3.0f, {8, -4}}}) {
    SCOPED_TRACE(c.playback);
    script.SetPlaybackScale({c.playback, c.playback});
    ASSERT_EQ(script.ReplayFrisketXForm(Line(
                  u"FrisketXForm\tIdx: " + Id(ruler) + u"\tMode: 2 (Guide)\tLoc: (-30, 20.5)"
                  u"\tScale: 1.5\tRot: 1.25\tAspect: 2\tMirH: YES\tMirV: NO\tInvert: YES"
                  u"\tLen: 300\tUnitA: 1\tUnitB: 2\tPin: (4, -2)")),
              0);
    EXPECT_EQ(ruler->mode, CFrisketWidget::kModeGuide);
    EXPECT_EQ(ruler->GetCanvasPosition(), c.location);
    EXPECT_FLOAT_EQ(ruler->scale, c.scale);
    // Rotation is counted in turns and whole turns are dropped: 1.25 becomes 0.25.
    EXPECT_FLOAT_EQ(ruler->rotation, 0.25f);
    EXPECT_FLOAT_EQ(ruler->aspect, 2.0f);
    EXPECT_EQ(ruler->flipHorizontal, 1);
    EXPECT_EQ(ruler->invert, 1);
    EXPECT_FLOAT_EQ(ruler->rulerLength, 300.0f);
    EXPECT_EQ(ruler->rulerUnitA, 1);
    EXPECT_EQ(ruler->rulerUnitB, 2);
    EXPECT_EQ(ruler->GetPinOffset(), c.pin);
    // The circle keeps the place it was added at, which shows that the Idx picked the ruler alone.
    EXPECT_EQ(circle->GetCanvasPosition(), (tCPointF{-50, 0}));
  }
}

TEST_F(ScriptStencilReplayTest, OnlyIdxGivesTheDefaults) {
  ASSERT_EQ(script.ReplayFrisketXForm(Line(u"FrisketXForm\tIdx: " + Id(circle))), 0);
  EXPECT_EQ(circle->mode, CFrisketWidget::kModeStencil);
  // Missing fields take fixed defaults rather than the stencil's present values: the circle stood
  // at (-50, 0) and is moved to the middle.
  EXPECT_EQ(circle->GetCanvasPosition(), (tCPointF{0, 0}));
  EXPECT_FLOAT_EQ(circle->scale, 1.0f);
  EXPECT_FLOAT_EQ(circle->aspect, 1.0f);
  EXPECT_FLOAT_EQ(circle->rulerLength, 200.0f);
  EXPECT_EQ(circle->GetPinOffset(), (tCPointF{0, 0}));
}

// Nothing is applied to any stencil when the event names none, or when its
// values cannot be used.
TEST_F(ScriptStencilReplayTest, AnUnknownIdOrUnusableValuesChangeNothing) {
  struct Case {
    std::u16string line;
    int result;
  };
  // An id that no stencil has is passed over with 0, as is a ShowFrisket without Visible or a
  // DeleteFrisket without Idx. A FrisketXForm without Idx is an error, and so are a mode of 7 and
  // a coordinate of 1e39, which is past the largest float, about 3.4e38.
  const std::vector<Case> cases{
      {u"ShowFrisket\tIdx: " + Unknown() + u"\tVisible: NO", 0},
      {u"ShowFrisket\tIdx: " + Id(circle), 0},
      {u"FrisketXForm\tIdx: " + Unknown() + u"\tLoc: (5, 5)", 0},
      {u"FrisketXForm\tLoc: (5, 5)", kResultBadParameter},
      {u"FrisketXForm\tIdx: " + Id(circle) + u"\tLoc: (1e39, 5)", kResultBadParameter},
      {u"FrisketXForm\tIdx: " + Id(circle) + u"\tMode: 7", kResultBadParameter},
      {u"DeleteFrisket\tIdx: " + Unknown(), 0},
      {u"DeleteFrisket", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    const tCString text = Line(c.line);
    // The event's first word picks the replay method; whatever is neither Show nor Delete goes to
    // ReplayFrisketXForm.
    const int result = c.line.rfind(u"Show", 0) == 0     ? script.ReplayShowFrisket(text)
                       : c.line.rfind(u"Delete", 0) == 0 ? script.ReplayDeleteFrisket(text)
                                                         : script.ReplayFrisketXForm(text);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_TRUE(circle->IsVisible());
    EXPECT_EQ(circle->GetCanvasPosition(), (tCPointF{-50, 0}));
    // The messages are not cleared between cases, so one change sent by any line fails this check
    // for that case and those after it.
    EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageWillChange), 0);
  }
}

// A stencil sent far off the painting and made huge there is placed
// where the event says, its frame kept within reach of the view rather
// than its sides wrapping when rounded to pixels.
TEST_F(ScriptStencilReplayTest, AStencilSentFarOffAndMadeHugeKeepsAFrameInReach) {
  // 2e9 still fits a 32-bit int but leaves only about 147 million up to its end. At a scale of
  // 1e6, a side 148 units from the centre would already pass it.
  for (const std::u16string far : {u"(2e9, 2e9)", u"(-2e9, -2e9)", u"(2e9, -2e9)"}) {
    SCOPED_TRACE(std::string(far.begin(), far.end()));
    ASSERT_EQ(script.ReplayFrisketXForm(
                  Line(u"FrisketXForm\tIdx: " + Id(circle) + u"\tLoc: " + far + u"\tScale: 1e6")),
              0);
    // The position itself is not limited, only the frame is. 2e9 is exact as a float, so plain
    // equality holds.
    EXPECT_EQ(std::fabs(circle->GetCanvasPosition().x), 2e9f);
    EXPECT_FLOAT_EQ(circle->scale, 1e6f);
    const tCRect frame = circle->GetFrame();
    // A side that wrapped would change sign and put left beyond right, or top beyond bottom.
    EXPECT_LT(frame.left, frame.right);
    EXPECT_LT(frame.top, frame.bottom);
  }
}

TEST_F(ScriptStencilReplayTest, DeletingByIdRemovesThatOneAndMinusOneAll) {
  const uint32_t rulerId = ruler->GetStencilId();
  ASSERT_EQ(script.ReplayDeleteFrisket(Line(u"DeleteFrisket\tIdx: " + Id(circle))), 0);
  ASSERT_EQ(manager.GetCount(), 1);
  // With the circle gone the ruler moves up to index 0. Its id was read before the delete, so the
  // check does not go through the old pointer.
  EXPECT_EQ(manager.GetAt(0)->GetStencilId(), rulerId);
  ASSERT_EQ(script.ReplayDeleteFrisket(Line(u"DeleteFrisket\tIdx: -1")), 0);
  EXPECT_EQ(manager.GetCount(), 0);
}

TEST_F(ScriptStencilReplayTest, TheTracingImageTakesTheMeanScaleAndItsOffset) {
  auto* tracing = dynamic_cast<CTracingManager*>(canvas.GetTracing());
  ASSERT_NE(tracing, nullptr);
  struct Case {
    std::u16string line;
    float playback;
    float scale;
    tCPoint offset;
  };
  // The two scales are averaged and then multiplied by the playback scale: (1 + 2) / 2 = 1.5, and
  // 3 at playback 2. A mean of 900 at playback 2 would be 1800 and is held at 1000. The bare event
  // puts scale and offset back to 1 and (0, 0).
  const std::vector<Case> cases{
      {u"TracingXForm\tScale: (1, 2)\tOff: (10, -5)", 1.0f, 1.5f, {10, -5}},
      {u"TracingXForm\tScale: (1, 2)\tOff: (10, -5)", 2.0f, 3.0f, {20, -10}},
      {u"TracingXForm\tScale: (900, 900)", 2.0f, 1000.0f, {0, 0}},
      {u"TracingXForm", 1.0f, 1.0f, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    script.SetPlaybackScale({c.playback, c.playback});
    ASSERT_EQ(script.ReplayTracingXForm(Line(c.line)), 0);
    EXPECT_FLOAT_EQ(tracing->GetScale(), c.scale);
    EXPECT_EQ(tracing->GetOffset(), c.offset);
  }
  // With no answer the canvas query finds no canvas, so the event is cancelled and the scale stays
  // at the 1 left by the last case.
  backbone.answer = nullptr;
  EXPECT_EQ(script.ReplayTracingXForm(Line(u"TracingXForm\tScale: (5, 5)")), kResultCancelled);
  EXPECT_FLOAT_EQ(tracing->GetScale(), 1.0f);
}

}  // namespace
