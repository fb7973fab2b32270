/*
 * Checks the main window's backdrop, from its size rules up to its behaviour inside a running
 * window. Plain functions such as the zoom step are tested with tables, while key handling runs
 * against ViewBackbone, which takes the global backbone slot and keeps the values that the
 * backdrop reads and writes. The hint, the status icon and the footprint walk depend on time, so
 * their tests advance the headless clock first and call the tick afterwards. Tests with a real
 * window run the message loop until it is idle before they look at the result, and destroy the
 * window at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "app/DWKBackbone.h"
#include "app/DWKBackdrop.h"
#include "app/DWKUIManager.h"
#include "app/FootprintWalk.h"
#include "canvas/CanvasScriptRecorder.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/app/KeyCodes.h"
#include "framework/app/TabletManager.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/WidgetEvents.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodManager.h"

namespace {

// These three codes carry a pointer as payload and work both ways, reading or writing the value
// depending on the set flag; ViewBackbone below answers them.
constexpr uint32_t kZoom = 0xFF001054u;
constexpr uint32_t kAngle = 0xFF001055u;
constexpr uint32_t kViewPosition = 0xFF003023u;

TEST(DWKBackdrop, EachSizeBringsABlankOutlineBitmapOfThatSize) {
  CDWKBackdrop backdrop;
  // The sizes are at least 30 on both sides, so the minimum size does not interfere. The widths
  // lie on and around a multiple of 32, where rounding matters.
  for (const tCPoint size : {tCPoint{100, 40}, tCPoint{64, 30}, tCPoint{65, 31}}) {
    SCOPED_TRACE(size.x);
    // Both values are made stale on purpose, so the checks below prove that SetSize itself resets
    // them.
    backdrop.SetSelectionOutlineRectangle({1, 2, 3, 4});
    backdrop.SetSelectionOutlineValid(1);
    ASSERT_EQ(backdrop.SetSize(static_cast<float>(size.x), static_cast<float>(size.y), 0), 0);
    CImage* bitmap = backdrop.GetSelectionOutlineBitmap();
    ASSERT_NE(bitmap, nullptr);
    // One 32-bit word holds 32 pixels of a row, rounded up: 100 pixels need 131 / 32 = 4 words, 64
    // need 95 / 32 = 2 and 65 need 96 / 32 = 3.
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

TEST(DWKBackdrop, NeverSmallerThanThirtyOnEitherSide) {
  CDWKBackdrop backdrop;
  ASSERT_EQ(backdrop.SetSize(10.0f, 10.0f, 0), 0);
  EXPECT_EQ(backdrop.GetWidth(), 30);
  EXPECT_EQ(backdrop.GetHeight(), 30);
  // Each side is raised on its own: the negative width becomes 30 while the height of 400 stays.
  ASSERT_EQ(backdrop.SetSize(-5.0f, 400.0f, 0), 0);
  EXPECT_EQ(backdrop.GetWidth(), 30);
  EXPECT_EQ(backdrop.GetHeight(), 400);
}

TEST(DWKBackdropTitle, NamesThePaintingAndNeverCutsMoreThanTheTextHolds) {
  CProjectInfo painting;
  painting.name = u"a";
  // With a painting the last two characters of the product text give way to " - " and the
  // painting's name; without one the last character gives way to noDocument. "T" has just one
  // character to lose, so it yields " - a" or "3". The error text, and an empty text, are replaced
  // by a built-in name first.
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
    // A null painting is how the caller says that no document is open.
    EXPECT_EQ(MainWindowTitle(c.product, c.document ? &painting : nullptr, c.noDocument), c.title);
  }
}

// One step is 0.04. From 7.98 it would reach 8.02 and is held at 8; from 0.06 downwards it would
// reach 0.02 and is held at 0.05.
TEST(DWKBackdropZoom, StaysBetweenTheSmallestAndTheLargestZoom) {
  EXPECT_FLOAT_EQ(SteppedZoom(7.98f, 1), 8.0f);
  EXPECT_FLOAT_EQ(SteppedZoom(0.06f, -1), 0.05f);
  EXPECT_FLOAT_EQ(SteppedZoom(1.0f, 1), 1.04f);
  EXPECT_FLOAT_EQ(SteppedZoom(1.0f, -1), 0.96f);
}

TEST(DWKBackdropWindowSize, AMaximisedWindowIsRestoredToWhatFitsNeverBelow640By480) {
  const tCRect area(0, 0, 1920, 1040);
  // A small backdrop shrinks to 90 %: 1000 x 700 gives 900 x 630, and 600 x 400 would give 540 x
  // 360 but is raised to 640 x 480. At 1600 x 1000 the stored size is used instead. If a stored
  // side is as large as the work area, 1920 wide or 1040 high here, 90 % of the backdrop is taken
  // and stored: 1900 x 1000 gives 1710 x 900.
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
    // The function may rewrite the stored size through its argument, so it gets a copy that can be
    // compared afterwards.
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
  // One side past the limit, a negative side and two huge sides are each refused, and no image is
  // left behind by the attempt.
  for (const tCPoint refused :
       {tCPoint{32001, 10}, tCPoint{10, 32001}, tCPoint{-1, 10}, tCPoint{0x7FFFFFFF, 0x7FFFFFFF}}) {
    EXPECT_EQ(backdrop.EnsureOffscreenImage(refused.x, refused.y, 0), kResultBadParameter);
    EXPECT_EQ(backdrop.GetOffscreenImage(), nullptr);
  }
  // The image is never made smaller than the backdrop of 40 x 30: a request for 100 x 20 gives 100
  // x 30.
  ASSERT_EQ(backdrop.EnsureOffscreenImage(100, 20, 0), 0);
  ASSERT_NE(backdrop.GetOffscreenImage(), nullptr);
  EXPECT_EQ(backdrop.GetOffscreenImage()->GetWidth(), 100);
  EXPECT_EQ(backdrop.GetOffscreenImage()->GetHeight(), 30);
  // Without the exact flag a smaller request keeps the wider image that is already there.
  ASSERT_EQ(backdrop.EnsureOffscreenImage(10, 10, 0), 0);
  EXPECT_EQ(backdrop.GetOffscreenImage()->GetWidth(), 100);
  // The exact flag lets the image shrink, but still only down to the backdrop: 10 x 10 gives 40 x
  // 30.
  ASSERT_EQ(backdrop.EnsureOffscreenImage(10, 10, 1), 0);
  EXPECT_EQ(backdrop.GetOffscreenImage()->GetWidth(), 40);
  EXPECT_EQ(backdrop.GetOffscreenImage()->GetHeight(), 30);
}

// The backbone as the keys see it: it keeps a zoom, an angle and a view
// position, and records what it was sent.
class ViewBackbone : public tCCmdTarget {
 public:
  // The object enters the global slot when it is built and clears it when it is destroyed, so a
  // later test finds no pointer to a dead object. Two of these at once would push each other out.
  ViewBackbone() { tCCmdTarget::SetBackboneTarget(this); }
  ~ViewBackbone() override { tCCmdTarget::SetBackboneTarget(nullptr); }
  // Only writes are recorded; reads leave no trace in `sent`. The answer is 0 for every code,
  // known or not.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (set) sent.push_back(code);
    if (code == kZoom) Exchange(zoom, payload, set);
    if (code == kAngle) Exchange(angle, payload, set);
    if (code == kViewPosition) Exchange(view, payload, set);
    return 0;
  }
  // The payload is the address of a T owned by the sender, and the set flag gives the direction of
  // the copy. T follows from the member passed in, so that member's type must match what the
  // sender points to.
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
  // The view starts away from zero and with different coordinates, so a lost reset or a swapped
  // axis would show.
  tCPoint view{100, 50};
  std::vector<uint32_t> sent;
};

class DWKBackdropKeys : public testing::Test {
 protected:
  // `taken` tells whether the backdrop claimed the last key. It is worked out anew on every press,
  // so a test must read it before pressing again.
  int Press(int key) {
    CWidget* handled = nullptr;
    const int result = backdrop.OnKeyDown(&handled, key);
    taken = handled == &backdrop;
    return result;
  }
  // Function keys have consecutive codes, so F(16) is kKeyCodeF1 + 15.
  static int F(int number) { return kKeyCodeF1 + number - 1; }

  // The platform is declared first and therefore destroyed last, after the app, the backbone and
  // the backdrop that use it.
  platform::headless::HeadlessPlatform headless;
  CApp app;
  ViewBackbone backbone;
  CDWKBackdrop backdrop;
  bool taken = false;
};

TEST_F(DWKBackdropKeys, AltF15AndF16ZoomWithinTheLimits) {
  // Alt stays down until it is released near the end of the test, so each press in between counts
  // as an Alt combination.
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
  // F13 turns by 1/72 and F14 turns back by as much: one press of the first and two of the second
  // end at 1/72 - 2/72 = -1/72.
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
  // A scroll message left in this thread's queue makes the backdrop hold back its panning until
  // the message is gone.
  ASSERT_TRUE(
      platform::PostThreadMessage(platform::CurrentThreadId(), platform::kMessageHScroll, 0, 0));
  EXPECT_EQ(Press(F(17)), 0);
  EXPECT_EQ(Press(F(20)), 0);
  EXPECT_EQ(Press(F(20)), 0);
  EXPECT_TRUE(taken);
  EXPECT_EQ(backbone.view, (tCPoint{100, 50})) << "the scroll messages come first";
  platform::Message waiting;
  ASSERT_TRUE(platform::PeekMessage(waiting, {}, true));
  // With the queue empty this press applies the waiting steps along with its own. F17 moves x by
  // -10, F20 moves y by +10 and F19 by -10, so (100, 50) becomes (100 - 10, 50 + 20 - 10) = (90,
  // 60).
  EXPECT_EQ(Press(F(19)), 0);
  EXPECT_EQ(backbone.view, (tCPoint{90, 60}));
  EXPECT_EQ(Press(F(18)), 0);
  EXPECT_EQ(backbone.view, (tCPoint{100, 60}));
}

TEST_F(DWKBackdropKeys, OtherKeysAreLeftAndTheUsedOnesTakeNoAction) {
  // The letter is turned into an int because a braced list in a loop needs one element type.
  for (const int key : {F(1), F(4), int{'a'}, kKeyCodeLeft}) {
    EXPECT_EQ(Press(key), 0);
    EXPECT_FALSE(taken) << key;
  }
  // These keys are claimed, yet the only message written is the one that offers the key to the
  // backbone.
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
    // The widgets are created with new and not deleted here; from this call on the backdrop is
    // their parent.
    ASSERT_EQ(backdrop.AddChild(child, 0), 0);
  }
}

// Each round leaves out one of the three children and starts with a fresh backdrop, so the error
// can come only from the child that is absent. The ID 5 is the canvas widget.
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
  // With all three children present the same call succeeds, even though no interface manager is
  // passed.
  CDWKBackdrop backdrop;
  AddChildren(backdrop, all);
  EXPECT_EQ(backdrop.OnWindowCreated(nullptr), 0);
}

TEST(DWKBackdropWindow, TheBackboneLearnsOfTheWindowBeforeAnythingElse) {
  ViewBackbone backbone;
  CDWKBackdrop backdrop;
  AddChildren(backdrop, {5, CDWKBackdrop::kOverlayWidgetId, CDWKBackdrop::kHintWidgetId});
  ASSERT_EQ(backdrop.OnWindowCreated(nullptr), 0);
  // front() on an empty vector is undefined, so the test has to stop here if nothing was sent.
  ASSERT_FALSE(backbone.sent.empty());
  EXPECT_EQ(backbone.sent.front(), CDWKBackbone::kMessageMainWindowBuilt);
}

// Counts the views a recording script is given.
class ViewRecorder : public CCanvasScriptRecorder {
 public:
  // Like ViewBackbone, the recorder registers itself for its own lifetime and clears the global
  // pointer when it goes.
  ViewRecorder() { SetCanvasScriptRecorder(this); }
  ~ViewRecorder() { SetCanvasScriptRecorder(nullptr); }
  bool IsPlayingScript() const override { return false; }
  void RecordCanvasXForm(const CCanvas&) override { ++views; }
  int views = 0;
};

TEST(DWKBackdropView, EveryViewChangeByKeyReachesTheScriptRecorder) {
  platform::headless::HeadlessPlatform headless;
  CApp app;
  // A real backbone is used here instead of ViewBackbone, since the recorder has to be reached
  // through the program's own handling of the view messages.
  CDWKBackbone backbone;
  ASSERT_EQ(backbone.Init(), kResultSuccess);
  CDWKBackdrop backdrop;
  ViewRecorder recorder;
  headless.GetBackend().InjectKey(0, platform::kKeyMenu, true);
  int expected = 0;
  // Two turning keys, two zoom keys and two panning keys must add exactly one recorded view each;
  // a key that recorded twice would fail just like one that recorded nothing.
  for (const int key : {13, 14, 15, 16, 17, 20}) {
    SCOPED_TRACE(key);
    CWidget* handled = nullptr;
    EXPECT_EQ(backdrop.OnKeyDown(&handled, kKeyCodeF1 + key - 1), 0);
    EXPECT_EQ(recorder.views, ++expected);
  }
  headless.GetBackend().InjectKey(0, platform::kKeyMenu, false);
  CWidget* handled = nullptr;
  // F1 + 15 is F16, a zoom key that changed the view above while Alt was held.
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
  // During the fade the opacity equals the milliseconds left of 2255: 2255 - 2100 = 155 and 2255 -
  // 2200 = 55. At 2000 exactly 255 are left, so the hint is still whole. At 2300 it is hidden, and
  // the opacity keeps its last value of 55.
  const struct {
    int at;
    int visible;
    int opacity;
  } steps[] = {{1000, 1, 255}, {2000, 1, 255}, {2100, 1, 155}, {2200, 1, 55}, {2300, 0, 55}};
  int now = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.at);
    // The clock moves by a difference while the table holds times since the hint appeared, hence
    // the subtraction.
    headless.GetClock().AdvanceMilliseconds(step.at - now);
    now = step.at;
    FadeWidgetTick(0, hint);
    EXPECT_EQ(hint->IsVisible(), step.visible);
    EXPECT_EQ(hint->GetOpacity(), step.opacity);
  }
  // Hiding by command must win over the running timer: a tick that comes later, still within the
  // 2.255 seconds, may not bring the hint back.
  ASSERT_EQ(backdrop.ShowHintWidget(1), 0);
  headless.GetClock().AdvanceMilliseconds(100);
  ASSERT_EQ(backdrop.ShowHintWidget(0), 0);
  FadeWidgetTick(0, hint);
  EXPECT_EQ(hint->IsVisible(), 0);
}

// The status icon from the built resources: each warning shows its own
// frame, and the icon stays whole for most of 1.5 seconds, then fades and
// hides.
class DWKBackdropStatusIcon
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {};

// The same backdrop goes through all four warnings, so each round also proves that the icon can
// appear again after it has faded and hidden.
TEST_F(DWKBackdropStatusIcon, EachWarningShowsItsFrameThenTheIconFades) {
  // The strings are written before InitResources, which has to find them in place.
  WriteProgramStrings();
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  CDWKBackdrop backdrop;
  // The position in this array is the frame expected for that warning.
  const uint32_t warnings[] = {0xFF0010B1u, 0xFF0010B2u, 0xFF0010B6u, 0xFF0010B7u};
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(backdrop.OnMessage(warnings[frame], nullptr, 0, 1), 0);
    CImWidget* icon = backdrop.GetStatusIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetParent(), &backdrop);
    // The picture frames belong to the icon's first child, while visibility and opacity are set on
    // the icon itself.
    auto* frames = dynamic_cast<CImWidget*>(icon->GetChildAt(0));
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->GetImageIndex(), frame);
    EXPECT_EQ(icon->IsVisible(), 1);
    EXPECT_EQ(icon->GetOpacity(), 255);
    // A second warning while it shows changes nothing.
    ASSERT_EQ(backdrop.OnMessage(warnings[(frame + 1) % 4], nullptr, 0, 1), 0);
    EXPECT_EQ(frames->GetImageIndex(), frame);
    // The three advances add up to 1000, 1450 and 1550 ms, which fall before the fade, inside it
    // and past the end at 1500.
    headless.GetClock().AdvanceMilliseconds(1000);
    FadeWidgetTick(0, icon);
    EXPECT_EQ(icon->GetOpacity(), 255);
    headless.GetClock().AdvanceMilliseconds(450);
    FadeWidgetTick(0, icon);
    EXPECT_EQ(icon->IsVisible(), 1);
    EXPECT_LT(icon->GetOpacity(), 255) << "fading";
    headless.GetClock().AdvanceMilliseconds(100);
    FadeWidgetTick(0, icon);
    EXPECT_EQ(icon->IsVisible(), 0);
  }
}

// The walk, armed by its toggle, on the fake clock; its prints taken at
// every step.
class FootprintWalkTest : public testing::Test {
 protected:
  // Toggle answers false when it switches the walk on, and the walk is then only armed. It begins
  // on an Advance that comes more than a second later, and that Advance gives no print yet.
  void StartWalking(CFootprintWalk& walk) {
    ASSERT_FALSE(walk.Toggle());
    EXPECT_EQ(walk.GetState(), CFootprintWalk::kArmed);
    CFootprintWalk::SPrint print;
    headless.GetClock().AdvanceMilliseconds(1000);
    EXPECT_FALSE(walk.Advance(kSize, &print));
    EXPECT_EQ(walk.GetState(), CFootprintWalk::kArmed) << "not more than a second yet";
    // This brings the total to 2100 ms, which is past the one second whether counted from the
    // toggle or from the last Advance.
    headless.GetClock().AdvanceMilliseconds(1100);
    EXPECT_FALSE(walk.Advance(kSize, &print));
    EXPECT_EQ(walk.GetState(), CFootprintWalk::kWalking);
  }
  // Needs a walk that StartWalking has just brought to walking, because the first check relies on
  // no time having passed since then.
  std::vector<CFootprintWalk::SPrint> Prints(CFootprintWalk& walk, int count) {
    std::vector<CFootprintWalk::SPrint> prints;
    CFootprintWalk::SPrint print;
    headless.GetClock().AdvanceMilliseconds(300);
    EXPECT_FALSE(walk.Advance(kSize, &print)) << "300 ms are not yet more than 300";
    // Each round waits 301 ms, just over the pause between prints. The loop ends by the number of
    // prints, so an Advance that gives none costs another round.
    while (static_cast<int>(prints.size()) < count) {
      headless.GetClock().AdvanceMilliseconds(301);
      if (walk.Advance(kSize, &print)) prints.push_back(print);
    }
    return prints;
  }

  static constexpr tCPoint kSize{800, 600};
  platform::headless::HeadlessPlatform headless;
};

TEST_F(FootprintWalkTest, LegsRunEdgeToEdgeAFootEveryFiftyPixelsLeftAndRightByTurns) {
  CFootprintWalk walk(12345u, 67890u);
  StartWalking(walk);
  EXPECT_GE(walk.GetColourPicture(), 54302);
  EXPECT_LE(walk.GetColourPicture(), 54306);
  const std::vector<CFootprintWalk::SPrint> prints = Prints(walk, 120);
  int legs = 1;
  int pairs = 0;
  for (size_t i = 0; i < prints.size(); ++i) {
    const CFootprintWalk::SPrint& print = prints[i];
    // The feet fall 20 pixels to either side of the walking line, so a line that ends at the
    // window's edge can put a print 20 pixels outside; the other half pixel is tolerance.
    EXPECT_GE(print.centre.x, -20.5f);
    EXPECT_LE(print.centre.x, 820.5f);
    EXPECT_GE(print.centre.y, -20.5f);
    EXPECT_LE(print.centre.y, 620.5f);
    if (i == 0) continue;
    const CFootprintWalk::SPrint& before = prints[i - 1];
    // A changed angle means a new leg. The two prints then lie on different lines, so their
    // distance says nothing and is not checked.
    if (before.angle != print.angle) {
      ++legs;
      continue;
    }
    // Along the leg's direction 50 pixels on, across it to the other side.
    const float direction = -(print.angle + 3.14159265f / 2.0f);
    // The step is projected onto the leg's direction and onto the line at right angles to it. With
    // a direction of 0, steps of (50, 40) and (50, -40) both give 50 along, and 40 and -40 across,
    // hence the absolute value.
    const tCPointF step = print.centre - before.centre;
    const float along = step.x * std::cos(direction) + step.y * std::sin(direction);
    const float across = -step.x * std::sin(direction) + step.y * std::cos(direction);
    EXPECT_NEAR(along, 50.0f, 0.5f) << i;
    EXPECT_NEAR(std::fabs(across), 40.0f, 0.5f) << i;
    ++pairs;
  }
  // The window's diagonal is 1000 pixels, or about 20 steps of 50, so 120 prints cannot fit into
  // three legs. The count of pairs makes sure the distance checks really ran.
  EXPECT_GT(legs, 3) << "the walk turned at the edges";
  EXPECT_GT(pairs, 60);
}

TEST_F(FootprintWalkTest, TheSameSeedsWalkTheSameWayAndTheToggleStopsIt) {
  CFootprintWalk first(7u, 11u);
  CFootprintWalk second(7u, 11u);
  StartWalking(first);
  StartWalking(second);
  EXPECT_EQ(first.GetColourPicture(), second.GetColourPicture());
  // NextPrint is called directly and does not wait for the clock, so both walks can be compared
  // print by print.
  for (int i = 0; i < 30; ++i) {
    const CFootprintWalk::SPrint a = first.NextPrint(kSize);
    const CFootprintWalk::SPrint b = second.NextPrint(kSize);
    EXPECT_EQ(a.centre, b.centre) << i;
    EXPECT_EQ(a.angle, b.angle) << i;
  }
  // Toggle answers true when it stops a walk. After that even five seconds bring no print, and
  // Stop reports that there was nothing to stop.
  EXPECT_TRUE(first.Toggle());
  EXPECT_EQ(first.GetState(), CFootprintWalk::kOff);
  CFootprintWalk::SPrint print;
  headless.GetClock().AdvanceMilliseconds(5000);
  EXPECT_FALSE(first.Advance(kSize, &print));
  EXPECT_FALSE(first.Stop()) << "already off";
}

TEST(FootprintColour, ThePicturesAlphaMixesItsColourIntoThePaintColour) {
  EXPECT_EQ(BlendChannel(10, 200, 0), 10);
  EXPECT_EQ(BlendChannel(10, 200, 255), 200);
  EXPECT_EQ(BlendChannel(200, 10, 255), 10);
  // 256 * 128 / 255 is about 128.5, so 129 shows that the result is rounded and not cut off.
  EXPECT_EQ(BlendChannel(0, 256, 128), 129);
  // A picture of 2 x 2 covers a window of 40 x 20 scaled by 20, centred,
  // so that the window's middle row meets the picture's second row: an
  // opaque blue pixel, then a clear one.
  CImage picture(2, 2);
  CImNav nav(&picture);
  nav.GetRow(0)[0] = 0xFFFF0000u;
  nav.GetRow(1)[0] = 0xFF0000FFu;
  // The clear pixels are white with an alpha of 0, so a mix that ignored alpha would show up as
  // white.
  nav.GetRow(0)[1] = nav.GetRow(1)[1] = 0x00FFFFFFu;
  // Scaled by 20 the picture is 40 x 40 and starts 10 pixels above the window. The point y = 10
  // thus falls in picture row (10 + 10) / 20 = 1, and x = 0 and x = 20 fall in columns 0 and 1.
  EXPECT_EQ(FootprintColour(0xFF102030u, picture, {0.0f, 10.0f}, {40, 20}), 0xFF0000FFu);
  EXPECT_EQ(FootprintColour(0xFF102030u, picture, {20.0f, 10.0f}, {40, 20}), 0xFF102030u);
}

// The walk on the program's main window: a print shows in the window at
// once and goes with the next key, which nothing else hears.
class DWKBackdropFootprints
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {};

TEST_F(DWKBackdropFootprints, APrintShowsAtOnceAndAKeyStopsTheWalkAndClearsIt) {
  WriteProgramStrings();
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  ViewBackbone backbone;
  auto* backdrop = new CDWKBackdrop();
  ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 640, 480, "Tintora", 1), 0);
  backdrop->SetReady();
  backdrop->Invalidate(1);
  platform::headless::RunUntilIdle(1000);
  // Reads back what the window holds at this moment. It does not run the message loop, so the
  // caller decides whether pending drawing happens first.
  const auto shown = [&] {
    platform::headless::HeadlessBackend::WindowImage image;
    EXPECT_TRUE(headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), image));
    return image.pixels;
  };
  const std::vector<uint32_t> plain = shown();
  // The message works as the toggle and only arms the walk. The tick after 2100 ms starts it, and
  // the one 301 ms later leaves the first print.
  ASSERT_EQ(backdrop->OnMessage(CDWKBackdrop::kMessageFootprints, nullptr, 0, 1), 0);
  headless.GetClock().AdvanceMilliseconds(2100);
  backdrop->OnTick();
  ASSERT_EQ(backdrop->GetFootprintWalk().GetState(), CFootprintWalk::kWalking);
  headless.GetClock().AdvanceMilliseconds(301);
  backdrop->OnTick();
  // The message loop has not run since the tick, so the print must have been put into the window
  // directly.
  EXPECT_NE(shown(), plain) << "the print shows without a present";
  ASSERT_EQ(backdrop->GetFootprintWalk().GetState(), CFootprintWalk::kWalking);

  // Emptied so that only the key's own messages count. The same key is left to others when no walk
  // is running; here it must be claimed and go no further.
  backbone.sent.clear();
  CWidget* handled = nullptr;
  EXPECT_EQ(backdrop->OnKeyDown(&handled, 'a'), 0);
  EXPECT_EQ(handled, backdrop) << "used up";
  EXPECT_TRUE(backbone.sent.empty()) << "not offered on";
  EXPECT_EQ(backdrop->GetFootprintWalk().GetState(), CFootprintWalk::kOff);
  // Clearing the prints goes through an ordinary redraw, which needs the message loop to run.
  platform::headless::RunUntilIdle(1000);
  EXPECT_EQ(shown(), plain) << "drawn again without the prints";
  GetMainWindow()->Destroy();
  platform::headless::RunUntilIdle(1000);
}

// Counts the left presses that reach it.
class PressCounter : public CWidget {
 public:
  // The frame is given as edges, so the size is worked out from them: {200, 0, 400, 300} is 200
  // wide and 300 high.
  PressCounter(int id, tCRect frame) {
    SetId(id);
    SetPosition(static_cast<float>(frame.left), static_cast<float>(frame.top), 0);
    SetSize(static_cast<float>(frame.right - frame.left),
            static_cast<float>(frame.bottom - frame.top), 0);
    // The lookup of a press must be able to find the widget, so it takes left-button events,
    // allows hit tests and is visible.
    EnableEvents(kEventLeftButton, 0);
    SetHitTestable(1);
    SetVisible(1, 0);
  }
  // Claims the press, so each one is counted by a single widget.
  int OnLeftDown(CWidget** handled, tCPoint) override {
    ++presses;
    *handled = this;
    return 0;
  }
  int presses = 0;
};

// The main window of 400 x 300 with a pen on the tablet: its canvas widget
// fills it and a panel lies over its right half.
class DWKBackdropPen : public testing::Test {
 protected:
  void SetUp() override {
    // The pen is attached before the app is started further down, so that it is already there when
    // PostInit runs.
    headless.GetBackend().AttachPen(true);
    backdrop = new CDWKBackdrop();
    canvas = new PressCounter(5, {0, 0, 400, 300});
    // The panel is added after the canvas and overlaps its right half, so a lookup at (300, 100)
    // finds the panel while one at (100, 100) finds the canvas.
    panel = new PressCounter(77, {200, 0, 400, 300});
    ASSERT_EQ(backdrop->AddChild(canvas, 0), 0);
    ASSERT_EQ(backdrop->AddChild(panel, 0), 0);
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 400, 300, "Tintora", 1), 0);
    ASSERT_EQ(app.PostInit(), 0);
    backdrop->SetReady();
    backdrop->SetHoverTracking(1);
    platform::headless::RunUntilIdle(1000);
  }
  // googletest calls this even when SetUp stopped at an assertion, so the window may not exist and
  // has to be checked for.
  void TearDown() override {
    app.DestroyTabletManager();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
  }
  platform::WindowHandle Handle() { return GetMainWindow()->GetHandle(); }
  // The injected move takes effect only when the message loop runs; after that the hover widget is
  // brought up to date explicitly.
  void PointerAt(int x, int y) {
    headless.GetBackend().InjectMouseMove(Handle(), x, y);
    platform::headless::RunUntilIdle(1000);
    backdrop->UpdateHover();
  }
  // The press goes straight to the backdrop and moves no pointer, so its point can differ from the
  // hover position. The pen test depends on that.
  int PressAt(int x, int y) {
    CWidget* handled = nullptr;
    return backdrop->DispatchLeftDown(&handled, {x, y});
  }
  // SendMessage waits for the window's answer, so no message loop is needed here.
  intptr_t GestureAnswer() {
    return platform::SendMessage(Handle(), platform::kMessageTabletQuerySystemGesture, 0, 0);
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  CDWKBackdrop* backdrop = nullptr;
  PressCounter* canvas = nullptr;
  PressCounter* panel = nullptr;
};

TEST_F(DWKBackdropPen, APenPressedOverTheCanvasGoesStraightToIt) {
  PointerAt(100, 100);
  ASSERT_EQ(backdrop->GetHoverWidget(), canvas);
  // The mouse's press is looked up: the panel lies at its point.
  ASSERT_EQ(PressAt(300, 100), 0);
  EXPECT_EQ(panel->presses, 1);
  EXPECT_EQ(canvas->presses, 0);
  // The button goes down over the canvas without the message loop being run, so the press
  // dispatched next is the only one counted. It goes to the hovered canvas although the panel lies
  // at its point.
  headless.GetBackend().InjectMouseButton(Handle(), 0, true, 100, 100);
  ASSERT_EQ(PressAt(300, 100), 0);
  EXPECT_EQ(canvas->presses, 1) << "the pen's press is not looked up";
  EXPECT_EQ(panel->presses, 1);
  headless.GetBackend().InjectMouseButton(Handle(), 0, false, 100, 100);
  platform::headless::RunUntilIdle(1000);
}

TEST_F(DWKBackdropPen, SystemGesturesStayOffOverTheCanvasAndWhileAStrokeHoldsThePen) {
  PointerAt(300, 100);
  EXPECT_EQ(backdrop->SuppressSystemGestures(), 0);
  EXPECT_EQ(GestureAnswer(), 0);
  // The pointer is still over the panel, so only the active stroke can turn suppression on here.
  // It is ended before the canvas is tested, so that the two reasons are proven separately.
  app.GetTabletManager()->SetStrokeActive(1);
  EXPECT_EQ(backdrop->SuppressSystemGestures(), 1);
  app.GetTabletManager()->SetStrokeActive(0);
  PointerAt(100, 100);
  EXPECT_EQ(backdrop->SuppressSystemGestures(), 1);
  EXPECT_NE(GestureAnswer(), 0);
}

// The command changes the main window's state or size, whichever way the
// backdrop toggles it.
TEST(DWKBackdropWindowSize, TheCommandReachesTheMainWindow) {
  platform::headless::HeadlessPlatform headless;
  // The work area is 40 pixels lower than the monitor. It is set before the window is created, so
  // the window meets this layout from the start.
  headless.GetBackend().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
  CApp app;
  auto* backdrop = new CDWKBackdrop();
  ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 800, 600, "Tintora", 1), 0);
  platform::headless::RunUntilIdle(1000);
  CDWKUIManager interface;
  interface.SetBackdrop(backdrop);
  // Maximised state and size are compared together, because a change in any of them counts as the
  // command having arrived.
  const auto state = [&] {
    return std::vector<int>{GetMainWindow()->IsMaximised(), backdrop->GetWidth(),
                            backdrop->GetHeight()};
  };
  const std::vector<int> before = state();
  constexpr uint32_t kToggleWindowSize = 0xB2DFA10Fu;
  EXPECT_EQ(interface.ExecuteCommand(kToggleWindowSize, CommandParameter(), nullptr), 0);
  platform::headless::RunUntilIdle(1000);
  EXPECT_NE(state(), before);
  // The interface manager lets go of the backdrop before the window is destroyed, so it is never
  // left with a pointer to something gone.
  interface.SetBackdrop(nullptr);
  GetMainWindow()->Destroy();
  platform::headless::RunUntilIdle(1000);
}

// The command goes both ways, again and again: a restored window leaves
// the maximised state, so the next press maximises it instead of making
// it smaller still. The work area is at most 1024 pixels wide, so a
// restored window takes 90 % of the maximised size.
TEST(DWKBackdropWindowSize, PressesAlternateBetweenTheWorkAreaAndNinetyPercentOfIt) {
  platform::headless::HeadlessPlatform headless;
  headless.GetBackend().SetMonitors({{{0, 0, 1000, 800}, {0, 0, 1000, 760}, true}});
  CApp app;
  auto* backdrop = new CDWKBackdrop();
  ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 800, 600, "Tintora", 1), 0);
  platform::headless::RunUntilIdle(1000);
  // Puts the window at a known size in the middle and makes sure it is not maximised, so the first
  // press must maximise it.
  ASSERT_EQ(GetMainWindow()->ApplyPlacement(CWinWindow::kPlaceCentreX | CWinWindow::kPlaceCentreY,
                                            800.0f, 600.0f, nullptr, true),
            0);
  platform::headless::RunUntilIdle(1000);
  ASSERT_EQ(GetMainWindow()->IsMaximised(), 0);
  CDWKUIManager interface;
  interface.SetBackdrop(backdrop);
  // The work area is 1000 x 760, and 90 % of it is 900 x 684. Repeating the pair shows that the
  // restored size is not reduced again to 810 x 615.
  const struct {
    int maximised;
    int width;
    int height;
  } presses[] = {{1, 1000, 760}, {0, 900, 684}, {1, 1000, 760}, {0, 900, 684}};
  constexpr uint32_t kToggleWindowSize = 0xB2DFA10Fu;
  int press = 0;
  for (const auto& expected : presses) {
    SCOPED_TRACE(testing::Message() << "press " << ++press);
    EXPECT_EQ(interface.ExecuteCommand(kToggleWindowSize, CommandParameter(), nullptr), 0);
    platform::headless::RunUntilIdle(1000);
    EXPECT_EQ(GetMainWindow()->IsMaximised(), expected.maximised);
    EXPECT_EQ(backdrop->GetWidth(), expected.width);
    EXPECT_EQ(backdrop->GetHeight(), expected.height);
  }
  interface.SetBackdrop(nullptr);
  GetMainWindow()->Destroy();
  platform::headless::RunUntilIdle(1000);
}

// The pod manager hears of every new size, so that the corner panes
// follow the window's corners.
TEST(DWKBackdropWindow, ANewSizeReachesThePodManager) {
  // Keeps only the resize messages. Their payload points to two 32-bit numbers, width and then
  // height, which are copied at once into the list.
  struct SizeLog : CTN3PodManager {
    int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
      if (code == CTN3Pane::kMessageBackdropResized && set)
        sizes.push_back(
            {PointerOf<const int32_t>(payload)[0], PointerOf<const int32_t>(payload)[1]});
      return 0;
    }
    std::vector<std::pair<int, int>> sizes;
  };
  platform::headless::HeadlessPlatform headless;
  CTN3UIManager manager;
  SizeLog pods;
  manager.SetPodManager(&pods);
  CDWKBackdrop backdrop;
  AddChildren(backdrop, {5, CDWKBackdrop::kOverlayWidgetId, CDWKBackdrop::kHintWidgetId});
  ASSERT_EQ(backdrop.OnWindowCreated(&manager), 0);
  ASSERT_EQ(backdrop.SetSize(800, 600, 0), 0);
  // The width of 10 is below the minimum, and the expected {30, 700} shows that the message
  // carries the size really taken, not the one asked for.
  ASSERT_EQ(backdrop.SetSize(10, 700, 0), 0);
  EXPECT_EQ(pods.sizes, (std::vector<std::pair<int, int>>{{800, 600}, {30, 700}}));
  // The manager is declared before the pod log and the backdrop and so outlives both. It must drop
  // its pointers to them before they are destroyed.
  manager.SetPodManager(nullptr);
  manager.SetWindowTarget(nullptr);
}

// A tip shown beside a control goes when the window changes size: the
// pointer it waits on may now lie outside the window, where no move of it
// arrives. The same size again leaves it.
TEST(DWKBackdropWindow, ANewSizeClosesTheToolTip) {
  platform::headless::HeadlessPlatform headless;
  CTN3UIManager manager;
  CDWKBackdrop backdrop;
  AddChildren(backdrop, {5, CDWKBackdrop::kOverlayWidgetId, CDWKBackdrop::kHintWidgetId});
  ASSERT_EQ(backdrop.OnWindowCreated(&manager), 0);
  ASSERT_EQ(backdrop.SetSize(800, 600, 0), 0);
  // Starting from 800 x 600, the rows try the same size, a change of both sides, of the height
  // alone and of the width alone. Each row builds on the size left by the one before, so their
  // order matters.
  const struct {
    tCPoint size;
    int shown;
  } cases[] = {{{800, 600}, 1}, {{700, 500}, 0}, {{700, 640}, 0}, {{900, 640}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y);
    // The tip is shown again in each round, because the round before may have closed it.
    ASSERT_EQ(manager.ShowToolTip(tCString(u"Text")), 0);
    ASSERT_EQ(backdrop.SetSize(static_cast<float>(c.size.x), static_cast<float>(c.size.y), 0), 0);
    EXPECT_EQ(manager.IsToolTipShown(), c.shown);
  }
  // The manager outlives the backdrop, which is declared after it, so the link is cut here.
  manager.SetWindowTarget(nullptr);
}

}  // namespace
