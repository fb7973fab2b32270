#include <gtest/gtest.h>

#include <vector>

#include "app/DWKBackbone.h"
#include "app/DWKBackdrop.h"
#include "canvas/CanvasScriptRecorder.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/app/KeyCodes.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

constexpr uint32_t kZoom = 0xFF001054u;
constexpr uint32_t kAngle = 0xFF001055u;
constexpr uint32_t kViewPosition = 0xFF003023u;

TEST(DWKBackdrop, EachSizeBringsABlankOutlineBitmapOfThatSize) {
  CDWKBackdrop backdrop;
  for (const tCPoint size : {tCPoint{100, 40}, tCPoint{64, 30}, tCPoint{65, 31}}) {
    SCOPED_TRACE(size.x);
    backdrop.SetSelectionOutlineRectangle({1, 2, 3, 4});
    backdrop.SetSelectionOutlineValid(1);
    ASSERT_EQ(backdrop.SetSize(static_cast<float>(size.x), static_cast<float>(size.y), 0), 0);
    CImage* bitmap = backdrop.GetSelectionOutlineBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), (size.x + 31) / 32);
    EXPECT_EQ(bitmap->GetHeight(), size.y);
    EXPECT_EQ(backdrop.GetSelectionOutlineRectangle(), tCRect());
    EXPECT_EQ(backdrop.GetSelectionOutlineValid(), 0) << "a blank bitmap is not built";
    CImNavT<uint32_t> bits(bitmap);
    for (int y = 0; y < bits.GetHeight(); ++y)
      for (int x = 0; x < bits.GetWidth(); ++x) ASSERT_EQ(bits.GetRow(y)[x], 0u);
    // Bits left from before the next size must not survive it.
    bits.GetRow(0)[0] = ~0u;
  }
}

TEST(DWKBackdrop, AClickDismissesTheOverlayOnlyWhileOneShows) {
  platform::headless::HeadlessPlatform headless;
  CDWKBackdrop backdrop;
  headless.GetClock().AdvanceMilliseconds(500);
  backdrop.DismissOverlay();
  EXPECT_GE(backdrop.GetOverlayTimer().GetElapsedMilliseconds(), 500u) << "not restarted";
  EXPECT_EQ(backdrop.GetOverlayState(), 0);

  ASSERT_EQ(backdrop.HandleMessage(CDWKBackdrop::kMessageOverlayState, nullptr, 2), 0);
  EXPECT_EQ(backdrop.GetOverlayState(), 2);
  backdrop.DismissOverlay();
  EXPECT_EQ(backdrop.GetOverlayState(), 0);
  EXPECT_EQ(backdrop.GetOverlayTimer().GetElapsedMilliseconds(), 0u);
  // A second click finds nothing to dismiss.
  headless.GetClock().AdvanceMilliseconds(300);
  backdrop.DismissOverlay();
  EXPECT_GE(backdrop.GetOverlayTimer().GetElapsedMilliseconds(), 300u);
}

TEST(DWKBackdrop, NeverSmallerThanThirtyOnEitherSide) {
  CDWKBackdrop backdrop;
  ASSERT_EQ(backdrop.SetSize(10.0f, 10.0f, 0), 0);
  EXPECT_EQ(backdrop.GetWidth(), 30);
  EXPECT_EQ(backdrop.GetHeight(), 30);
  ASSERT_EQ(backdrop.SetSize(-5.0f, 400.0f, 0), 0);
  EXPECT_EQ(backdrop.GetWidth(), 30);
  EXPECT_EQ(backdrop.GetHeight(), 400);
}

TEST(DWKBackdropTitle, NamesThePaintingAndNeverCutsMoreThanTheTextHolds) {
  CProjectInfo painting;
  painting.name = u"a";
  const struct {
    const char16_t* product;
    bool document;
    const char16_t* noDocument;
    const char16_t* title;
  } cases[] = {
      {u"%%String Table Error", false, u"3", u"Tintora 3"},
      {u"%%String Table Error", true, u"3", u"Tintora - a"},
      {u"Tintora 3", true, u"", u"Tintora - a"},
      {u"Tintora 3", false, u"", u"Tintora "},
      {u"T", true, u"", u" - a"},
      {u"T", false, u"3", u"3"},
      {u"", true, u"", u"Tintora - a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.document << " " << tCString(c.product).ToNarrow());
    EXPECT_EQ(MainWindowTitle(c.product, c.document ? &painting : nullptr, c.noDocument), c.title);
  }
}

TEST(DWKBackdropZoom, StaysBetweenTheSmallestAndTheLargestZoom) {
  EXPECT_FLOAT_EQ(SteppedZoom(7.98f, 1), 8.0f);
  EXPECT_FLOAT_EQ(SteppedZoom(0.06f, -1), 0.05f);
  EXPECT_FLOAT_EQ(SteppedZoom(1.0f, 1), 1.04f);
  EXPECT_FLOAT_EQ(SteppedZoom(1.0f, -1), 0.96f);
}

TEST(DWKBackdropWindowSize, AMaximisedWindowIsRestoredToWhatFitsNeverBelow640By480) {
  const tCRect area(0, 0, 1920, 1040);
  const struct {
    tCPoint backdrop, stored, size, storedAfter;
  } cases[] = {
      {{1000, 700}, {1200, 900}, {900, 630}, {1200, 900}},
      {{600, 400}, {1200, 900}, {640, 480}, {1200, 900}},
      {{1600, 1000}, {1200, 800}, {1200, 800}, {1200, 800}},
      {{1900, 1000}, {1920, 900}, {1710, 900}, {1710, 900}},
      {{1900, 1000}, {1000, 1040}, {1710, 900}, {1710, 900}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.backdrop.x);
    tCPoint stored = c.stored;
    EXPECT_EQ(RestoredWindowSize(c.backdrop, stored, area), c.size);
    EXPECT_EQ(stored, c.storedAfter);
  }
}

// Scripts pass the sizes: one past the limit is refused before anything is
// allocated, whatever its product would wrap to.
TEST(DWKBackdropOffscreen, SizesAreCheckedAndTheImageOnlyGrowsUnlessExact) {
  CDWKBackdrop backdrop;
  ASSERT_EQ(backdrop.SetSize(40.0f, 30.0f, 0), 0);
  for (const tCPoint refused :
       {tCPoint{32001, 10}, tCPoint{10, 32001}, tCPoint{-1, 10}, tCPoint{0x7FFFFFFF, 0x7FFFFFFF}}) {
    EXPECT_EQ(backdrop.EnsureOffscreenImage(refused.x, refused.y, 0), kResultBadParameter);
    EXPECT_EQ(backdrop.GetOffscreenImage(), nullptr);
  }
  ASSERT_EQ(backdrop.EnsureOffscreenImage(100, 20, 0), 0);
  ASSERT_NE(backdrop.GetOffscreenImage(), nullptr);
  EXPECT_EQ(backdrop.GetOffscreenImage()->GetWidth(), 100);
  EXPECT_EQ(backdrop.GetOffscreenImage()->GetHeight(), 30);
  ASSERT_EQ(backdrop.EnsureOffscreenImage(10, 10, 0), 0);
  EXPECT_EQ(backdrop.GetOffscreenImage()->GetWidth(), 100);
  ASSERT_EQ(backdrop.EnsureOffscreenImage(10, 10, 1), 0);
  EXPECT_EQ(backdrop.GetOffscreenImage()->GetWidth(), 40);
  EXPECT_EQ(backdrop.GetOffscreenImage()->GetHeight(), 30);
}

// The backbone as the keys see it: it keeps a zoom, an angle and a view
// position, and records what it was sent.
class ViewBackbone : public tCCmdTarget {
 public:
  ViewBackbone() { tCCmdTarget::SetBackboneTarget(this); }
  ~ViewBackbone() override { tCCmdTarget::SetBackboneTarget(nullptr); }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (set) sent.push_back(code);
    if (code == kZoom) Exchange(zoom, payload, set);
    if (code == kAngle) Exchange(angle, payload, set);
    if (code == kViewPosition) Exchange(view, payload, set);
    return 0;
  }
  template <class T>
  void Exchange(T& value, int64_t payload, int set) {
    T* pointer = PointerOf<T>(payload);
    if (set)
      value = *pointer;
    else
      *pointer = value;
  }
  float zoom = 1.0f;
  float angle = 0.0f;
  tCPoint view{100, 50};
  std::vector<uint32_t> sent;
};

class DWKBackdropKeys : public testing::Test {
 protected:
  int Press(int key) {
    CWidget* handled = nullptr;
    const int result = backdrop.OnKeyDown(&handled, key);
    taken = handled == &backdrop;
    return result;
  }
  static int F(int number) { return kKeyCodeF1 + number - 1; }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  ViewBackbone backbone;
  CDWKBackdrop backdrop;
  bool taken = false;
};

TEST_F(DWKBackdropKeys, AltF15AndF16ZoomWithinTheLimits) {
  headless.GetBackend().InjectKey(0, platform::kKeyMenu, true);
  backbone.zoom = 7.98f;
  EXPECT_EQ(Press(F(16)), 0);
  EXPECT_TRUE(taken);
  EXPECT_FLOAT_EQ(backbone.zoom, 8.0f);
  EXPECT_EQ(Press(F(16)), 0);
  EXPECT_FLOAT_EQ(backbone.zoom, 8.0f);
  backbone.zoom = 0.06f;
  EXPECT_EQ(Press(F(15)), 0);
  EXPECT_FLOAT_EQ(backbone.zoom, 0.05f);
  EXPECT_EQ(Press(F(13)), 0);
  EXPECT_FLOAT_EQ(backbone.angle, 1.0f / 72.0f);
  EXPECT_EQ(Press(F(14)), 0);
  EXPECT_EQ(Press(F(14)), 0);
  EXPECT_FLOAT_EQ(backbone.angle, -1.0f / 72.0f);
  headless.GetBackend().InjectKey(0, platform::kKeyMenu, false);
  backbone.zoom = 1.0f;
  EXPECT_EQ(Press(F(16)), 0);
  EXPECT_FLOAT_EQ(backbone.zoom, 1.0f) << "without Alt the key only is used up";
}

TEST_F(DWKBackdropKeys, PanKeysAddUpWhileScrollMessagesWait) {
  ASSERT_TRUE(
      platform::PostThreadMessage(platform::CurrentThreadId(), platform::kMessageHScroll, 0, 0));
  EXPECT_EQ(Press(F(17)), 0);
  EXPECT_EQ(Press(F(20)), 0);
  EXPECT_EQ(Press(F(20)), 0);
  EXPECT_TRUE(taken);
  EXPECT_EQ(backbone.view, (tCPoint{100, 50})) << "the scroll messages come first";
  platform::Message waiting;
  ASSERT_TRUE(platform::PeekMessage(waiting, {}, true));
  EXPECT_EQ(Press(F(19)), 0);
  EXPECT_EQ(backbone.view, (tCPoint{90, 60}));
  EXPECT_EQ(Press(F(18)), 0);
  EXPECT_EQ(backbone.view, (tCPoint{100, 60}));
}

TEST_F(DWKBackdropKeys, OtherKeysAreLeftAndTheUsedOnesTakeNoAction) {
  for (const int key : {F(1), F(4), int{'a'}, kKeyCodeLeft}) {
    EXPECT_EQ(Press(key), 0);
    EXPECT_FALSE(taken) << key;
  }
  for (const int key : {F(7), F(8), F(11), F(12)}) {
    backbone.sent.clear();
    EXPECT_EQ(Press(key), 0);
    EXPECT_TRUE(taken) << key;
    EXPECT_EQ(backbone.sent, std::vector<uint32_t>{0xFF0010C6u}) << "only offered";
  }
}

// A backdrop holding the children the window's wiring looks for.
void AddChildren(CDWKBackdrop& backdrop, const std::vector<int>& ids) {
  for (const int id : ids) {
    auto* child = new CWidget();
    child->SetId(id);
    ASSERT_EQ(backdrop.AddChild(child, 0), 0);
  }
}

TEST(DWKBackdropWindow, AMissingCanvasOverlayOrHintWidgetIsAMissingResource) {
  const std::vector<int> all{5, CDWKBackdrop::kOverlayWidgetId, CDWKBackdrop::kHintWidgetId};
  for (const int missing : all) {
    SCOPED_TRACE(missing);
    CDWKBackdrop backdrop;
    std::vector<int> ids;
    for (const int id : all)
      if (id != missing) ids.push_back(id);
    AddChildren(backdrop, ids);
    EXPECT_EQ(backdrop.OnWindowCreated(nullptr), kResultResourceNotFound);
  }
  CDWKBackdrop backdrop;
  AddChildren(backdrop, all);
  EXPECT_EQ(backdrop.OnWindowCreated(nullptr), 0);
}

TEST(DWKBackdropWindow, TheBackboneLearnsOfTheWindowBeforeAnythingElse) {
  ViewBackbone backbone;
  CDWKBackdrop backdrop;
  AddChildren(backdrop, {5, CDWKBackdrop::kOverlayWidgetId, CDWKBackdrop::kHintWidgetId});
  ASSERT_EQ(backdrop.OnWindowCreated(nullptr), 0);
  ASSERT_FALSE(backbone.sent.empty());
  EXPECT_EQ(backbone.sent.front(), CDWKBackbone::kMessageMainWindowBuilt);
}

// Counts the views a recording script is given.
class ViewRecorder : public CCanvasScriptRecorder {
 public:
  ViewRecorder() { SetCanvasScriptRecorder(this); }
  ~ViewRecorder() { SetCanvasScriptRecorder(nullptr); }
  bool IsPlayingScript() const override { return false; }
  void RecordCanvasXForm(const CCanvas&) override { ++views; }
  int views = 0;
};

TEST(DWKBackdropView, EveryViewChangeByKeyReachesTheScriptRecorder) {
  platform::headless::HeadlessPlatform headless;
  CApp app;
  CDWKBackbone backbone;
  ASSERT_EQ(backbone.Init(), kResultSuccess);
  CDWKBackdrop backdrop;
  ViewRecorder recorder;
  headless.GetBackend().InjectKey(0, platform::kKeyMenu, true);
  int expected = 0;
  for (const int key : {13, 14, 15, 16, 17, 20}) {
    SCOPED_TRACE(key);
    CWidget* handled = nullptr;
    EXPECT_EQ(backdrop.OnKeyDown(&handled, kKeyCodeF1 + key - 1), 0);
    EXPECT_EQ(recorder.views, ++expected);
  }
  headless.GetBackend().InjectKey(0, platform::kKeyMenu, false);
  CWidget* handled = nullptr;
  EXPECT_EQ(backdrop.OnKeyDown(&handled, kKeyCodeF1 + 15), 0);
  EXPECT_EQ(recorder.views, expected) << "without Alt the view stays";
}

// The hint stays whole for most of its 2.255 seconds and fades over the
// last quarter second.
TEST(DWKBackdropWindow, TheHintFadesOutOnTheClock) {
  platform::headless::HeadlessPlatform headless;
  CDWKBackdrop backdrop;
  AddChildren(backdrop, {5, CDWKBackdrop::kOverlayWidgetId, CDWKBackdrop::kHintWidgetId});
  ASSERT_EQ(backdrop.OnWindowCreated(nullptr), 0);
  CWidget* hint = backdrop.GetHintWidget();
  ASSERT_NE(hint, nullptr);
  ASSERT_EQ(backdrop.ShowHintWidget(1), 0);
  EXPECT_EQ(hint->IsVisible(), 1);
  EXPECT_EQ(hint->GetOpacity(), 255);
  const struct {
    int at;
    int visible;
    int opacity;
  } steps[] = {{1000, 1, 255}, {2000, 1, 255}, {2100, 1, 155}, {2200, 1, 55}, {2300, 0, 55}};
  int now = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.at);
    headless.GetClock().AdvanceMilliseconds(step.at - now);
    now = step.at;
    FadeWidgetTick(0, hint);
    EXPECT_EQ(hint->IsVisible(), step.visible);
    EXPECT_EQ(hint->GetOpacity(), step.opacity);
  }
  ASSERT_EQ(backdrop.ShowHintWidget(1), 0);
  headless.GetClock().AdvanceMilliseconds(100);
  ASSERT_EQ(backdrop.ShowHintWidget(0), 0);
  FadeWidgetTick(0, hint);
  EXPECT_EQ(hint->IsVisible(), 0);
}

}  // namespace
