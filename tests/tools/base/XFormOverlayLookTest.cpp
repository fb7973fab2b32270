/*
 * Checks what can be seen of the overlay: the frame's colour, the handles and cursors under a
 * point, the drawn edges and the menu of a right press. The drawing tests paint onto a small
 * opaque black image and count the pixels that are no longer black. The menu tests put a recorder
 * in place of the interface's menu, read what it was offered, and hand choices back through
 * OnMenuCommand or the message that carries them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/app/KeyCodes.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/text/TextList.h"
#include "tests/tools/base/XFormOverlayTesting.h"
#include "tools/base/XFormOverlayMenu.h"

namespace {

TEST_F(XFormOverlayTest, TheFrameTakesTheColoursHueAtAFifthFromWhite) {
  struct SCase {
    uint32_t colour;
    uint32_t frame;
  };
  // The lightness becomes 0.8 and the alpha 0x80. Grey has no hue, so each channel is 0.8 * 255 =
  // 204 = 0xCC; pure red keeps 0xFF in red and gets 0.6 * 255 = 153 = 0x99 in the other two.
  for (const SCase& c : {SCase{0xFF808080u, 0x80CCCCCCu}, SCase{0xFFFF0000u, 0x80FF9999u},
                         SCase{0xFF0000FFu, 0x809999FFu}}) {
    uint32_t colour = c.colour;
    overlay.OnMessage(0xFF001009u, nullptr, PayloadOf(&colour), 1);
    EXPECT_EQ(overlay.GetHandleColour(), c.frame) << std::hex << c.colour;
  }
  // A query is no change.
  uint32_t colour = 0xFF00FF00u;
  overlay.OnMessage(0xFF001009u, nullptr, PayloadOf(&colour), 0);
  // Still the frame of the last case above, blue.
  EXPECT_EQ(overlay.GetHandleColour(), 0x809999FFu);
}

TEST_F(XFormOverlayTest, CornerBoxesReachTenPixelsAndTurnTheCursorsWithTheView) {
  record.bounds = {100.0f, 100.0f, 300.0f, 200.0f};
  Begin();
  // The reach includes the tenth pixel and stops before the eleventh.
  EXPECT_EQ(overlay.HitTest({110.0f, 100.0f}), 0);
  EXPECT_NE(overlay.HitTest({111.0f, 100.0f}), 0);
  // Handle 0 is the top-left corner, 1 the top side and 4 the bottom-right corner, which fits a
  // count clockwise with the corners on even numbers.
  EXPECT_EQ(overlay.HitTest({300.0f, 210.0f}), 4);
  EXPECT_EQ(overlay.HitTest({200.0f, 100.0f}), 1) << "the top side's handle";
  EXPECT_EQ(overlay.CursorForPoint({100.0f, 100.0f}), CXFormOverlayManager::kCursorResizeFalling);
  EXPECT_EQ(overlay.CursorForPoint({200.0f, 150.0f}), CXFormOverlayManager::kCursorMove);
  EXPECT_EQ(overlay.CursorForPoint({80.0f, 150.0f}), CXFormOverlayManager::kCursorRotate);
  // Without stretching the sides have no handles.
  record.flags = 7;
  Begin();
  // The point that was handle 1 above now falls through to the inside.
  EXPECT_EQ(overlay.HitTest({200.0f, 100.0f}), CXFormOverlayManager::kHitInside);
  // With the view turned by 1/8 the top-left corner's cursor is the next one.
  canvas.rotation = 0.125f;
  Begin();
  // An eighth of a turn is 45 degrees, which brings the corner's falling diagonal upright. This
  // canvas turns only its rotation value: the corner is still hit at (100, 100).
  EXPECT_EQ(overlay.CursorForPoint({100.0f, 100.0f}), CXFormOverlayManager::kCursorResizeVertical);
  record.flags = 5;
  Begin();
  // The point that gave the rotate cursor with flags 7 gives the standard one with 5, as the
  // record no longer allows turning.
  EXPECT_EQ(overlay.CursorForPoint({80.0f, 150.0f}), CXFormOverlayManager::kCursorStandard);
  overlay.EndTransform(&target, 0);
  // With no target there is no cursor to offer.
  EXPECT_EQ(overlay.CursorForPoint({200.0f, 150.0f}), 0);
}

class XFormOverlayDrawTest : public XFormOverlayTest {
 protected:
  // Opaque black, so that the light frame changes each pixel it touches.
  XFormOverlayDrawTest() : image(120, 80) { CImNav(&image).Fill(0xFF000000u); }
  PixelARGB At(int x, int y) { return CImNav(&image).GetRow(y)[x]; }
  int ChangedPixels() {
    int changed = 0;
    CImNav nav(&image);
    for (int y = 0; y < nav.GetHeight(); ++y)
      for (int x = 0; x < nav.GetWidth(); ++x) changed += nav.GetRow(y)[x] != 0xFF000000u;
    return changed;
  }
  CImage image;
};

TEST_F(XFormOverlayDrawTest, AnEdgeIsATubeTwoPixelsEitherSideOfItsLine) {
  Begin();
  overlay.DrawEdge({0, 0, 120, 80}, &image, {10.0f, 40.0f}, {110.0f, 40.0f});
  EXPECT_NE(At(60, 40), 0xFF000000u);
  EXPECT_NE(At(60, 41), 0xFF000000u);
  EXPECT_EQ(At(60, 44), 0xFF000000u);
  EXPECT_EQ(At(60, 36), 0xFF000000u);
  // Five pixels before the start of the line, so the tube does not run on past its ends.
  EXPECT_EQ(At(5, 40), 0xFF000000u);
  // The frame's colour is half transparent, but it is blended into the pixel and does not replace
  // its alpha.
  EXPECT_EQ(At(60, 40) >> 24, 0xFFu) << "the pixel keeps its alpha";
}

TEST_F(XFormOverlayDrawTest, AHandleFarOffTheViewStillDrawsTheVisiblePartOfItsEdge) {
  Begin();
  // Far enough that its box would not fit an int.
  overlay.DrawEdge({0, 0, 120, 80}, &image, {60.0f, 10.0f}, {60.0f, 4.0e10f});
  // The edge runs down the column x = 60 from y = 10 out of the image, so (60, 50) is on it and
  // (70, 50) ten pixels beside it.
  EXPECT_NE(At(60, 50), 0xFF000000u);
  EXPECT_EQ(At(70, 50), 0xFF000000u);
  const int drawn = ChangedPixels();
  // The first edge is still in the image, so only newly covered pixels can raise the count.
  overlay.DrawEdge({0, 0, 120, 80}, &image, {-3.0e12f, -3.0e12f}, {3.0e12f, 3.0e12f});
  EXPECT_GT(ChangedPixels(), drawn) << "the diagonal crosses the view";
  // Nothing is checked after an edge with an end that is no number; the call only has to return.
  overlay.DrawEdge({0, 0, 120, 80}, &image, {NAN, 1.0f}, {50.0f, 50.0f});
}

TEST_F(XFormOverlayDrawTest, TheFrameIsDrawnOnlyWhileNothingChanges) {
  record.bounds = {20.0f, 20.0f, 100.0f, 60.0f};
  Begin();
  EXPECT_EQ(overlay.Draw({0, 0, 120, 80}, &image), 0);
  const int drawn = ChangedPixels();
  EXPECT_GT(drawn, 0);
  // Cleared so that the second count shows what the second Draw did and nothing of the first.
  CImNav(&image).Fill(0xFF000000u);
  Key('h');
  EXPECT_EQ(overlay.IsChanging(), 1);
  overlay.Draw({0, 0, 120, 80}, &image);
  EXPECT_EQ(ChangedPixels(), 0);
}

// The interface's menu as the overlay asks for it.
struct SMenuSeen {
  // Copies what it is handed into statics, because the presenter is a plain function and the tests
  // read the lists after the call. Each call replaces what the one before left.
  static int Show(CTextList* entries, tCArray<int>* checked, tCArray<int>* disabled,
                  tCCmdTarget* requester) {
    values.clear();
    for (int i = 0; i < entries->GetCount(); ++i) values.push_back(entries->GetValue(i));
    checkedIds.assign(checked->GetData(), checked->GetData() + checked->GetCount());
    disabledIds.assign(disabled->GetData(), disabled->GetData() + disabled->GetCount());
    asker = requester;
    return 0;
  }
  static inline std::vector<int> values;
  static inline std::vector<int> checkedIds;
  static inline std::vector<int> disabledIds;
  static inline tCCmdTarget* asker = nullptr;
};

class XFormOverlayMenuTest : public XFormOverlayTest {
 protected:
  XFormOverlayMenuTest() { SetXFormMenuPresenter(SMenuSeen::Show); }
  // The presenter is set for the whole program, so it is taken out again before the next test
  // runs.
  ~XFormOverlayMenuTest() override { SetXFormMenuPresenter(nullptr); }
  void RightPress(tCPointF at) {
    CWidget* handled = nullptr;
    overlay.OnRightDown(&handled, at);
    EXPECT_EQ(handled, &widget);
  }
};

TEST_F(XFormOverlayMenuTest, TheMenuOffersWhatTheTargetMayDoAndDisablesWhatChangesNothing) {
  using M = CXFormOverlayManager;
  Begin();
  // The flip puts the check mark on kEntryFlipX. Position, scale and rotation are as they began,
  // so their resets are disabled.
  Key('h');
  RightPress({30.0f, 30.0f});
  const int s = static_cast<int>(M::kEntrySeparator);
  EXPECT_EQ(SMenuSeen::values,
            (std::vector<int>{
                static_cast<int>(M::kEntryCommit), static_cast<int>(M::kEntryCancel), s,
                static_cast<int>(M::kEntryFlipX), static_cast<int>(M::kEntryFlipY), s,
                static_cast<int>(M::kEntryResetPosition), static_cast<int>(M::kEntryResetScale),
                static_cast<int>(M::kEntryResetRotation), s, static_cast<int>(M::kEntryResetAll)}));
  EXPECT_EQ(SMenuSeen::checkedIds, std::vector<int>{static_cast<int>(M::kEntryFlipX)});
  EXPECT_EQ(SMenuSeen::disabledIds,
            (std::vector<int>{
                static_cast<int>(M::kEntryResetPosition), static_cast<int>(M::kEntryResetScale),
                static_cast<int>(M::kEntryResetRotation), static_cast<int>(M::kEntryResetAll)}));
  EXPECT_EQ(SMenuSeen::asker, &overlay);
}

TEST_F(XFormOverlayMenuTest, MenuChoicesEditTheRecordAndARightPressOutsideOnlyEnds) {
  using M = CXFormOverlayManager;
  Begin();
  EXPECT_EQ(overlay.OnMenuCommand(5, M::kEntryFlipY), 0) << "another menu's choice";
  // The same choice by message: the menu's id travels as a number in the sender's place and the
  // entry as the payload. A result of 2 means the choice was taken, 0 that it was not.
  EXPECT_EQ(overlay.OnMessage(0xFF00110Du, reinterpret_cast<tCCmdTarget*>(intptr_t{M::kMenuId}),
                              M::kEntryFlipY, 1),
            2);
  EXPECT_EQ(overlay.GetCurrentRecord().flipY, 1);
  Key(kKeyCodeRight);
  EXPECT_EQ(overlay.OnMenuCommand(M::kMenuId, M::kEntryResetPosition), 2);
  EXPECT_EQ(overlay.GetCurrentRecord().offset, tCPointF());
  EXPECT_EQ(overlay.GetCurrentRecord().flipY, 1);
  EXPECT_EQ(overlay.OnMenuCommand(M::kMenuId, M::kEntryResetAll), 2);
  EXPECT_EQ(overlay.GetCurrentRecord(), record);
  // One notice each for the flip, the step right and the two resets.
  EXPECT_EQ(Codes(), (std::vector<int>{6, 6, 6, 6}));
  overlay.OnMenuCommand(M::kMenuId, M::kEntryCancel);
  EXPECT_EQ(Codes(), (std::vector<int>{6, 6, 6, 6, 10, 1}));

  Begin();
  RightPress({300.0f, 300.0f});
  // Only the end, 1: outside the frame a right press neither commits (11) nor cancels (10).
  EXPECT_EQ(Codes(), std::vector<int>{1});
  EXPECT_EQ(overlay.GetTarget(), nullptr);
}

}  // namespace
