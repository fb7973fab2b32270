/*
 * Checks the layer pane against a live layer stack, from its size and dial arithmetic up to
 * scripted pointer input. The geometry tests call the pane's static helpers directly; the others
 * build a stack, open the pane on it and then click, drag or send messages through the backbone.
 * Results are read from both sides, the stack's layers and the pane's row widgets, since either
 * could change without the other. Layer indexes count from the bottom of the stack, while the list
 * of shown rows runs from the top. A stack rebuilt under an open pane needs a call to RebuildRows
 * before its rows are read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEvents.h"
#include "framework/widgets/WidgetWatch.h"
#include "platform/Menu.h"
#include "tests/ui/panes/LayerPaneTesting.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/StringPrompt.h"
#include "ui/panes/LayerPane.h"

namespace {

// The alpha of the dial's pixel.
int AlphaAt(CImage& image, int x, int y) {
  // Alpha is the top byte of the 32-bit pixel, so 0xFF808080 gives 255. The point must lie inside
  // the image.
  CImNav nav(&image);
  return static_cast<int>(nav.GetRow(y)[x] >> 24);
}

// The caller owns the returned image. It starts fully opaque, so whatever the dial cuts away shows
// as a lower alpha.
CImage* FullDial(int size) {
  auto* image = new CImage(size, size);
  CImNav nav(image);
  nav.Fill(0xFF808080u);
  return image;
}

// Thumbnails shrink into a box of 95 by 60 but never grow, so 50 by 40 stays as it is. 2000 by
// 1000 becomes 95 by 47, the half pixel dropped, and 100000 by 1 keeps a height of 1. A row is the
// thumbnail plus 20 but at least 66: 47 gives 67, 60 gives 80, and 40 would give 60 and is raised
// to 66.
TEST(LayerPaneGeometryTest, ThumbnailsFitTheirBoxAndRowsGrowWithThem) {
  const struct {
    int width, height;
    tCPoint thumb;
    int row;
  } cases[] = {
      {50, 40, {50, 40}, 66},     {95, 60, {95, 60}, 80},   {2000, 1000, {95, 47}, 67},
      {1000, 2000, {30, 60}, 80}, {100000, 1, {95, 1}, 66},
  };
  for (const auto& c : cases) {
    const tCPoint thumb = CTN3LayerPane::ThumbnailSize(c.width, c.height);
    EXPECT_EQ(thumb.x, c.thumb.x) << c.width << " x " << c.height;
    EXPECT_EQ(thumb.y, c.thumb.y) << c.width << " x " << c.height;
    EXPECT_EQ(CTN3LayerPane::LayerRowHeight(thumb.y, false), c.row);
    // The name line adds 14 after the minimum is applied: a thumbnail 40 high gives 66 and then
    // 80, not 74.
    EXPECT_EQ(CTN3LayerPane::LayerRowHeight(thumb.y, true), c.row + 14);
  }
  EXPECT_EQ(CTN3LayerPane::LayerRowHeight(-1, false), 66) << "before the size is known";
}

TEST(LayerPaneGeometryTest, TheDialShowsTheOpacitysShareOfATurnClockwiseFromTheTop) {
  // The sampled points lie well inside the four quarters of the 22 pixel dial, away from the soft
  // edge. Half a turn clockwise from the top keeps both right quarters, and a quarter turn keeps
  // only the upper right one.
  std::unique_ptr<CImage> half(FullDial(22));
  CTN3LayerPane::CutOpacityDial(*half, 0.5f);
  EXPECT_EQ(AlphaAt(*half, 18, 6), 255) << "upper right";
  EXPECT_EQ(AlphaAt(*half, 18, 16), 255) << "lower right";
  EXPECT_EQ(AlphaAt(*half, 4, 6), 0) << "upper left";
  EXPECT_EQ(AlphaAt(*half, 4, 16), 0) << "lower left";
  std::unique_ptr<CImage> quarter(FullDial(22));
  CTN3LayerPane::CutOpacityDial(*quarter, 0.25f);
  EXPECT_EQ(AlphaAt(*quarter, 18, 6), 255);
  EXPECT_EQ(AlphaAt(*quarter, 18, 16), 0);
  // The edge is soft: a pixel straight below the centre lies on it.
  EXPECT_EQ(AlphaAt(*half, 11, 19), 128);
}

TEST(LayerPaneGeometryTest, ADialTooSmallForItsRimIsLeftAsItIs) {
  // The same opacity clears the left half of a larger dial, so full alpha in each pixel here shows
  // that nothing was cut.
  for (int size : {1, 3, 4}) {
    std::unique_ptr<CImage> tiny(FullDial(size));
    CTN3LayerPane::CutOpacityDial(*tiny, 0.5f);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) EXPECT_EQ(AlphaAt(*tiny, x, y), 255) << size;
  }
}

TEST_F(LayerPaneTest, RowsListTheStackTopFirstWithThumbnailsOfThePaintingsShape) {
  for (const auto& c :
       {std::vector<int>{50, 40, 50, 40, 66}, std::vector<int>{2000, 1000, 95, 47, 67}}) {
    while (stack.GetLayerCount()) stack.DeleteLayer(0);
    // The five numbers are the painting's width and height, the thumbnail's width and height, and
    // the row's height without a name line.
    Build({kPaint, kPaint, kPaint}, c[0], c[1]);
    // The first round opens the pane and the second reuses it, so the rebuild has to pick up the
    // new painting size on a pane that already has rows.
    CTN3LayerPane& layers = pane ? *pane : Open();
    layers.RebuildRows(0, 1);
    EXPECT_EQ(ShownRows(), (std::vector<int>{2, 1, 0}));
    CWidget* row = layers.FindRowWidget(1);
    ASSERT_NE(row, nullptr);
    auto* thumbnail = dynamic_cast<CImWidget*>(row->FindChildById(CTN3LayerPane::kThumbnailId));
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_NE(thumbnail->GetImage(), nullptr);
    EXPECT_EQ(thumbnail->GetImage()->GetWidth(), c[2]);
    EXPECT_EQ(thumbnail->GetImage()->GetHeight(), c[3]);
    EXPECT_EQ(row->GetHeight(), c[4] + 14) << "a named layer shows its name line";
  }
}

TEST_F(LayerPaneTest, AnEmptyNameHidesTheNameLineAndTheRowIsShorter) {
  Build({kPaint, kPaint});
  // The name is emptied before the pane opens, so the first layout is already the short one.
  stack.GetLayer(0)->SetName(tCString());
  CTN3LayerPane& layers = Open();
  CWidget* unnamed = layers.FindRowWidget(0);
  CWidget* named = layers.FindRowWidget(1);
  EXPECT_FALSE(unnamed->FindChildById(CTN3LayerPane::kNameLineId)->IsVisible());
  EXPECT_TRUE(named->FindChildById(CTN3LayerPane::kNameLineId)->IsVisible());
  EXPECT_EQ(named->GetHeight() - unnamed->GetHeight(), 14);
  // Renaming through the stack reaches the pane.
  tCString name(u"Sky");
  // The argument holds only the address of the name, which therefore has to outlive the message.
  SLayerValueArg arg;
  arg.index = 0;
  arg.pointer = &name;
  backbone.OnMessage(layer_message::kLayerName, nullptr, PayloadOf(&arg), 1);
  EXPECT_TRUE(unnamed->FindChildById(CTN3LayerPane::kNameLineId)->IsVisible());
  // The row pointers taken before the rename are read again here, so a rename has to change the
  // rows in place; a rebuild would leave these pointers dangling.
  EXPECT_EQ(unnamed->GetHeight(), named->GetHeight());
  EXPECT_EQ(ShownRows(), (std::vector<int>{1, 0}));
  // The upper row grew nowhere, but the lower one did, and the rows must still follow each other
  // with one pixel between the frames' edges.
  EXPECT_EQ(named->GetFrame().bottom + 1, unnamed->GetFrame().top) << "laid out again";
}

TEST_F(LayerPaneTest, ANameLineIsWideAndHighEnoughForItsNameInsideItsRow) {
  Build({kPaint, kPaint});
  stack.GetLayer(0)->SetName(tCString());
  CTN3LayerPane& layers = Open();
  tCString renamed(u"Sky wash");
  SLayerValueArg arg;
  arg.index = 0;
  arg.pointer = &renamed;
  backbone.OnMessage(layer_message::kLayerName, nullptr, PayloadOf(&arg), 1);
  // Layer 1 had its name when the pane opened, while layer 0 got its name afterwards, so both the
  // first layout and the later update are measured.
  const struct {
    int index;
    const char16_t* name;
  } cases[] = {{1, u"L1"}, {0, u"Sky wash"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    CWidget* row = layers.FindRowWidget(c.index);
    auto* line = dynamic_cast<CTxWidget*>(row->FindChildById(CTN3LayerPane::kNameLineId));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->IsVisible());
    EXPECT_EQ(line->GetText().ToNarrow(), tCString(c.name).ToNarrow());
    const tCRect frame = line->GetFrame();
    // The width is measured with the line's own renderer, so the check follows whatever font the
    // line uses.
    EXPECT_GE(frame.right - frame.left, line->GetRenderer().GetTextWidth(tCString(c.name)))
        << "the whole name shows";
    EXPECT_GE(frame.bottom - frame.top, 11) << "as high as its letters";
    EXPECT_GE(frame.top, 0);
    EXPECT_LE(frame.bottom, row->GetHeight()) << "inside its row";
  }
}

TEST_F(LayerPaneTest, AClosedGroupListsItsHeaderAndEndRowOnlyAndTheEndRowTogglesIt) {
  // Bottom first: a layer, the group's end, two members, the header, a layer.
  Build({kPaint, kEnd, kPaint, kPaint, kClosed, kPaint});
  Open();
  // The closed group hides only its members, 2 and 3. The header at 4 and the end marker at 1 keep
  // their rows, and so do the layers outside.
  EXPECT_EQ(ShownRows(), (std::vector<int>{5, 4, 1, 0}));
  Click(1, 2);
  EXPECT_EQ(ShownRows(), (std::vector<int>{5, 4, 3, 2, 1, 0}));
  Click(1, 2);
  EXPECT_EQ(ShownRows(), (std::vector<int>{5, 4, 1, 0}));
  // The open or closed state is the kind of the header's layer, even when the click came from the
  // end row.
  EXPECT_EQ(stack.GetLayer(4)->GetKind(), kClosed);
  Click(4, 0);
  EXPECT_EQ(ShownRows(), (std::vector<int>{5, 4, 3, 2, 1, 0})) << "the header's own click";
}

TEST_F(LayerPaneTest, TheEyeHidesAndShowsItsLayerAndTheLockLocksIt) {
  Build({kPaint, kPaint});
  Open();
  // The first number is the layer's index and the second the control in its row: 0 is the eye, 2
  // the opacity button and 3 the lock.
  Click(0, 0);
  EXPECT_EQ(stack.GetLayer(0)->IsVisible(), 0);
  EXPECT_EQ(stack.GetLayer(1)->IsVisible(), 1);
  auto* eye = dynamic_cast<CImWidget*>(pane->FindRowControl(0, 0)->GetWidget());
  EXPECT_EQ(eye->GetImageIndex(), 1) << "the shut eye";
  // User value 0 tells whether a cell stays shown without the pointer: 1 keeps it, 0 lets it fade.
  // A hidden layer would otherwise give no sign of its state.
  EXPECT_EQ(eye->GetUserValue(0), 1) << "a hidden layer's eye stays shown";
  Click(0, 0);
  EXPECT_EQ(stack.GetLayer(0)->IsVisible(), 1);
  EXPECT_EQ(eye->GetImageIndex(), 0);
  Click(1, 3);
  EXPECT_EQ(stack.GetLayer(1)->GetTransparencyLock(), 1);
}

TEST_F(LayerPaneTest, TheOpacityDialFollowsTheStack) {
  Build({kPaint});
  Open();
  CWidget* row = pane->FindRowWidget(0);
  auto* dial = dynamic_cast<CImWidget*>(row->FindChildById(CTN3LayerPane::kDialId));
  ASSERT_NE(dial, nullptr);
  ASSERT_NE(dial->GetImage(), nullptr);
  CImage& image = *dial->GetImage();
  const int w = image.GetWidth();
  // The two points lie in the upper right and upper left quarters. At 1.0 both are opaque, at 0.5
  // only the right one, and at 0.0 neither.
  EXPECT_EQ(AlphaAt(image, 3 * w / 4, w / 4), 255);
  EXPECT_EQ(AlphaAt(image, w / 4, w / 4), 255) << "full at 1.0";
  CWidget* opacityButton = pane->FindRowControl(0, 2)->GetWidget();
  EXPECT_EQ(opacityButton->GetUserValue(0), 0) << "fades with the hover at 1.0";
  for (float opacity : {0.5f, 0.0f}) {
    SLayerValueArg arg;
    arg.index = 0;
    arg.number = opacity;
    backbone.OnMessage(layer_message::kOpacity, nullptr, PayloadOf(&arg), 1);
    // The image is asked for again, so the check holds whether the update redraws it or replaces
    // it.
    CImage& cut = *dial->GetImage();
    EXPECT_EQ(AlphaAt(cut, 3 * w / 4, w / 4), opacity > 0.0f ? 255 : 0) << opacity;
    EXPECT_EQ(AlphaAt(cut, w / 4, w / 4), 0) << opacity;
    EXPECT_EQ(opacityButton->GetUserValue(0), 1) << "shown below 1.0";
  }
}

TEST_F(LayerPaneTest, TheAddButtonAddsACurrentHighlightedRow) {
  Build({kPaint});
  Open();
  // The click is sent as the control pane's own message with the button as sender, which skips the
  // pointer handling.
  pane->OnMessage(CTN3ControlPane::kMessageControlClicked,
                  pane->FindControl(CTN3LayerPane::kAddButtonId), 0, 1);
  ASSERT_EQ(stack.GetLayerCount(), 2);
  // The new layer goes above the only one and becomes current, so the highlight has to leave row
  // 0, which returns to plain white.
  EXPECT_EQ(stack.GetCurrentIndex(), 1);
  EXPECT_EQ(ShownRows(), (std::vector<int>{1, 0}));
  auto* added = dynamic_cast<CCoWidget*>(pane->FindRowWidget(1));
  auto* lower = dynamic_cast<CCoWidget*>(pane->FindRowWidget(0));
  ASSERT_TRUE(added && lower);
  EXPECT_EQ(added->GetColour(), pane->GetRowHighlight());
  EXPECT_EQ(lower->GetColour(), 0xFFFFFFFFu);
}

// A strong tint is used as it is. The grey has no colour of its own and 0xFFF8FFF0 is close to
// white, so both give way to 0xFFD0D0D0, which still stands out from the white of the other rows.
TEST_F(LayerPaneTest, AGreyOrPaleHighlightShowsTheNeutralRowColour) {
  const struct {
    uint32_t tint;
    uint32_t row;
  } cases[] = {{0xFFD3FF4Cu, 0xFFD3FF4Cu}, {0xFF808080u, 0xFFD0D0D0u}, {0xFFF8FFF0u, 0xFFD0D0D0u}};
  Build({kPaint});
  Open();
  for (const auto& c : cases) {
    uint32_t tint = c.tint;
    manager.OnMessage(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 1);
    EXPECT_EQ(pane->GetRowHighlight(), c.row) << std::hex << c.tint;
  }
}

}  // namespace

namespace {

TEST_F(LayerPaneTest, TheBlendBadgeShowsAModeOtherThanNormal) {
  SetString(3000000176, "Multiply");
  Build({kPaint});
  Open();
  CWidget* badge = pane->FindRowWidget(0)->FindChildById(CTN3LayerPane::kBadgeId);
  ASSERT_NE(badge, nullptr);
  EXPECT_FALSE(badge->IsVisible());
  SLayerValueArg mode;
  mode.index = 0;
  // The mode's number is also the id of its name's string. It is larger than a signed int can
  // hold, so the cast makes it -1294967120, and whoever looks up the name must turn it back to
  // unsigned.
  mode.integer = static_cast<int>(3000000176u);
  backbone.OnMessage(layer_message::kBlendMode, nullptr, PayloadOf(&mode), 1);
  EXPECT_TRUE(badge->IsVisible());
  auto* text = dynamic_cast<CTxWidget*>(badge->FindChildById(CTN3LayerPane::kBlendButtonId));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText().ToNarrow(), std::string("Multiply"));
  // A visible badge could still hold a text with no width or no opacity, so both are checked apart
  // from it.
  EXPECT_GT(text->GetWidth(), 0);
  EXPECT_EQ(text->GetOpacity(), 255);
}

// The mode's name keeps the colour of its layout on the current row and
// below it, whatever the interface tint: tinted, it took the row's lime.
TEST_F(LayerPaneTest, TheBlendModesNameStaysReadableOnEveryRowAndTint) {
  SetString(3000000176, "Multiply");
  Build({kPaint, kPaint});
  Open();
  std::vector<CTxWidget*> names;
  // Two rows get the mode, so one name sits on the highlighted row and one on a plain row.
  for (int index : {0, 1}) {
    SLayerValueArg mode;
    mode.index = index;
    mode.integer = static_cast<int>(3000000176u);
    backbone.OnMessage(layer_message::kBlendMode, nullptr, PayloadOf(&mode), 1);
    CWidget* badge = pane->FindRowWidget(index)->FindChildById(CTN3LayerPane::kBadgeId);
    ASSERT_NE(badge, nullptr);
    names.push_back(dynamic_cast<CTxWidget*>(badge->FindChildById(CTN3LayerPane::kBlendButtonId)));
    ASSERT_NE(names.back(), nullptr);
  }
  // Taken before the first tint message, this is the colour that the names must keep through all
  // three tints.
  const uint32_t laidOut = names[0]->GetColour();
  // The grey tint makes the current row neutral and the other two colour it, so the name is
  // compared with different backgrounds.
  for (uint32_t tint : {0xFFD3FF4Cu, 0xFF808080u, 0xFF40A0FFu}) {
    SCOPED_TRACE(testing::Message() << std::hex << tint);
    manager.OnMessage(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 1);
    for (int index : {0, 1}) {
      auto* row = dynamic_cast<CCoWidget*>(pane->FindRowWidget(index));
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(names[index]->GetColour(), laidOut);
      EXPECT_NE(names[index]->GetColour(), row->GetColour()) << index;
    }
  }
}

}  // namespace

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

TEST_F(LayerPaneTest, FourPixelsOnTheOpacityButtonAreAClickAndFiveADragOfAHundredthAPixel) {
  // Moves are offsets from the press and not from each other: 5, 10, 30 ends 30 pixels down and
  // gives 1.0 - 0.30 = 0.7. Moving down lowers the opacity and moving up raises it, so -5 is a
  // drag held at 1.0 and opens no prompt. The run -4, 4, 0 spans eight pixels but never gets more
  // than four from the press.
  const struct {
    std::vector<int> moves;
    float opacity;
    bool prompt;
  } cases[] = {
      {{4}, 1.0f, true},          {{-4, 4, 0}, 1.0f, true}, {{5}, 0.95f, false},
      {{5, 10, 30}, 0.7f, false}, {{-5}, 1.0f, false},  // clamped at the top
  };
  Build({kPaint});
  Open();
  for (const auto& c : cases) {
    stack.GetLayer(0)->SetOpacity(1.0f);
    // The layer is reset directly, without the message that the pane listens to, so its dial is
    // brought back by hand.
    pane->UpdateOpacityDial(0, 1.0f, 0);
    const tCPoint at = CentreOf(pane->FindRowControl(0, 2)->GetWidget());
    std::vector<Step> steps{Step::Move(at.x, at.y), Step::Button(0, true, at.x, at.y)};
    for (int dy : c.moves) steps.push_back(Step::Move(at.x, at.y + dy));
    steps.push_back(Step::Button(0, false, at.x, at.y + c.moves.back()));
    Script(steps);
    EXPECT_NEAR(stack.GetLayer(0)->GetOpacity(), c.opacity, 1e-4f) << c.moves.back();
    EXPECT_EQ(PaneOpen(CStringPrompt::kPaneId), c.prompt) << c.moves.back();
    // Counted downwards because closing a prompt can take it out of the list that is being walked.
    for (int i = manager.GetOpenPaneCount() - 1; i >= 0; --i) {
      if (manager.GetOpenPaneAt(i)->GetPaneId() == CStringPrompt::kPaneId)
        manager.GetOpenPaneAt(i)->Close(0, 0, 0, 0);
    }
    // Lets the closing finish, so that the next case does not find the old prompt still open.
    platform::headless::RunUntilIdle(1000);
  }
}

// Rebuilds the rows once, from inside whatever loop ticks the widget.
struct SRebuildDuringLoop {
  StackBackbone* backbone;
  CWidgetWatch* tracked;
  // Counts the ticks, of which only the first sends the rebuild. A value above 0 also proves that
  // the loop ran at all.
  int sent = 0;
  bool aliveAfterNotice = false;
  // The handler gets its object back from the plain number given to SetTickHandler, so that object
  // must live as long as the ticks can come.
  static int Tick(intptr_t data, CWidget*) {
    auto& self = *reinterpret_cast<SRebuildDuringLoop*>(data);
    // Later ticks only count; sending again would ask for another rebuild on each tick.
    if (self.sent++) return 0;
    self.backbone->OnMessage(layer_message::kLayersChanged, nullptr, 1, 1);
    // Read straight after the message returns, while the button is still down: the row may be
    // replaced only after the loop that tracks it has ended.
    self.aliveAfterNotice = self.tracked->IsAlive();
    return 0;
  }
};

TEST_F(LayerPaneTest, ARebuildArrivingDuringTheThumbnailsRightButtonWaitsForTheRelease) {
  Build({kPaint, kPaint});
  Open();
  CWidget* thumbnail = pane->FindRowWidget(0)->FindChildById(CTN3LayerPane::kThumbnailId);
  // The watch can be asked about the thumbnail after it is gone, when the plain pointer must no
  // longer be used.
  CWidgetWatch watch(thumbnail);
  SRebuildDuringLoop rebuild{&backbone, &watch};
  thumbnail->SetTickHandler(SRebuildDuringLoop::Tick, reinterpret_cast<intptr_t>(&rebuild));
  thumbnail->EnableEvents(kEventTick, 1);
  const tCPoint at = CentreOf(thumbnail);
  // The release lies outside the thumbnail: no menu.
  Script({Step::Move(at.x, at.y), Step::Button(1, true, at.x, at.y), Step::Move(at.x, at.y + 1),
          Step::Move(at.x, at.y + 2), Step::Move(at.x + 200, at.y),
          Step::Button(1, false, at.x + 200, at.y)});
  ASSERT_GT(rebuild.sent, 0) << "the loop ticked";
  EXPECT_TRUE(rebuild.aliveAfterNotice) << "the tracked row stays while the loop runs";
  // The watched widget has to be gone, since a live one would mean that the rebuild was dropped
  // and not merely put off.
  EXPECT_FALSE(watch.IsAlive()) << "and is rebuilt once it ends";
  EXPECT_EQ(ShownRows(), (std::vector<int>{1, 0}));
}

// The pixels of the widget as its pane's window last showed them.
std::vector<uint32_t> ShownPixels(platform::headless::HeadlessBackend& backend, CWinWindow& window,
                                  CBackdrop& backdrop, CWidget* widget) {
  // The corner goes from the widget to root coordinates and from there into the backdrop's, which
  // are the ones the window's image is read in.
  tCPoint corner(0, 0);
  widget->LocalToRootPoint(corner);
  backdrop.ScreenToLocalPoint(corner);
  platform::headless::HeadlessBackend::WindowImage image;
  // A window without an image gives an empty result, which the caller has to rule out first, as
  // two empty results would compare as equal.
  if (!backend.GetWindowImage(window.GetHandle(), image)) return {};
  std::vector<uint32_t> pixels;
  // The loops stop at the image's right and bottom edges, so a widget that reaches past them gives
  // fewer pixels.
  for (int y = corner.y; y < corner.y + widget->GetHeight() && y < image.height; ++y)
    for (int x = corner.x; x < corner.x + widget->GetWidth() && x < image.width; ++x)
      pixels.push_back(image.pixels[static_cast<size_t>(y) * image.width + x]);
  return pixels;
}

TEST_F(LayerPaneTest, TheWindowShowsARowsCellsFadingInUnderThePointerEachTimeThePaneOpens) {
  Build({kPaint});
  Open();
  for (const char* opening : {"first", "again"}) {
    SCOPED_TRACE(opening);
    // The widgets are looked up in each round, so that no pointer is carried over the closing and
    // reopening of the pane.
    CWidget* strip = pane->FindRowWidget(0)->FindChildById(CTN3LayerPane::kStripId);
    auto* window = dynamic_cast<CWinWindow*>(pane->GetFloatingWindow());
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(window, nullptr);
    // Moves the clock in steps of ten milliseconds with a window tick after each one; 400
    // milliseconds are 40 ticks, enough for the fade to run to its end.
    const auto tickFor = [&](int milliseconds) {
      for (int elapsed = 0; elapsed < milliseconds; elapsed += 10) {
        headless.GetClock().AdvanceMilliseconds(10);
        window->OnTick();
      }
    };
    const auto shown = [&] {
      return ShownPixels(headless.GetBackend(), *window, *PaneBackdrop(), strip);
    };
    // The picture with the pointer away is the measure for both later checks, so it is taken
    // before the pointer moves.
    const std::vector<uint32_t> away = shown();
    ASSERT_FALSE(away.empty());
    tCPoint centre(strip->GetWidth() / 2, strip->GetHeight() / 2);
    strip->LocalToRootPoint(centre);
    // This sets only where the pointer is. The ticks that follow have to notice it and start the
    // fade.
    headless.GetBackend().SetPointerPosition(centre.x, centre.y);
    tickFor(400);
    EXPECT_NE(shown(), away) << "the cells show under the pointer";
    headless.GetBackend().SetPointerPosition(0, 0);
    tickFor(400);
    EXPECT_EQ(shown(), away) << "and go once it leaves";
    // Closing and opening again sets up the second round, which shows that the hover still works
    // on a pane that was shown before.
    ASSERT_EQ(pane->Close(0, 0, 0, 0), 0);
    platform::headless::RunUntilIdle(1000);
    ASSERT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
  }
}

TEST_F(LayerPaneTest, DropIndexesFollowTheHalfOfTheRowHitAndMoveTargetsTheLandingPlace) {
  Build({kPaint, kPaint, kPaint, kPaint, kPaint, kPaint});
  Open();
  // A drop index names a gap and not a row: the upper half of row 5 means the gap above it, 6, and
  // the lower half the gap below it, 5.
  const tCRect five = pane->FindRowWidget(5)->GetFrame();
  const tCRect two = pane->FindRowWidget(2)->GetFrame();
  const int upperFive = five.top + 2;
  const int lowerFive = five.bottom - 2;
  EXPECT_EQ(pane->DropIndexAt(upperFive, nullptr, nullptr), 6);
  EXPECT_EQ(pane->DropIndexAt(lowerFive, nullptr, nullptr), 5);
  // Taking a layer out moves those above it down by one. Layer 2 dropped into gap 6 therefore
  // lands at 5 and into gap 5 at 4, while layer 5 dropped into gap 2 lands at 2, as nothing below
  // it moves.
  EXPECT_EQ(CTN3LayerPane::MoveTarget(2, pane->DropIndexAt(upperFive, nullptr, nullptr)), 5);
  EXPECT_EQ(CTN3LayerPane::MoveTarget(2, pane->DropIndexAt(lowerFive, nullptr, nullptr)), 4);
  EXPECT_EQ(CTN3LayerPane::MoveTarget(5, pane->DropIndexAt(two.bottom - 2, nullptr, nullptr)), 2);
  // A point below the last row counts as the gap under the bottom layer.
  EXPECT_EQ(pane->DropIndexAt(pane->GetRowList()->GetHeight() + 50, nullptr, nullptr), 0);
}

TEST_F(LayerPaneTest, ALayerDraggedByItsThumbnailMovesAndAPressWithoutADragSelects) {
  Build({kPaint, kPaint, kPaint});
  Open();
  ASSERT_EQ(stack.GetCurrentIndex(), 0);
  const tCPoint press =
      CentreOf(pane->FindRowWidget(1)->FindChildById(CTN3LayerPane::kThumbnailId));
  Script({Step::Move(press.x, press.y), Step::Button(0, true, press.x, press.y),
          Step::Move(press.x, press.y + 4), Step::Button(0, false, press.x, press.y + 4)});
  // The press alone must select, and the names show that four pixels of movement left the order as
  // it was.
  EXPECT_EQ(stack.GetCurrentIndex(), 1) << "4 pixels are a click";
  EXPECT_TRUE(stack.GetLayer(1)->GetName() == tCString(u"L1"));
  // The bottom layer two rows up, onto the upper half of the top row.
  CWidget* bottom = pane->FindRowWidget(0)->FindChildById(CTN3LayerPane::kThumbnailId);
  const tCPoint from = CentreOf(bottom);
  const tCPoint to = CentreOf(pane->FindRowWidget(2));
  // Half the row's height up from its centre is its top edge, and ten pixels further down is still
  // in the upper half. That is gap 3, so layer 0 lands at 3 - 1 = 2.
  const int target = to.y - pane->FindRowWidget(2)->GetHeight() / 2 + 10;
  std::vector<Step> steps{Step::Move(from.x, from.y), Step::Button(0, true, from.x, from.y)};
  // Five pixels a step is already more than a click allows, so the drag begins with the first real
  // move.
  for (int y = from.y; y >= target; y -= 5) steps.push_back(Step::Move(from.x, y));
  steps.push_back(Step::Button(0, false, from.x, target));
  Script(steps);
  EXPECT_TRUE(stack.GetLayer(2)->GetName() == tCString(u"L0"));
  // The layers passed on the way each move down by one, so L1 is now at the bottom.
  EXPECT_TRUE(stack.GetLayer(0)->GetName() == tCString(u"L1"));
  EXPECT_EQ(stack.GetCurrentIndex(), 2) << "the moved layer is selected";
  EXPECT_EQ(ShownRows(), (std::vector<int>{2, 1, 0}));
}

}  // namespace

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;
constexpr int kAltKey = 0x12;

TEST_F(LayerPaneTest, AltOnTheEyeOfAVisibleLayerShowsItAloneAndThenAllAgain) {
  Build({kPaint, kPaint, kPaint});
  Open();
  const auto altClickEye = [&](int index) {
    CWidget* eye = pane->FindRowControl(index, 0)->GetWidget();
    // The cells of a row fade while the pointer is away, so the one that holds the eye is made
    // opaque before the click.
    eye->GetParent()->SetOpacity(255, 0);
    const tCPoint at = CentreOf(eye);
    // Alt goes down before the button and comes up after it, so it is held for the whole click.
    Script({Step::Key(kAltKey, true), Step::Move(at.x, at.y), Step::Button(0, true, at.x, at.y),
            Step::Button(0, false, at.x, at.y), Step::Key(kAltKey, false)});
  };
  const auto shown = [&] {
    std::vector<int> visible;
    for (int i = 0; i < stack.GetLayerCount(); ++i)
      visible.push_back(stack.GetLayer(i)->IsVisible());
    return visible;
  };
  altClickEye(1);
  EXPECT_EQ(shown(), (std::vector<int>{0, 1, 0})) << "the others hidden";
  // Layers hidden by Alt on another eye get the same lasting eye as those hidden by a click of
  // their own.
  EXPECT_EQ(pane->FindRowControl(0, 0)->GetWidget()->GetUserValue(0), 1) << "their eyes show";
  altClickEye(1);
  EXPECT_EQ(shown(), (std::vector<int>{1, 1, 1})) << "and shown again";
  // Layer 2 is hidden first, so the click meets a hidden layer. It then works as without Alt:
  // layer 2 shows again and the others stay visible.
  stack.GetLayer(2)->SetVisible(0);
  altClickEye(2);
  EXPECT_EQ(shown(), (std::vector<int>{1, 1, 1})) << "Alt does nothing for a hidden layer";
}

// The entries of the popup menu shown last, with their checks.
std::vector<std::pair<int, bool>> PopupEntries(CTN3MenuManager& menus) {
  std::vector<std::pair<int, bool>> entries;
  const platform::MenuHandle menu = menus.GetPopupMenu();
  for (int i = 0; i < platform::GetMenuItemCount(menu); ++i) {
    platform::MenuItem item;
    // Separators carry no command and are left out. The entry's data is its command number, cast
    // to int to match the expected list.
    if (platform::GetMenuItem(menu, i, item) && !item.separator)
      entries.push_back({static_cast<int>(item.data), item.checked});
  }
  return entries;
}

TEST_F(LayerPaneTest, TheGroupMenuListsItsEntriesCheckedByTheGroupsStateAboutItsHeader) {
  CTN3MenuManager menus;
  // The interface manager now points at a local object, so the registration has to be undone
  // before the test returns.
  manager.SetMenuManager(&menus);
  SetString(0xB2DFA190, "-");
  Build({kPaint, kEnd, kPaint, kOpen});
  Open();
  pane->OnMessage(CTN3ControlPane::kMessageControlRightClicked, pane->FindRowControl(3, 0), 0, 1);
  // The entries are nine numbers in a row from here. As a signed int the first is negative, but
  // adding up to 8 still counts upwards.
  const int first = static_cast<int>(3000000299u);
  std::vector<std::pair<int, bool>> expected;
  // The first entry stands for visible and the second for open; the other seven have no check.
  for (int item = first; item <= first + 8; ++item) expected.push_back({item, item <= first + 1});
  EXPECT_EQ(PopupEntries(menus), expected) << "visible and open are checked";
  ASSERT_NE(menus.FindCustomData(CTN3MenuManager::kLayerMenuKey), nullptr);
  // The menu keeps the index of the layer it is about, and the command of a chosen entry needs it
  // later.
  EXPECT_EQ(menus.FindCustomData(CTN3MenuManager::kLayerMenuKey)->value, 3);
  // From its end row, closed and hidden.
  stack.GetLayer(3)->SetKind(kClosed);
  stack.GetLayer(3)->SetVisible(0);
  // The kind and the visibility were set directly on the layer, so the stack is told to bring its
  // derived states up to date before the menu reads them.
  stack.RefreshLayerStates();
  // The click lands on the end marker at index 1, yet the menu must describe the header at 3.
  pane->OnMessage(CTN3ControlPane::kMessageControlRightClicked, pane->FindRowControl(1, 2), 0, 1);
  for (auto& entry : expected) entry.second = false;
  EXPECT_EQ(PopupEntries(menus), expected);
  EXPECT_EQ(menus.FindCustomData(CTN3MenuManager::kLayerMenuKey)->value, 3) << "the end's group";
  // Its open entry runs the command about the header.
  pane->OnMessage(CTN3Pane::kMessageMenuChoice, CTN3MenuManager::MenuIdAsSender(113105), first + 1,
                  1);
  // The header was closed just before, so an open one shows that the choice reached layer 3 and
  // not the end row that was clicked.
  EXPECT_EQ(stack.GetLayer(3)->GetKind(), kOpen);
  manager.SetMenuManager(nullptr);
}

}  // namespace

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

// The names of the stack's entries, bottom first.
std::vector<std::string> Names(CLayerManager& stack) {
  std::vector<std::string> names;
  for (int i = 0; i < stack.GetLayerCount(); ++i)
    names.push_back(stack.GetLayer(i)->GetName().ToNarrow());
  return names;
}

TEST_F(LayerPaneTest, AGroupDraggedByItsHeaderMovesWholeAndOneLayerAloneNeverDrags) {
  Build({kPaint, kEnd, kPaint, kOpen, kPaint});
  Open();
  // The names are kept before the drag, so the new order can be given as a shuffle of the old one.
  const std::vector<std::string> before = Names(stack);
  CWidget* header = pane->FindRowWidget(3);
  const tCPoint from = CentreOf(header);
  const tCRect list = pane->GetRowList()->GetFrame();
  // Far enough down to pass the last row, where the drop means the gap under the bottom layer.
  const int below = from.y + (list.bottom - header->GetFrame().top) + 40;
  std::vector<Step> steps{Step::Move(from.x, from.y), Step::Button(0, true, from.x, from.y)};
  // Steps of six pixels leave the click range with the first one, and they pass over the rows as a
  // hand would.
  for (int y = from.y; y <= below; y += 6) steps.push_back(Step::Move(from.x, y));
  steps.push_back(Step::Button(0, false, from.x, below));
  Script(steps);
  // The entries 1 to 3 move together in their own order, and old layer 0 goes above them. Had the
  // header moved alone, it would have lost its end marker and its member.
  EXPECT_EQ(Names(stack),
            (std::vector<std::string>{before[1], before[2], before[3], before[0], before[4]}))
      << "the group, end marker to header, lies below the bottom layer";
  EXPECT_EQ(stack.GetLayer(2)->GetKind(), kOpen);
  EXPECT_EQ(stack.GetLayer(0)->GetKind(), kEnd);
  EXPECT_EQ(ShownRows(), (std::vector<int>{4, 3, 2, 1, 0}));

  while (stack.GetLayerCount()) stack.DeleteLayer(0);
  Build({kPaint});
  // The pane is still open from the first half, and its rows belong to the deleted layers until
  // this rebuild.
  pane->RebuildRows(0, 1);
  CWidget* only = pane->FindRowWidget(0)->FindChildById(CTN3LayerPane::kThumbnailId);
  const tCPoint at = CentreOf(only);
  // Thirty pixels would start a drag in a larger stack; with a single layer there is nowhere to
  // move it.
  Script({Step::Move(at.x, at.y), Step::Button(0, true, at.x, at.y), Step::Move(at.x, at.y - 30),
          Step::Button(0, false, at.x, at.y - 30)});
  EXPECT_EQ(stack.GetLayerCount(), 1);
  EXPECT_TRUE(only->IsVisible()) << "no drag took the thumbnail";
}

}  // namespace
