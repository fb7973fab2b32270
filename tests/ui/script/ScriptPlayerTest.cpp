/*
 * Loads recorded script files that the tests write and drives the pane that comes up before
 * playback, checking what it shows, which sizes it takes and what OK, Cancel and Esc set off. Load
 * writes a script, hands it to the manager and finds the player; the other helpers read its
 * widgets or send it keys and messages. Loops that load several scripts delete the closed panes
 * between rounds. The outcome is read from the script's mode, the paintings noted in backbone and
 * the presence of the playback controls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "tests/ui/script/ScriptPaneTesting.h"
#include "ui/kit/ToggleControl.h"
#include "ui/script/ScriptPlayer.h"

namespace {

constexpr uint32_t kLoadScript = 0xB2DFA138u;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kTab = 9;
// A painting part a recording keeps: the player makes a new painting.
constexpr const char16_t* kSomeFeatures = u"Script Feature Flags: 0x000000015";

// The player opened by "Load Script" on a script the test writes.
class ScriptPlayerTest : public ScriptPaneTest {
 protected:
  // A script with a single event line is enough here. Null comes back when no player is open after
  // the load; a load that fails is noted by the EXPECT and does not stop the test.
  Player* Load(const std::vector<std::u16string>& header) {
    const tCFRef file(Wide(WriteScript(header, {u"0:0.100"})));
    EXPECT_EQ(manager.LoadScript(&file, 1, 0), 0);
    return Find<Player>(Player::kPaneId);
  }
  Player* LoadSized(int width, int height) {
    // The feature flags have to come along with the size: a script whose flags are zero opens no
    // player and plays at once.
    return Load({kSomeFeatures, u"Painting Width: " + Number(width),
                 u"Painting Height: " + Number(height)});
  }
  static std::u16string Number(int value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
  }
  static std::u16string TextOf(Player* pane, int id) {
    // A missing widget, or one of another class, gives "(none)", so a wrong id fails the
    // comparison with a readable text.
    auto* text = dynamic_cast<CTxWidget*>(pane->GetWidget()->FindChildById(id));
    return text ? std::u16string(text->GetText().View()) : u"(none)";
  }
  static CTxEdWidget* Field(Player* pane, int id) {
    CTN2Control* control = pane->FindControl(id);
    return control ? control->GetTextWidget() : nullptr;
  }
  // The id must name a control that has a text field, as Field answers null for an unknown one.
  static std::u16string FieldOf(Player* pane, int id) {
    return std::u16string(Field(pane, id)->GetText().View());
  }
  // A missing widget counts as hidden, so only an expectation of true also proves that the id
  // exists.
  static bool Shown(Player* pane, int id) {
    CWidget* widget = pane->GetWidget()->FindChildById(id);
    return widget && widget->IsVisible();
  }
  static void Press(Player* pane, int key) {
    CWidget* handled = nullptr;
    // The key enters at the frame's backdrop, not at the pane, so the focus decides what it does:
    // in a size field Enter ends the edit, with the focus on the main widget it accepts the pane.
    dynamic_cast<CBackdrop*>(pane->GetFrame()->GetBackdrop())->DispatchKeyDown(&handled, key);
  }
  // Switches "recorded size" as a click does.
  static void SetRecordedSize(Player* pane, int on) {
    auto* toggle = dynamic_cast<CTN3ToggleControl*>(pane->FindControl(Player::kRecordedSizeToggle));
    ASSERT_NE(toggle, nullptr);
    // The state is set before the message goes out, so the pane hears the new value while the
    // toggle already stands in its new position.
    toggle->SetState(on, 0);
    float value = on ? 1.0f : 0.0f;
    pane->OnMessage(Player::kMessageValueChosen, toggle, PayloadOf(&value), 1);
  }
  // The field takes the focus with its text selected, the keys replace the
  // text, and Enter ends the edit.
  static void TypeInto(Player* pane, int id, const std::u16string& text) {
    CTxEdWidget* edit = Field(pane, id);
    // A fatal assertion in a void helper leaves only the helper; the calling test goes on with its
    // next line.
    ASSERT_NE(edit, nullptr);
    edit->TakeFocus(1);
    // Without the selection the typed digits would be added to the old number instead of replacing
    // it.
    edit->SelectAll(0);
    for (char16_t c : text) Press(pane, c);
    Press(pane, kEnter);
  }
};

TEST_F(ScriptPlayerTest, TheNameAndAuthorStandInWhenTheScriptHasNone) {
  struct SCase {
    std::vector<std::u16string> header;
    std::u16string name;
    std::u16string author;
  };
  // The author line begins with part 0 of the author string in both cases. Part 1 follows when the
  // script names nobody, and the script's own author takes its place otherwise.
  const SCase cases[] = {
      {{kSomeFeatures},
       String(Player::kUnnamedString),
       String(Player::kAuthorString, 0) + String(Player::kAuthorString, 1)},
      {{kSomeFeatures, u"Script Name: \"Trees\"", u"Author Name: \"Ann\""},
       u"Trees",
       String(Player::kAuthorString, 0) + u"Ann"},
  };
  for (const SCase& c : cases) {
    Player* pane = Load(c.header);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(TextOf(pane, Player::kNameText), c.name);
    EXPECT_EQ(TextOf(pane, Player::kAuthorText), c.author);
    // The old player is closed and deleted before the next Load, so that the search by pane id
    // finds the new one.
    Press(pane, kEscape);
    manager.DeleteClosedPanes();
  }
}

TEST_F(ScriptPlayerTest, NoCommentHidesItsGroupAndALongOneIsCutTo500Pixels) {
  Player* pane = Load({kSomeFeatures});
  EXPECT_FALSE(Shown(pane, Player::kCommentGroup));
  // Read while the comment group is hidden, and before the pane is deleted, this is where the
  // options stand with no comment above them. The last check expects a shown group to push them
  // down by exactly its own height.
  const int optionsTop = pane->GetWidget()->FindChildById(Player::kOptionsGroup)->GetFrame().top;
  Press(pane, kEscape);
  manager.DeleteClosedPanes();
  std::u16string comment;
  // 400 times 11 characters make 4400, far more than fits, so the height checked below is the
  // limit and not the natural height of the text.
  for (int i = 0; i < 400; ++i) comment += u"many words ";
  pane = Load({kSomeFeatures, u"Comment: \"" + comment + u"\""});
  ASSERT_TRUE(Shown(pane, Player::kCommentGroup));
  CWidget* group = pane->GetWidget()->FindChildById(Player::kCommentGroup);
  EXPECT_EQ(group->FindChildById(Player::kGroupText)->GetHeight(), Player::kTallestText);
  EXPECT_EQ(pane->GetWidget()->FindChildById(Player::kOptionsGroup)->GetFrame().top,
            optionsTop + group->GetHeight());
}

TEST_F(ScriptPlayerTest, TheWarningComparesVersionsAsNumbersPartByPart) {
  struct SCase {
    std::u16string scriptVersion;
    std::u16string recordedBy;
    bool warned;
  };
  SetString(Player::kProgramVersionString, "3|3.9");
  // The program counts as 3.9 here. Script version 1.0 passes, while 1.01 warns even though its
  // recorder is old. A recorder of 3.10 warns because its second part, 10, is above 9, although as
  // a decimal 3.10 would be below 3.9. The third part of 3.9.1 raises no warning, nor does an
  // empty or older version.
  const SCase cases[] = {
      {u"1.0", u"3.9", false}, {u"1.01", u"1.0", true}, {u"", u"3.10", true},
      {u"", u"3.9.1", false},  {u"", u"", false},       {u"", u"3.8", false},
  };
  for (const SCase& c : cases) {
    // The file is spelled out line by line because Load passes on only header and event lines, and
    // the version block stands before the header.
    std::vector<std::u16string> lines = {u"<Version>",
                                         u"    Tintora Version: " + c.recordedBy,
                                         u"    Script Version: " + c.scriptVersion,
                                         u"</Version>",
                                         u"<Header>",
                                         std::u16string(u"    ") + kSomeFeatures,
                                         u"</Header>",
                                         u"<Events>"};
    WriteScriptFile(scratch.Path("versions.txt"), lines);
    const tCFRef versions(Wide(scratch.Path("versions.txt")));
    ASSERT_EQ(manager.LoadScript(&versions, 1, 0), 0);
    Player* pane = Find<Player>(Player::kPaneId);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Shown(pane, Player::kWarningGroup), c.warned)
        << std::string(c.scriptVersion.begin(), c.scriptVersion.end()) << " / "
        << std::string(c.recordedBy.begin(), c.recordedBy.end());
    Press(pane, kEscape);
    manager.DeleteClosedPanes();
  }
}

TEST_F(ScriptPlayerTest, TheSizeFieldsKeepTheRecordedProportionsWithinThePaintingLimits) {
  struct SCase {
    int field;
    std::u16string typed;
    std::u16string width;
    std::u16string height;
  };
  // Forty nines overflow even a 64-bit integer, so only a conversion that holds at the limit can
  // give 32000.
  const std::u16string forty(40, u'9');
  // 1024 by 768 is 4 to 3. A width of 2000 gives 2000 * 768 / 1024 = 1500. A typed 30 is raised to
  // 50 first, and 50 * 0.75 = 37.5 becomes 38; a typed height of 10 becomes 50 and gives a width
  // of 66.7, shown as 67. At the top, a height of 32000 would need a width of 42667, which is cut
  // to 32000, so there the limit wins over the proportions.
  const SCase cases[] = {
      {Player::kWidthField, u"2000", u"2000", u"1500"},
      {Player::kWidthField, u"30", u"50", u"38"},
      {Player::kHeightField, u"10", u"67", u"50"},
      {Player::kWidthField, forty, u"32000", u"24000"},
      {Player::kHeightField, forty, u"32000", u"32000"},
  };
  Player* pane = LoadSized(1024, 768);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(FieldOf(pane, Player::kWidthField), u"1024");
  EXPECT_EQ(FieldOf(pane, Player::kHeightField), u"768");
  SetRecordedSize(pane, 0);
  EXPECT_TRUE(Field(pane, Player::kWidthField)->HasFocus());
  for (const SCase& c : cases) {
    TypeInto(pane, c.field, c.typed);
    EXPECT_EQ(FieldOf(pane, Player::kWidthField), c.width);
    EXPECT_EQ(FieldOf(pane, Player::kHeightField), c.height);
  }
  // The last case left 32000 in both fields, so 1024 can only come from the recorded size.
  SetRecordedSize(pane, 1);
  EXPECT_EQ(FieldOf(pane, Player::kWidthField), u"1024") << "refilled with the recorded size";
}

TEST_F(ScriptPlayerTest, ARecordedSideOfZeroGivesTheSmallestSide) {
  // A recorded width of 0 would be the divisor of the proportion, and a recorded height of -3
  // would give a negative side; both end at the smallest side instead.
  EXPECT_EQ(Player::ProportionalSide(500, 0, 768), Player::kSmallestSide);
  EXPECT_EQ(Player::ProportionalSide(500, 1024, -3), Player::kSmallestSide);
  EXPECT_EQ(Player::SideOfText(u""), Player::kSmallestSide);
  // The number is 2^32 + 50. Kept in 32 bits it would wrap to 50, which looks like a valid side.
  EXPECT_EQ(Player::SideOfText(u"4294967346"), Player::kLargestSide) << "no wrap to 50";
}

TEST_F(ScriptPlayerTest, TabMovesBetweenTheFieldsAndEnterInAFieldOnlyEndsTheEdit) {
  Player* pane = LoadSized(1024, 768);
  SetRecordedSize(pane, 0);
  // Switching the recorded size off has put the focus in the width field, so the first Tab goes to
  // the height and the second comes round to the width again.
  Press(pane, kTab);
  EXPECT_TRUE(Field(pane, Player::kHeightField)->HasFocus());
  Press(pane, kTab);
  EXPECT_TRUE(Field(pane, Player::kWidthField)->HasFocus());
  Press(pane, kEnter);
  EXPECT_TRUE(pane->IsShown()) << "the first Enter ends the edit";
  EXPECT_TRUE(backbone.newPaintings.empty());
}

TEST_F(ScriptPlayerTest, OkMakesThePaintingSavesTheLayoutAndPlaysAsTheSkipToggleSays) {
  struct SCase {
    int skipPauses;
    int realTime;
  };
  // The two values are opposites: skipping the pauses plays with real time off, keeping them plays
  // with it on.
  for (const SCase& c : {SCase{0, 1}, SCase{1, 0}}) {
    backbone.newPaintings.clear();
    KeepPlaybackLayout();
    Player* pane = Load(
        {kSomeFeatures, u"Painting Width: 640", u"Painting Height: 480", u"Script Name: \"Sea\""});
    ASSERT_NE(pane, nullptr);
    dynamic_cast<CTN3ToggleControl*>(pane->FindControl(Player::kSkipPausesToggle))
        ->SetState(c.skipPauses, 0);
    // With the focus outside the size fields a single Enter is the OK. The recorded size stays
    // switched on, so the painting gets 640 by 480.
    pane->GetMainWidget()->TakeFocus(1);
    Press(pane, kEnter);
    ASSERT_EQ(backbone.newPaintings.size(), 1u);
    EXPECT_EQ(backbone.newPaintings[0].width, 640);
    EXPECT_EQ(backbone.newPaintings[0].height, 480);
    EXPECT_EQ(std::u16string(backbone.newPaintings[0].name.View()), u"Sea");
    EXPECT_EQ(script.GetMode(), kScriptPlaying);
    EXPECT_EQ(script.GetRealTime(), c.realTime);
    Controls* controls = Find<Controls>(Controls::kPaneId);
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->IsShown());
    controls->OnButtonClicked(controls->FindControl(Controls::kStopId));
    EXPECT_TRUE(backbone.Heard(kLayoutLoaded)) << "the layout saved before playing comes back";
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
  }
}

TEST_F(ScriptPlayerTest, CustomSizeMakesThePaintingOfTheFields) {
  Player* pane = LoadSized(1024, 768);
  SetRecordedSize(pane, 0);
  TypeInto(pane, Player::kWidthField, u"2000");
  // TypeInto has already spent one Enter on ending the edit, so this second one reaches the pane
  // as OK.
  Press(pane, kEnter);
  ASSERT_EQ(backbone.newPaintings.size(), 1u);
  EXPECT_EQ(backbone.newPaintings[0].width, 2000);
  EXPECT_EQ(backbone.newPaintings[0].height, 1500);
}

TEST_F(ScriptPlayerTest, CancelAndEscStopTheScriptAndOpenNothing) {
  // Cancel is handed straight to Accept, while Esc comes in as a key and needs the focus on the
  // main widget. Both must leave the script in the stopped mode, not the idle one that a failed
  // painting leaves.
  for (bool escape : {false, true}) {
    Player* pane = LoadSized(1024, 768);
    ASSERT_NE(pane, nullptr);
    if (escape) {
      pane->GetMainWidget()->TakeFocus(1);
      Press(pane, kEscape);
    } else {
      pane->Accept(Player::kCancelId);
    }
    EXPECT_EQ(script.GetMode(), kScriptPlaybackStopped);
    EXPECT_TRUE(backbone.newPaintings.empty());
    EXPECT_EQ(Find<Controls>(Controls::kPaneId), nullptr);
    manager.DeleteClosedPanes();
  }
}

TEST_F(ScriptPlayerTest, AFailedPaintingIsToldOnceAndNothingPlays) {
  // Set before the OK, since the player gets this result when it asks for the painting. The same
  // code must then turn up exactly once among the reports.
  backbone.newPaintingResult = kResultOutOfMemory;
  Player* pane = LoadSized(1024, 768);
  pane->Accept(Player::kOkId);
  EXPECT_EQ(app.reports, std::vector<int>{kResultOutOfMemory});
  EXPECT_EQ(script.GetMode(), kScriptIdle);
  EXPECT_EQ(Find<Controls>(Controls::kPaneId), nullptr);
}

TEST_F(ScriptPlayerTest, AScriptWithoutStartupStatePlaysAtOnceOnTheCurrentPainting) {
  // With all flags zero there is no startup state to rebuild, so the controls come up straight
  // away, without a player and without a new painting.
  const tCFRef file(Wide(WriteScript({u"Script Feature Flags: 0x000000000"}, {u"0:0.100"})));
  ASSERT_EQ(manager.LoadScript(&file, 1, 0), 0);
  EXPECT_EQ(Find<Player>(Player::kPaneId), nullptr);
  EXPECT_EQ(script.GetMode(), kScriptPlaying);
  EXPECT_TRUE(backbone.newPaintings.empty());
  EXPECT_NE(Find<Controls>(Controls::kPaneId), nullptr);
}

}  // namespace
