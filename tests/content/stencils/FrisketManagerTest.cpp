/*
 * Drives the stencil manager mainly through its message entry point and checks both what it does
 * to its stencils and whom it tells. Send passes the address of a request struct as the payload;
 * the manager reads its input from that struct and, for queries, writes the answer back into it.
 * Outgoing messages are counted on the backbone and the backdrop, and the effect on the canvas is
 * read with Low and EdgeCount. The counts add up over a test, so a test either clears them between
 * steps or expects running totals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/aids/AidScriptRecorder.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "paint/undo/UndoStencil.h"
#include "tests/content/stencils/ManagerTesting.h"

namespace {

using ManagerTest = StencilManagerTest;

// The scale, rotation and aspect each stencil transform event carried.
class TransformRecorder : public CAidScriptRecorder {
 public:
  // The recorder is in force exactly as long as this object lives. The destructor sets null
  // instead of putting an earlier recorder back, so two of them must not overlap.
  TransformRecorder() { SetAidScriptRecorder(this); }
  ~TransformRecorder() { SetAidScriptRecorder(nullptr); }
  int IsRecording() const override { return 1; }
  int RecordFrisketXForm(const CFrisketWidget& stencil) override {
    // The values are copied at the time of the call, so a later change to the stencil leaves the
    // stored events as they were.
    events.push_back({stencil.scale, stencil.rotation, stencil.aspect});
    return 0;
  }
  // The other events are accepted with 0 and not stored, so the size of events counts transforms
  // alone.
  int RecordFrisketLoaded(const CFrisketWidget&, tCStream*) override { return 0; }
  int RecordShowFrisket(uint32_t, int) override { return 0; }
  int RecordTracingXForm(tCPoint, float) override { return 0; }
  int RecordLoadTraceImage(tCStream*) override { return 0; }
  int RecordLoad(const ReferenceImageQuery&) override { return 0; }
  int RecordShow(int, int) override { return 0; }
  int RecordDelete(int) override { return 0; }
  int RecordTransform(int, float, tCPoint, tCPointF, float, tCPointF) override { return 0; }

  struct SEvent {
    float scale, rotation, aspect;
  };
  std::vector<SEvent> events;
};

// With set at 1 the manager takes the value from the request; with 0 it writes the current value
// into it.
int Send(CTN3FrisketManager& manager, uint32_t code, int64_t payload, int set = 1) {
  return manager.OnMessage(code, nullptr, payload, set);
}

TEST_F(ManagerTest, ValuesAreClampedAndAValueAlreadySetChangesNothing) {
  // A circle has no mask whose side would hold its scale up.
  CFrisketWidget* stencil =
      Add(nullptr, CFrisketWidget::kShapeCircle, CFrisketWidget::kModeStencil, {100, 80});
  ASSERT_NE(stencil, nullptr);
  // Scale is held within 0.005 to 100 and aspect within 0.1 to 10, but rotation wraps by whole
  // turns: -0.25 + 1 = 0.75 and 1.5 - 1 = 0.5. The member pointer lets one loop check all three
  // fields.
  const struct {
    uint32_t code;
    float value;
    float expected;
    float CFrisketWidget::*field;
  } cases[] = {
      {CTN3FrisketManager::kMessageScale, 250.0f, 100.0f, &CFrisketWidget::scale},
      {CTN3FrisketManager::kMessageScale, 0.001f, 0.005f, &CFrisketWidget::scale},
      {CTN3FrisketManager::kMessageRotation, -0.25f, 0.75f, &CFrisketWidget::rotation},
      {CTN3FrisketManager::kMessageRotation, 1.5f, 0.5f, &CFrisketWidget::rotation},
      {CTN3FrisketManager::kMessageAspect, 20.0f, 10.0f, &CFrisketWidget::aspect},
      {CTN3FrisketManager::kMessageAspect, 0.05f, 0.1f, &CFrisketWidget::aspect},
  };
  TransformRecorder recorder;
  for (const auto& c : cases) {
    StencilValueRequest request;
    request.stencil = stencil;
    request.value.f = c.value;
    backbone.messages.clear();
    recorder.events.clear();
    ASSERT_EQ(Send(manager, c.code, PayloadOf(&request)), 0);
    EXPECT_FLOAT_EQ(stencil->*c.field, c.expected) << std::hex << c.code << " " << c.value;
    // All cases run on one stencil, so each has to end on a value other than the one in force
    // before it. A new row that repeats the current value would count 0 here.
    EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageWillChange), 1);
    // Again: the same value sends no undo request, yet the recording
    // script hears it each time, with the value the stencil holds.
    backbone.messages.clear();
    ASSERT_EQ(Send(manager, c.code, PayloadOf(&request)), 0);
    EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageWillChange), 0) << c.value;
    ASSERT_EQ(recorder.events.size(), 2u) << c.value;
    const TransformRecorder::SEvent& last = recorder.events.back();
    EXPECT_FLOAT_EQ(last.scale, stencil->scale);
    EXPECT_FLOAT_EQ(last.rotation, stencil->rotation);
    EXPECT_FLOAT_EQ(last.aspect, stencil->aspect);
    // Zero is none of the expected values, so the check below passes only if the query really
    // wrote into the request.
    request.value.f = 0.0f;
    ASSERT_EQ(Send(manager, c.code, PayloadOf(&request), 0), 0);
    EXPECT_FLOAT_EQ(request.value.f, c.expected);
    EXPECT_EQ(recorder.events.size(), 2u) << "a query records nothing";
  }
}

// A stencil turned into a guide leaves the protection and enters the
// edges, and back. The undo request goes out before the stencils are
// looked at, so also for the mode a stencil already has.
TEST_F(ManagerTest, AModeChangeMovesTheStencilBetweenTheTwoImages) {
  CFrisketWidget* stencil = Add(SolidMask(30, 30), 0, CFrisketWidget::kModeStencil, {100, 80});
  ASSERT_NE(stencil, nullptr);
  // A guide has edges only, a ruler both protects and has edges, and a stencil protects only.
  // Going from guide to ruler must bring the protection back, and the last step must empty the
  // edges again.
  const struct {
    int mode;
    int low;
    bool edges;
    int undoRequests;
  } steps[] = {{CFrisketWidget::kModeGuide, 0, true, 1},
               {CFrisketWidget::kModeGuide, 0, true, 1},
               {CFrisketWidget::kModeRuler, 255, true, 1},
               {CFrisketWidget::kModeStencil, 255, false, 1}};
  for (const auto& step : steps) {
    StencilValueRequest request;
    request.stencil = stencil;
    request.value.i = step.mode;
    // Cleared for each step, so that the count below belongs to this mode change alone.
    backbone.messages.clear();
    ASSERT_EQ(Send(manager, CTN3FrisketManager::kMessageMode, PayloadOf(&request)), 0);
    EXPECT_EQ(stencil->mode, step.mode);
    EXPECT_EQ(Low(100, 80), step.low) << step.mode;
    EXPECT_EQ(EdgeCount() > 0, step.edges) << step.mode;
    EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageWillChange), step.undoRequests);
  }
}

TEST_F(ManagerTest, TheRemovalOfAnEmptyListAsksNoUndoYetAnnouncesIt) {
  ASSERT_EQ(Send(manager, CTN3FrisketManager::kMessageRemove, 0), 0);
  EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageWillRemove), 0);
  EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessagePaintingChanged), 0);
  EXPECT_EQ(backdrop.Count(CTN3FrisketManager::kMessageRemoved), 1);
  ASSERT_NE(Add(SolidMask(10, 10), 0, 0, {50, 50}), nullptr);
  ASSERT_NE(Add(SolidMask(10, 10), 0, 0, {60, 50}), nullptr);
  // A payload of 0 takes out the whole list. The counts were 0 after the empty removal, so the 1s
  // below mean one undo request and one painting change for both stencils together, not one for
  // each.
  ASSERT_EQ(Send(manager, CTN3FrisketManager::kMessageRemove, 0), 0);
  EXPECT_EQ(manager.GetCount(), 0);
  EXPECT_EQ(container.GetChildCount(), 0);
  EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageWillRemove), 1);
  EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessagePaintingChanged), 1);
}

TEST_F(ManagerTest, QueriesCheckTheirIndexAndAReadNeedsAStream) {
  CFrisketWidget* stencil = Add(SolidMask(10, 10), 0, 0, {50, 50});
  ASSERT_NE(stencil, nullptr);
  EXPECT_EQ(manager.OnMessage(kMessageStencilCount, nullptr, 0, 0), 1);
  // With one stencil, -1 and 1 are the indices just outside the valid range on either side.
  for (const int index : {-1, 1, 0}) {
    SStencilQuery query;
    query.index = index;
    // Starts as a pointer that is neither null nor a stencil, so a null afterwards proves that the
    // manager cleared it for a bad index.
    query.stencil = reinterpret_cast<CUndoStencil*>(&query);
    manager.OnMessage(kMessageStencilAt, nullptr, PayloadOf(&query), 0);
    // The query hands out the undo face, whose address may differ from the widget's, hence the
    // cast before comparing.
    EXPECT_EQ(query.stencil, index == 0 ? static_cast<CUndoStencil*>(stencil) : nullptr) << index;
  }
  SStencilIdQuery byId;
  // The list holds a single stencil, so an id moved by 1000 matches nothing.
  byId.id = static_cast<uint32_t>(stencil->id) + 1000;
  manager.OnMessage(kMessageStencilWithId, nullptr, PayloadOf(&byId), 0);
  EXPECT_EQ(byId.stencil, nullptr);
  EXPECT_EQ(Send(manager, kMessageCreateStencil, 0), kResultBadParameter);
  SStencilCreation creation;
  EXPECT_EQ(Send(manager, kMessageCreateStencil, PayloadOf(&creation)), kResultBadParameter);
  // Null payloads of the property messages do nothing.
  for (uint32_t code = CTN3FrisketManager::kMessageMode; code <= CTN3FrisketManager::kMessageResetSize;
       ++code)
    if (code != kMessageCreateStencil && code != kMessageStencilCount &&
        code != CTN3FrisketManager::kMessageRemove &&
        code != CTN3FrisketManager::kMessageRemoveQuietly) {
      // The codes left out treat 0 differently: creation returns an error, the count returns 1
      // here, and a removal would empty the list.
      EXPECT_EQ(Send(manager, code, 0), 0) << std::hex << code;
    }
  EXPECT_EQ(manager.GetCount(), 1);
}

// The undo records name a stencil by its undo face, the stencils by
// themselves: either refreshes it, anything else nothing.
TEST_F(ManagerTest, ARefreshFindsTheStencilByEitherFaceAndIgnoresOtherPayloads) {
  CFrisketWidget* stencil = Add(SolidMask(10, 10), 0, 0, {50, 50});
  ASSERT_NE(stencil, nullptr);
  CImage16 other(4, 4);
  // The first two payloads name the same stencil through different base classes; the third is the
  // address of an object that is no stencil at all.
  const int64_t payloads[] = {PayloadOf(static_cast<CUndoStencil*>(stencil)), PayloadOf(stencil),
                              PayloadOf(&other)};
  for (const int64_t payload : payloads) {
    // Wiped without telling the manager, so a 255 at the stencil's centre can come only from the
    // refresh, and a 0 shows that nothing was rebuilt.
    CImNav16(canvas.GetSelectionMask()).Fill(0);
    ASSERT_EQ(Send(manager, CTN3FrisketManager::kMessageRefresh, payload), 0);
    EXPECT_EQ(Low(50, 50), payload == PayloadOf(&other) ? 0 : 255);
  }
}

TEST_F(ManagerTest, AStencilHiddenBeforeAViewChangeStaysHiddenAfterIt) {
  CFrisketWidget* shown = Add(SolidMask(10, 10), 0, 0, {50, 50});
  CFrisketWidget* hidden = Add(SolidMask(10, 10), 0, 0, {90, 50});
  ASSERT_TRUE(shown && hidden);
  hidden->SetShown(0, 0, 0);
  // Payload 0 starts the view change and hides what is shown; 1 ends it and brings back only what
  // was visible at the start. Each of the two is announced once on the backdrop.
  ASSERT_EQ(Send(manager, CTN3FrisketManager::kMessageViewChange, 0), 0);
  EXPECT_FALSE(shown->IsVisible());
  EXPECT_EQ(backdrop.Count(CTN3FrisketManager::kMessageViewAnnounce), 1);
  ASSERT_EQ(Send(manager, CTN3FrisketManager::kMessageViewChange, 1), 0);
  EXPECT_TRUE(shown->IsVisible());
  EXPECT_FALSE(hidden->IsVisible());
  EXPECT_EQ(backdrop.Count(CTN3FrisketManager::kMessageViewAnnounce), 2);
}

TEST_F(ManagerTest, ACanvasResizeMovesOrScalesThePlacements) {
  CFrisketWidget* stencil = Add(SolidMask(20, 20), 0, 0, {150, 100});
  ASSERT_NE(stencil, nullptr);
  // Not zero, so that the scaling resize further down has something to double.
  stencil->pinOffset = {4.0f, 2.0f};
  CanvasResizeInfo kept{400, 200, {0, 0}, 0, 10, 0};
  ASSERT_EQ(Send(manager, CTN3FrisketManager::kMessageCanvasResize, PayloadOf(&kept)), 0);
  // (50, 20) from the centre, less half the growth, plus the anchor.
  EXPECT_EQ(stencil->position, (tCPointF{50.0f - 100.0f + 10.0f, 20.0f - 20.0f}));
  const float scale = stencil->scale;
  // The first message did not resize the canvas itself, which is still 200 by 160, so the factor
  // is 400 / 200 = 320 / 160 = 2. It applies to the scale, the pin offset and the position left by
  // the first resize: (-40, 0) becomes (-80, 0).
  CanvasResizeInfo scaled{400, 320, {0, 0}, 1, 0, 0};
  ASSERT_EQ(Send(manager, CTN3FrisketManager::kMessageCanvasResize, PayloadOf(&scaled)), 0);
  EXPECT_FLOAT_EQ(stencil->scale, scale * 2.0f);
  EXPECT_EQ(stencil->pinOffset, (tCPointF{8.0f, 4.0f}));
  EXPECT_EQ(stencil->position, (tCPointF{-80.0f, 0.0f}));
}

TEST_F(ManagerTest, ScriptDataNeedsExactlyOneSource) {
  tCMemFile stream;
  const struct {
    int shape;
    bool withStream;
  } refused[] = {{CFrisketWidget::kShapeRuler, true}, {CFrisketWidget::kShapeBitmap, false}};
  // A ruler must come without a stream and a bitmap with one. The counts are never cleared in this
  // test, so the single announcements checked at the end also prove that the refused calls sent
  // none.
  for (const auto& c : refused) {
    EXPECT_EQ(manager.AddStencilFromStream(7, c.shape, 1, {}, 1.0f, 0.0f, {},
                                           c.withStream ? &stream : nullptr),
              kResultBadParameter);
  }
  EXPECT_EQ(manager.GetCount(), 0);
  ASSERT_EQ(manager.AddStencilFromStream(7, CFrisketWidget::kShapeRuler, 2, {}, 1.0f, 0.0f, {},
                                         nullptr),
            0);
  ASSERT_EQ(manager.GetCount(), 1);
  EXPECT_EQ(manager.FindById(7), manager.GetAt(0));
  EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageCreatedFromData), 1);
  EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageAdded), 1);
  // No resource file holds the pin marker here: the ruler goes without it.
  EXPECT_EQ(manager.GetAt(0)->GetPinWidget(), nullptr);
}

TEST_F(ManagerTest, ALayerWithoutPaintStillAnnouncesItsStencil) {
  StencilFromLayerRequest request;
  request.layerIndex = 0;
  // The result is 0 although no stencil was made, so a caller has to look at madeStencil to learn
  // the outcome.
  ASSERT_EQ(Send(manager, CTN3FrisketManager::kMessageFromLayer, PayloadOf(&request)), 0);
  EXPECT_EQ(manager.GetCount(), 0);
  EXPECT_EQ(request.madeStencil, nullptr);
  EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessagePaintingChanged), 1);
  EXPECT_EQ(backdrop.Count(CTN3FrisketManager::kMessageLayerStencilMade), 1);
}

// The view size is (width + height of the view) / 6 / zoom; a ruler is
// 1.219 of it, within [100, 1000] placed in the view and [10, 10000] from
// script data.
TEST(StencilCreation, RulerLengthsFollowTheViewWithinTheirLimits) {
  // A view of 20 by 20 at zoom 1 gives 40 / 6 * 1.219, about 8.1, which is raised to 100 or 10.
  // One of 2000 by 2000 at zoom 0.05 gives 4000 / 6 / 0.05 * 1.219, about 16253, which is cut to
  // 1000 or 10000.
  const struct {
    int side;
    float zoom;
    float placed;
    float fromData;
  } cases[] = {{20, 1.0f, 100.0f, 10.0f}, {2000, 0.05f, 1000.0f, 10000.0f}};
  for (const auto& c : cases) {
    // Each case needs a fresh fixture with its own view, so the fixture is built by hand inside
    // the loop. TestBody is pure virtual in the test base class and is overridden only to make the
    // struct constructible.
    struct Fixture : StencilManagerTest {
      Fixture() : StencilManagerTest(64, 64) {}
      void TestBody() override {}
    } test;
    test.SetUp();
    // The size and the zoom must be in place before a ruler is made, because its length is worked
    // out from them at creation.
    test.view.SetSize(static_cast<float>(c.side), static_cast<float>(c.side), 0);
    ASSERT_EQ(test.canvas.SetZoom(c.zoom, 0), 0);
    StencilCreateRequest request;
    request.shape = CFrisketWidget::kShapeRuler;
    request.mode = CFrisketWidget::kModeRuler;
    CFrisketWidget* placed = test.manager.CreateStencil(&request);
    ASSERT_NE(placed, nullptr);
    EXPECT_FLOAT_EQ(placed->rulerLength, c.placed) << c.side;
    ASSERT_EQ(test.manager.AddStencilFromStream(1, CFrisketWidget::kShapeRuler, 1, {}, 1.0f, 0.0f,
                                                {}, nullptr),
              0);
    // Index 1, since the ruler placed in the view already holds index 0.
    EXPECT_FLOAT_EQ(test.manager.GetAt(1)->rulerLength, c.fromData) << c.side;
  }
}

// Without the program's resources the library's menu has no description
// to start from: nothing is shown and the failure is told.
TEST(StencilLibraryMenu, AMenuWhoseDescriptionCannotBeLoadedIsNotShown) {
  CTN3FrisketManager manager;
  EXPECT_EQ(manager.ShowCategoryMenu(), kResultCreateFailed);
}

}  // namespace
