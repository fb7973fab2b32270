/*
 * Drives the resize pane, in its resize and crop modes, the way a user would, and checks what it
 * would send. A test sets up a painting, opens the pane on it, then types, drags or chooses from a
 * menu. Until Enter is pressed at the pane the edits live in the pane alone; Enter turns them into
 * requests that the fixture's backbone records, and Escape drops them. Tests that open several
 * panes close each one before opening the next. The recorded requests pile up within a test unless
 * the backbone is replaced.
 */
#include "ui/dialogs/ResizePane.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "tests/ui/dialogs/DialogPaneTesting.h"
#include "ui/dialogs/SizeUnits.h"
#include "ui/kit/ToggleControl.h"

namespace {

using Pane = CTN2ResizePane;

class ResizePaneTest : public DialogPaneTest {
 protected:
  // Sends the pane the message with the toggle as its sender and a float as payload, then asks the
  // pane whether it took the state. The payload points at the local value, which is alive for the
  // whole call.
  static void SetKeepProportions(Pane* pane, bool on) {
    float value = on ? 1.0f : 0.0f;
    pane->OnMessage(CTN3ToggleControl::kMessageValueChosen,
                    pane->FindControl(Pane::kKeepProportionsToggle), PayloadOf(&value), 1);
    ASSERT_EQ(pane->KeepsProportions(), on ? 1 : 0);
  }
  // The key is only injected here, so the loop has to run before the application knows of it. The
  // check at the end keeps a Tab from being pressed with Shift in the wrong state.
  void HoldShift(bool down) {
    backend().InjectKey(GetMainWindow()->GetHandle(), platform::kKeyShift, down);
    platform::headless::RunUntilIdle(1000);
    ASSERT_EQ(app.IsShiftDown() != 0, down);
  }
  static CWidget* Widget(Pane* pane, int id) { return pane->GetWidget()->FindChildById(id); }
};

TEST_F(ResizePaneTest, EachCommandOpensItsModeAtItsHeightShowingThePaintingsSize) {
  const struct {
    uint32_t command;
    int height;
    int mode;
    int cropShown;
  } cases[] = {{kShowResize, 295, 0, 0}, {kShowCrop, 460, 1, 1}};
  for (const auto& c : cases) {
    // Painted before the pane opens, because the fields are expected to show the painting's size
    // from the start.
    Paint(1000, 500);
    Pane* pane = OpenResize(c.command);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetWidget()->GetHeight(), c.height);
    EXPECT_EQ(pane->GetMode(), c.mode);
    EXPECT_EQ(pane->GetPreviewContainer()->IsVisible(), c.cropShown);
    EXPECT_EQ(TextOf(pane, Pane::kWidthField), u"1000");
    EXPECT_EQ(TextOf(pane, Pane::kHeightField), u"500");
    EXPECT_EQ(TextOf(pane, Pane::kWidthPercentField), u"100");
    EXPECT_EQ(TextOf(pane, Pane::kResolutionField), u"72");
    EXPECT_EQ(FocusedField(pane), Pane::kWidthField);
    PressAtPane(pane, kEscape);
    EXPECT_EQ(Find(Pane::kPaneId), nullptr) << "released after closing";
  }
}

// Pixel fields and print unit fields form separate rings. In pixel mode Shift+Tab from the width
// wraps back to the resolution, and Tab from the resolution returns to the width.
TEST_F(ResizePaneTest, TabAndShiftTabWalkEachRingAndWrap) {
  Pane* pane = OpenResize();
  ASSERT_NE(pane, nullptr);
  const struct {
    int pixelMode;
    int from;
    bool shift;
    int to;
  } cases[] = {
      {1, Pane::kWidthField, true, Pane::kResolutionField},
      {1, Pane::kResolutionField, false, Pane::kWidthField},
      {1, Pane::kWidthField, false, Pane::kHeightField},
      {0, Pane::kUnitHeightPercentField, false, Pane::kUnitResolutionField},
      {0, Pane::kUnitResolutionField, true, Pane::kUnitHeightPercentField},
  };
  for (const auto& c : cases) {
    // The mode comes first, since the field that takes the focus next belongs to that mode's ring.
    ASSERT_EQ(pane->SetPixelMode(c.pixelMode, 1, 0), 0);
    Text(pane, c.from)->TakeFocus(1);
    HoldShift(c.shift);
    Press(pane, kTab);
    // Shift is let go before the next row, which may need a plain Tab.
    HoldShift(false);
    EXPECT_EQ(FocusedField(pane), c.to) << c.from << (c.shift ? " shift" : "");
  }
}

TEST_F(ResizePaneTest, EnterInAFieldOnlyCommitsEnterAtThePaneIsOkAndEscapeCancels) {
  Pane* pane = OpenResize();
  ASSERT_NE(pane, nullptr);
  TypeInto(pane, Pane::kWidthField, u"600");
  EXPECT_TRUE(pane->IsOpen());
  // The height follows the typed width: 600 of 1000 is 60 percent, and 60 percent of 500 is 300.
  EXPECT_EQ(pane->GetNewSize(), tCPoint(600, 300));
  EXPECT_TRUE(backbone.Requests().empty());
  PressAtPane(pane, kEnter);
  EXPECT_EQ(Find(Pane::kPaneId), nullptr);
  ASSERT_EQ(backbone.resizes.size(), 1u);
  EXPECT_EQ(backbone.resizes[0].width, 600);

  pane = OpenResize();
  ASSERT_NE(pane, nullptr);
  TypeInto(pane, Pane::kWidthField, u"700");
  PressAtPane(pane, kEscape);
  EXPECT_EQ(Find(Pane::kPaneId), nullptr);
  EXPECT_EQ(backbone.resizes.size(), 1u) << "cancelled: nothing more sent";
}

// A value as the user types it, and what the pane makes of it.
TEST_F(ResizePaneTest, TypedValuesAreLimitedConvertedAndKeptInProportion) {
  // One edit and its outcome. The edit is a function so that a row can type, switch the toggle or
  // call a setter directly; the size is the pane's new size in pixels, before OK.
  struct SCase {
    const char* what;
    tCPoint painting;
    int pixelMode;
    std::function<void(Pane*)> type;
    tCPoint size;
    // A field and the text it then shows; 0 for none.
    int field;
    std::u16string text;
  };
  // Each side is limited by itself after the proportion is applied. 40000 gives 40000 x 20000 and
  // then 32000 x 20000, not 32000 x 16000. A resolution change in the print unit keeps the printed
  // size, so 720 pixels at 72 dpi become 1440 at 144; in pixel mode the pixels stay and the
  // printed width halves from 10.00 to 5.00. A value that is no number ends at the lower limit.
  const SCase cases[] = {
      {"10", {1000, 500}, 1, [](Pane* p) { TypeInto(p, Pane::kWidthField, u"10"); }, {50, 50}, 0,
       u""},
      {"40000", {1000, 500}, 1, [](Pane* p) { TypeInto(p, Pane::kWidthField, u"40000"); },
       {32000, 20000}, 0, u""},
      {"600 from 1000 x 500", {1000, 500}, 1,
       [](Pane* p) { TypeInto(p, Pane::kWidthField, u"600"); }, {600, 300},
       Pane::kHeightPercentField, u"60"},
      {"percent 0", {1000, 500}, 1, [](Pane* p) { TypeInto(p, Pane::kWidthPercentField, u"0"); },
       {10, 5}, Pane::kWidthPercentField, u"1"},
      {"the same percent retyped", {1000, 500}, 1,
       [](Pane* p) {
         // Leaves the pane at 600 x 500 with the proportions kept again. The width already stands
         // at 60 percent, so retyping 60 must change nothing; applying it afresh would pull the
         // height down to 300.
         SetKeepProportions(p, false);
         TypeInto(p, Pane::kWidthField, u"600");
         SetKeepProportions(p, true);
         TypeInto(p, Pane::kWidthPercentField, u"60");
       },
       {600, 500}, Pane::kHeightPercentField, u"100"},
      {"resolution 5", {1000, 500}, 1,
       [](Pane* p) { TypeInto(p, Pane::kResolutionField, u"5"); }, {1000, 500},
       Pane::kUnitResolutionField, u"10"},
      {"resolution 7000", {1000, 500}, 1,
       [](Pane* p) { TypeInto(p, Pane::kResolutionField, u"7000"); }, {1000, 500},
       Pane::kResolutionField, u"6000"},
      {"72 to 144 dpi in the print unit", {720, 360}, 0,
       [](Pane* p) { TypeInto(p, Pane::kUnitResolutionField, u"144"); }, {1440, 720},
       Pane::kUnitWidthField, u"10.00"},
      {"72 to 144 dpi in pixels", {720, 360}, 1,
       [](Pane* p) { TypeInto(p, Pane::kResolutionField, u"144"); }, {720, 360},
       Pane::kUnitWidthField, u"5.00"},
      {"900 px at 72 dpi", {900, 600}, 1, [](Pane*) {}, {900, 600}, Pane::kUnitWidthField,
       u"12.50"},
      {"1e30 in digits", {1000, 500}, 1,
       [](Pane* p) { TypeInto(p, Pane::kWidthField, u"1" + std::u16string(30, u'0')); },
       {32000, 32000}, 0, u""},
      // The fields take digits only: these reach the setters from text
      // read elsewhere.
      {"1e30", {1000, 500}, 1,
       [](Pane* p) { p->SetDimension(ReadTypedNumber(tCString(u"1e30")), 1, 0, 1); },
       {32000, 32000}, 0, u""},
      {"nan", {1000, 500}, 1,
       [](Pane* p) { p->SetDimension(ReadTypedNumber(tCString(u"nan")), 1, 0, 1); }, {50, 50},
       0, u""},
      {"nan percent", {1000, 500}, 1,
       [](Pane* p) { p->SetPercent(ReadTypedNumber(tCString(u"nan")), 1, 0); }, {10, 5}, 0, u""},
      {"nan resolution", {1000, 500}, 1,
       [](Pane* p) { p->SetResolution(ReadTypedNumber(tCString(u"nan")), 0); }, {1000, 500},
       Pane::kResolutionField, u"10"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    Paint(c.painting.x, c.painting.y);
    Pane* pane = OpenResize();
    ASSERT_NE(pane, nullptr);
    // Set before the edit, because the same resolution gives different sizes in the two modes.
    ASSERT_EQ(pane->SetPixelMode(c.pixelMode, 1, 0), 0);
    c.type(pane);
    EXPECT_EQ(pane->GetNewSize(), c.size);
    if (c.field) {
      EXPECT_EQ(TextOf(pane, c.field), c.text);
    }
    PressAtPane(pane, kEscape);
  }
}

TEST_F(ResizePaneTest, PercentOfTheLargestPaintingStaysWithinTheLimits) {
  Paint(32000, 32000);
  Pane* pane = OpenResize();
  ASSERT_NE(pane, nullptr);
  TypeInto(pane, Pane::kWidthPercentField, u"1000");
  // 1000 percent would be 320000 pixels a side, so the percentage itself is cut to 100 and agrees
  // with the size.
  EXPECT_EQ(pane->GetNewPercent(), tCPoint(100, 100));
  EXPECT_EQ(pane->GetNewSize(), tCPoint(32000, 32000));
}

TEST_F(ResizePaneTest, OkSendsOnlyWhatChanged) {
  struct SCase {
    const char* what;
    std::function<void(Pane*)> edit;
    std::vector<uint32_t> sent;
  };
  const SCase cases[] = {
      {"nothing", [](Pane*) {}, {}},
      {"the resolution", [](Pane* p) { TypeInto(p, Pane::kResolutionField, u"300"); },
       {Pane::kMessageResolution}},
      {"the print unit", [](Pane* p) { p->OnMenuChoice(Pane::kUnitMenu, 0xB2D05F0D); },
       {Pane::kMessageSizeUnit}},
      {"the size", [](Pane* p) { TypeInto(p, Pane::kWidthPercentField, u"1"); },
       {Pane::kMessageResize}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    Paint(1000, 500, 72.0f, 1);
    // Starts each row with an empty record, so the comparison sees this row's requests alone and
    // the checks after the loop see those of the last row.
    backbone = PaintingBackbone();
    Paint(1000, 500, 72.0f, 1);
    Pane* pane = OpenResize();
    ASSERT_NE(pane, nullptr);
    c.edit(pane);
    PressAtPane(pane, kEnter);
    EXPECT_EQ(backbone.Requests(), c.sent);
  }
  EXPECT_EQ(backbone.units, std::vector<int32_t>{});
  ASSERT_EQ(backbone.resizes.size(), 1u);
  // One percent of 1000 x 500 is 10 x 5, which the pane reports as its new size while editing. The
  // request carries sides of at least 50.
  const SPaintingResizeRequest& request = backbone.resizes[0];
  EXPECT_EQ(request.width, 50) << "1 % of 1000 raised to the least side";
  EXPECT_EQ(request.height, 50);
  EXPECT_EQ(request.sizeUnit, 0) << "pixel mode";
  EXPECT_EQ(request.resample, 1);
  EXPECT_EQ(request.offsetX, 0);
}

TEST_F(ResizePaneTest, AChangedPrintUnitGoesAloneWithTheUnit) {
  Paint(1000, 500, 72.0f, 1);
  Pane* pane = OpenResize();
  ASSERT_NE(pane, nullptr);
  pane->OnMenuChoice(Pane::kUnitMenu, 0xB2D05F0E);
  PressAtPane(pane, kEnter);
  // The new unit reaches the painting as a single request, and the manager keeps it as well.
  EXPECT_EQ(backbone.units, std::vector<int32_t>{2});
  EXPECT_EQ(manager.GetSizeUnit(), 2) << "remembered for the next pane";
}

TEST_F(ResizePaneTest, EachAnchorPlacesTheOldContent) {
  // The canvas has 200 pixels to spare across and 400 down. Anchors run row by row, so anchor k
  // lies at (k % 3) * 100, (k / 3) * 200: anchor 5 is column 2 of row 1, at 200, 200.
  const tCPoint offsets[] = {{0, 0},     {100, 0},   {200, 0},   {0, 200},  {100, 200},
                             {200, 200}, {0, 400},   {100, 400}, {200, 400}};
  Paint(800, 600);
  for (int k = 0; k < Pane::kAnchorCount; ++k) {
    Pane* pane = OpenResize(kShowCrop);
    ASSERT_NE(pane, nullptr);
    // With the proportions kept, typing the height would change the width just typed.
    SetKeepProportions(pane, false);
    TypeInto(pane, Pane::kWidthField, u"1000");
    TypeInto(pane, Pane::kHeightField, u"1000");
    ASSERT_TRUE(pane->GetKnob()->IsVisible());
    EXPECT_EQ(pane->OnMenuChoice(Pane::kAnchorMenu, Pane::kFirstAnchorItem + k), 2);
    PressAtPane(pane, kEnter);
    // The backbone is not replaced between anchors, so each OK adds one request and the newest is
    // the last.
    ASSERT_EQ(backbone.resizes.size(), static_cast<size_t>(k + 1));
    const SPaintingResizeRequest& request = backbone.resizes.back();
    EXPECT_EQ(tCPoint(request.offsetX, request.offsetY), offsets[k]) << "anchor " << k;
    EXPECT_EQ(request.resample, 0);
    EXPECT_EQ(tCPoint(request.width, request.height), tCPoint(1000, 1000));
  }
}

TEST_F(ResizePaneTest, AKnobDraggedPastTheContainerStopsAtItsEdge) {
  Paint(800, 600);
  Pane* pane = OpenResize(kShowCrop);
  ASSERT_NE(pane, nullptr);
  SetKeepProportions(pane, false);
  TypeInto(pane, Pane::kWidthField, u"1000");
  TypeInto(pane, Pane::kHeightField, u"1000");
  CWidget* knob = pane->GetKnob();
  CWidget* container = pane->GetPreviewContainer();
  CWidget* handled = nullptr;
  // The last argument is the stage of the drag: 0 begins it, 1 moves and 2 ends it.
  ASSERT_EQ(knob->CallDragHandler(&handled, tCPoint(5, 5), 0), 0);
  ASSERT_EQ(knob->CallDragHandler(&handled, tCPoint(900, 900), 1), 0);
  EXPECT_EQ(knob->GetFrame().right, container->GetWidth());
  EXPECT_EQ(knob->GetFrame().bottom, container->GetHeight());
  ASSERT_EQ(knob->CallDragHandler(&handled, tCPoint(-2000, -2000), 1), 0);
  EXPECT_EQ(knob->GetTopLeft(), tCPoint(0, 0));
  ASSERT_EQ(knob->CallDragHandler(&handled, tCPoint(900, 900), 1), 0);
  ASSERT_EQ(knob->CallDragHandler(&handled, tCPoint(900, 900), 2), 0);
  // The knob moves in a scaled-down preview, where rounding could lose a few canvas pixels. At the
  // edge the offset must be the whole spare room, 1000 - 800 and 1000 - 600.
  EXPECT_EQ(pane->GetContentOffset(), tCPoint(200, 400)) << "the far edge is exact";
}

// When the new width is smaller than the painting, the knob is wider than its container and the
// limits swap. Its left edge may run from container width minus knob width, which is negative, up
// to 0, so the container stays covered. The offset then goes down to 600 - 800 = -200.
TEST_F(ResizePaneTest, ACropKeepsTheKnobWithinTheOtherWay) {
  Paint(800, 600);
  Pane* pane = OpenResize(kShowCrop);
  ASSERT_NE(pane, nullptr);
  SetKeepProportions(pane, false);
  TypeInto(pane, Pane::kWidthField, u"600");
  CWidget* knob = pane->GetKnob();
  CWidget* container = pane->GetPreviewContainer();
  CWidget* handled = nullptr;
  knob->CallDragHandler(&handled, tCPoint(0, 0), 0);
  knob->CallDragHandler(&handled, tCPoint(-5000, 0), 1);
  EXPECT_EQ(knob->GetTopLeft().x, container->GetWidth() - knob->GetWidth());
  EXPECT_EQ(pane->GetContentOffset(), tCPoint(-200, 0));
  knob->CallDragHandler(&handled, tCPoint(5000, 0), 1);
  EXPECT_EQ(knob->GetTopLeft().x, 0);
}

TEST_F(ResizePaneTest, TheTallestPaintingsPreviewFitsTheSquare) {
  const tCPoint paintings[] = {{50, 32000}, {32000, 50}, {4000, 3000}};
  // The longer side becomes 400 and the other follows: 4000 x 3000 gives 400 x 300. For 50 x 32000
  // the short side works out at 0.625 and must come out as 1, since an image needs at least one
  // pixel.
  const tCPoint previews[] = {{1, 400}, {400, 1}, {400, 300}};
  for (int i = 0; i < 3; ++i) {
    Paint(paintings[i].x, paintings[i].y);
    Pane* pane = OpenResize(kShowCrop);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->GetPreviewImage(), nullptr);
    EXPECT_EQ(pane->GetPreviewImage()->GetWidth(), previews[i].x);
    EXPECT_EQ(pane->GetPreviewImage()->GetHeight(), previews[i].y);
    PressAtPane(pane, kEscape);
  }
}

TEST_F(ResizePaneTest, AVeryWideCanvasHidesTheKnobAndFallsBackOnTheCentre) {
  Paint(800, 600);
  Pane* pane = OpenResize(kShowCrop);
  ASSERT_NE(pane, nullptr);
  // Picks the top left anchor first, so that the fall back on the centre shows as a change.
  pane->OnMenuChoice(Pane::kAnchorMenu, Pane::kFirstAnchorItem);
  SetKeepProportions(pane, false);
  TypeInto(pane, Pane::kWidthField, u"30000");
  EXPECT_FALSE(pane->GetKnob()->IsVisible());
  EXPECT_TRUE(Widget(pane, Pane::kPreviewTooWide)->IsVisible());
  EXPECT_EQ(pane->GetAnchor().x, 0.5f);
  // Centred across, (30000 - 800) / 2 = 14600. The height is still 600, which leaves nothing to
  // share out down the canvas.
  EXPECT_EQ(pane->GetContentOffset(), tCPoint(14600, 0));
}

}  // namespace
