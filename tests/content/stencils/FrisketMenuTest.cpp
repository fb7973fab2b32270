/*
 * Checks what a stencil does with its menu entries and a typed rotation, and which cursor the keys
 * and tools ask for. The fixture closes the loop between stencil and manager: a request the
 * stencil sends to the backbone goes straight into the manager, which changes the stencil and
 * rebuilds the canvas images. The cursor choice is a static function and needs none of this.
 */
#include <gtest/gtest.h>

#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/base/WideString.h"
#include "tests/content/stencils/ManagerTesting.h"
#include "ui/kit/CursorCodes.h"

namespace {

// The stencil's requests reach the manager as the backbone passes them.
class FrisketMenuTest : public StencilManagerTest {
 protected:
  void SetUp() override {
    StencilManagerTest::SetUp();
    backbone.answer = [this](uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
      // The undo request ends here with 0, which lets the change go ahead.
      if (code == CTN3FrisketManager::kMessageWillChange) return 0;
      return manager.OnMessage(code, sender, payload, set);
    };
  }
  // The answer captures this fixture, so it is dropped before the fixture's members are destroyed.
  void TearDown() override { backbone.answer = nullptr; }

  std::vector<int> Checked(const CFrisketWidget& stencil) {
    tCArray<int> checked, disabled;
    stencil.MenuStates(checked, disabled);
    return {checked.GetData(), checked.GetData() + checked.GetCount()};
  }
};

TEST_F(FrisketMenuTest, EachModeEntryChangesTheModeAndRebuildsWhatItLeavesOrEnters) {
  CFrisketWidget* stencil =
      Add(SolidMask(40, 40), CFrisketWidget::kShapeBitmap, CFrisketWidget::kModeStencil, {100, 80});
  ASSERT_NE(stencil, nullptr);
  // The stencil protects its centre at the start, so the missing protection in the guide step is a
  // real change.
  EXPECT_GT(Low(100, 80), 0);
  struct SCase {
    uint32_t entry;
    int mode;
    bool protects;
    bool edges;
  };
  for (const SCase c : {SCase{CFrisketWidget::kEntryGuideMode, CFrisketWidget::kModeGuide, false, true},
                        {CFrisketWidget::kEntryRulerMode, CFrisketWidget::kModeRuler, true, true},
                        {CFrisketWidget::kEntryStencilMode, CFrisketWidget::kModeStencil, true, false}}) {
    ASSERT_EQ(stencil->OnMenuCommand(CFrisketWidget::kContextMenu, c.entry), 0);
    EXPECT_EQ(stencil->mode, c.mode);
    EXPECT_EQ(Low(100, 80) > 0, c.protects) << c.mode;
    EXPECT_EQ(EdgeCount() > 0, c.edges) << c.mode;
    // Exactly one mode is ticked, the one in force.
    const std::vector<int> checked = Checked(*stencil);
    ASSERT_EQ(checked.size(), 1u);
    // A tick is reported under the same code as the menu entry that sets the mode.
    EXPECT_EQ(static_cast<uint32_t>(checked[0]), c.entry);
  }
  // The current mode again, or another menu's entry, asks for nothing.
  backbone.messages.clear();
  EXPECT_EQ(stencil->OnMenuCommand(CFrisketWidget::kPaneMenu, CFrisketWidget::kEntryStencilMode), 0);
  // This entry would change the mode if it came from a menu the stencil knows, so only the menu
  // number can be what stops it.
  EXPECT_EQ(stencil->OnMenuCommand(51202, CFrisketWidget::kEntryGuideMode), 0);
  EXPECT_EQ(stencil->mode, CFrisketWidget::kModeStencil);
  EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageMode), 0);

  // The flips and invert turn over through the manager.
  stencil->OnMenuCommand(CFrisketWidget::kPaneMenu, CFrisketWidget::kEntryFlipVertical);
  stencil->OnMenuCommand(CFrisketWidget::kPaneMenu, CFrisketWidget::kEntryInvert);
  EXPECT_EQ(stencil->flipVertical, 1);
  EXPECT_EQ(stencil->invert, 1);
  EXPECT_EQ(stencil->flipHorizontal, 0);
}

TEST_F(FrisketMenuTest, TheTypedRotationIsAFiniteNumberOfDegreesBroughtIntoATurn) {
  CFrisketWidget* stencil =
      Add(SolidMask(40, 40), CFrisketWidget::kShapeBitmap, CFrisketWidget::kModeStencil, {100, 80});
  ASSERT_NE(stencil, nullptr);
  struct SCase {
    const char16_t* typed;
    float turns;
  };
  // None of the expected values is 0.1 of a turn, so the first row cannot pass by leaving the
  // rotation alone.
  stencil->SetRotation(0.1f, 0, 1);
  // The rows build on each other: text that is not wholly a number keeps the rotation of the row
  // before, so "12abc" leaves 45.5 degrees in force. Numbers outside the turn give 0 and do not
  // wrap: 400 does not become 40 degrees.
  for (const SCase c : {SCase{u"90", 0.25f},
                        {u"abc", 0.25f},
                        {u"45.5", 45.5f / 360.0f},
                        {u"12abc", 45.5f / 360.0f},
                        {u"1e40", 0.0f},
                        {u"180", 0.5f},
                        {u"400", 0.0f},
                        {u"-30", 0.0f}}) {
    const tCString text(c.typed);
    ASSERT_EQ(stencil->OnMessage(CFrisketWidget::kMessageTypedText, nullptr, PayloadOf(&text), 1),
              0);
    EXPECT_NEAR(stencil->rotation, c.turns, 1e-6f) << text.ToNarrow();
  }
}

TEST(FrisketCursorTest, KeysAndToolsPickTheCursorAndRulerEndsKeepTheArrow) {
  struct SCase {
    int tool, space, control, alt, end;
    int cursor;
  };
  const int paint = 4900;
  // Space wins over control and alt, and control over alt. Tools 4910 to 4912 ask for the same
  // cursors without a key, and a ruler's end overrides both tool and space.
  for (const SCase c : {SCase{paint, 0, 0, 0, 0, cursor_code::kNoWish},
                        {paint, 1, 1, 1, 0, cursor_code::kMove},
                        {4910, 0, 0, 0, 0, cursor_code::kMove},
                        {paint, 0, 1, 1, 0, cursor_code::kRotate},
                        {4911, 0, 0, 0, 0, cursor_code::kRotate},
                        {paint, 0, 0, 1, 0, cursor_code::kScale},
                        {4912, 0, 0, 0, 0, cursor_code::kScale},
                        {4910, 1, 0, 0, 1, cursor_code::kPlainPointer}})
    EXPECT_EQ(CFrisketWidget::ChooseCursor(c.tool, c.space, c.control, c.alt, c.end), c.cursor)
        << c.tool << c.space << c.control << c.alt << c.end;
}

}  // namespace
