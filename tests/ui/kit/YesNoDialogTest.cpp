/*
 * The tests put questions through the manager's show command and check what comes back. A setup
 * record goes in, the manager brings up the dialog pane, and a simulated click or key ends it,
 * after which a recording target holds whatever it was sent. Tests that ask several times keep
 * using the pointer from the first request, so they rely on the manager reusing one pane. That is
 * also why texts from an earlier request can matter later, and why Esc is sent between requests.
 */
#include "ui/kit/YesNoDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/widgets/TxWidget.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/PaneFactory.h"

namespace {

constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;
// The tests reach the three buttons as kYes + i, so these ids must stay consecutive and in this
// order.
constexpr int kYes = CTN3YesNoDialog::kFirstButtonId;
constexpr int kNo = CTN3YesNoDialog::kSecondButtonId;
constexpr int kThird = CTN3YesNoDialog::kThirdButtonId;
constexpr int kSaveLabel = 7401;
constexpr int kKeepLabel = 7402;
constexpr int kUnsetLabel = 7403;
constexpr int kCaption = 7404;
constexpr int kUnsetCaption = 7405;

// Hears the answer, and whether the dialog was still shown then.
class Asker : public HeardTarget {
 public:
  // Takes a snapshot of the dialog before the base class records the message. Every message from
  // the dialog overwrites the snapshot, not just the answer, so the fields describe the dialog as
  // of the last one heard. If key 5 is absent, keyFive keeps its earlier value.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (auto* dialog = dynamic_cast<CTN3YesNoDialog*>(sender)) {
      shownWhenAnswered = dialog->IsShown();
      if (const CTN3YesNoCustomData* entry = dialog->FindCustomData(5)) keyFive = entry->value;
      caption = dialog->GetCaptionId();
    }
    return HeardTarget::OnMessage(code, sender, payload, set);
  }
  std::vector<int64_t> Answers() const {
    std::vector<int64_t> answers;
    for (const Heard& h : heard)
      if (h.code == CTN3YesNoDialog::kMessageAnswered) answers.push_back(h.payload);
    return answers;
  }
  // Starts true so that a test expecting false fails when no message came from the dialog at all.
  bool shownWhenAnswered = true;
  int64_t keyFive = 0;
  int caption = 0;
};

class YesNoDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The tests read the shown state straight after a key or click, so showing and hiding must not
    // be spread over time.
    manager.SetTransitionsOn(0);
    SetString(kSaveLabel, "Save the painting");
    SetString(kKeepLabel, "Keep");
    // A string that begins with a percent sign counts as unset. This one and the unset caption
    // below exercise that rule for labels and captions.
    SetString(kUnsetLabel, "%%no label");
    SetString(kCaption, "A question");
    SetString(kUnsetCaption, "%unset");
  }
  // Raises the dialog with asker as the default requester, then looks the pane up by its id. An
  // ASSERT cannot be used in a function that returns a value, so a failure is only recorded here
  // and null may be returned.
  CTN3YesNoDialog* Ask(const CTN3YesNoDialogSetup& setup) {
    EXPECT_EQ(manager.ExecuteCommand(kShowYesNoDialog,
                                     CommandParameter::Record(&const_cast<CTN3YesNoDialogSetup&>(setup)),
                                     &asker),
              0);
    auto* dialog = dynamic_cast<CTN3YesNoDialog*>(
        manager.FindPane(CTN3YesNoDialog::kPaneId, nullptr, 0, nullptr));
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
  CWidget* Button(CTN3YesNoDialog& dialog, int id) { return dialog.GetWidget()->FindChildById(id); }
  // Gives an empty string when the label child is missing or of another type; the button itself
  // must exist.
  tCString Label(CTN3YesNoDialog& dialog, int id) {
    auto* label = dynamic_cast<CTxWidget*>(Button(dialog, id)->FindChildById(CTN3PushButton::kLabelId));
    return label ? label->GetText() : tCString();
  }
  // Hands the dialog the click message directly, with the button as sender, so no mouse position
  // or hit test is involved.
  void Click(CTN3YesNoDialog& dialog, int id) {
    dialog.OnMessage(CTN3Pane::kMessageControlClick, dialog.FindButton(id), 0, 1);
  }

  // Lets the manager construct the dialog from its pane id. Without it the command would find no
  // class to build.
  CTN3PaneClassRegistration registration{CTN3YesNoDialog::kPaneId,
                                         ConstructPane<CTN3YesNoDialog>};
  Asker asker;
};

TEST_F(YesNoDialogTest, TheButtonsFollowTheRequest) {
  const struct {
    const char* name;
    int singleButton;
    int thirdLabel;
    bool visible[3];
  } cases[] = {
      {"a bare message", 0, -1, {true, true, false}},
      {"one button", 1, -1, {true, false, false}},
      {"three answers", 0, kKeepLabel, {true, true, true}},
      {"one button and a third", 1, kKeepLabel, {true, false, true}},
  };
  for (const auto& c : cases) {
    CTN3YesNoDialogSetup setup;
    setup.message = u"Go on?";
    setup.singleButton = c.singleButton;
    setup.thirdLabelId = c.thirdLabel;
    CTN3YesNoDialog* dialog = Ask(setup);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsShown()) << c.name;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Button(*dialog, kYes + i)->IsVisible() != 0, c.visible[i]) << c.name << " " << i;
    // Shown or not, the second keeps its room beside the first.
    const int firstWidth = Button(*dialog, kYes)->GetWidth();
    // The first button starts at 10 and a gap of 10 follows it: a first button 80 wide would put
    // the second at 100.
    EXPECT_EQ(Button(*dialog, kNo)->GetFrame().left, 10 + firstWidth + 10) << c.name;
    EXPECT_EQ(Button(*dialog, kThird)->GetFrame().left,
              Button(*dialog, kNo)->GetFrame().right + 10)
        << c.name;
    // 27 is Esc. It hides the dialog without an answer, so that the next case starts from a hidden
    // one.
    Key(*dialog, 27);
    ASSERT_FALSE(dialog->IsShown());
  }
  EXPECT_TRUE(asker.Answers().empty()) << "Esc answers nothing";
}

TEST_F(YesNoDialogTest, LabelsAreTheDefaultsUntilARequestNamesOthersAndUnsetOnesKeepThem) {
  CTN3YesNoDialogSetup plain;
  CTN3YesNoDialog* dialog = Ask(plain);
  EXPECT_TRUE(Label(*dialog, kYes) == tCString(u"OK"));
  EXPECT_TRUE(Label(*dialog, kNo) == tCString(u"Cancel"));
  Key(*dialog, 27);

  CTN3YesNoDialogSetup named;
  named.yesLabelId = kSaveLabel;
  named.noLabelId = kUnsetLabel;
  named.thirdLabelId = kKeepLabel;
  // Measured while the button still reads OK, before the next request relabels the same pane.
  const int narrow = Button(*dialog, kYes)->GetWidth();
  Ask(named);
  EXPECT_TRUE(Label(*dialog, kYes) == tCString(u"Save the painting"));
  EXPECT_GT(Button(*dialog, kYes)->GetWidth(), narrow) << "widened to fit";
  EXPECT_TRUE(Label(*dialog, kNo) == tCString(u"Cancel")) << "a %% label keeps the old one";
  EXPECT_TRUE(Label(*dialog, kThird) == tCString(u"Keep"));
  // The second and third stand beside the wider first.
  EXPECT_EQ(Button(*dialog, kNo)->GetFrame().left, 10 + Button(*dialog, kYes)->GetWidth() + 10);
  Key(*dialog, 27);

  // This request names no label, and the reused pane does not go back to OK.
  Ask(plain);
  EXPECT_TRUE(Label(*dialog, kYes) == tCString(u"Save the painting")) << "the earlier label stays";
}

TEST_F(YesNoDialogTest, EachButtonAndEnterAnswerOnceAfterTheDialogIsHidden) {
  const struct {
    int button;  // 0: Enter
    int64_t answer;
  } cases[] = {{0, 1}, {kYes, 1}, {kNo, 0}, {kThird, 2}};
  for (const auto& c : cases) {
    asker.heard.clear();
    CTN3YesNoDialogSetup setup;
    setup.captionId = kCaption;
    setup.thirdLabelId = kKeepLabel;
    CTN3YesNoCustomData entry;
    entry.key = 5;
    // Gives 56 for Enter and the first button, 55 for the second and 57 for the third, never the 0
    // that keyFive starts with.
    entry.value = 55 + c.answer;
    ASSERT_EQ(setup.customData.Add(entry), 0);
    CTN3YesNoDialog* dialog = Ask(setup);
    // Emptied before the answer, so the value heard can only come from what the dialog itself
    // holds.
    setup.customData.RemoveAll();
    if (c.button)
      Click(*dialog, c.button);
    else
      Key(*dialog, 13);
    EXPECT_EQ(asker.Answers(), std::vector<int64_t>{c.answer}) << c.button;
    EXPECT_FALSE(asker.shownWhenAnswered);
    EXPECT_EQ(asker.keyFive, 55 + c.answer) << "the dialog kept its own copy";
    EXPECT_EQ(asker.caption, kCaption);
    // A later close of the hidden dialog repeats nothing.
    dialog->Close(0, 1, 0, 0);
    EXPECT_EQ(asker.Answers().size(), 1u);
  }
}

TEST_F(YesNoDialogTest, ARequesterInTheSetupHearsTheAnswerInstead) {
  HeardTarget other;
  CTN3YesNoDialogSetup setup;
  setup.requester = &other;
  // The asker still goes along with the command, but the requester named in the setup takes
  // precedence.
  Click(*Ask(setup), kNo);
  EXPECT_TRUE(asker.Answers().empty());
  ASSERT_EQ(other.heard.size(), 1u);
  EXPECT_EQ(other.heard[0].payload, 0) << "0 is the second button";
}

// A non-empty text wins over the id, and the id is used only when the text is empty. The last two
// rows also show that a request without a usable caption clears the one left by the request before
// it.
TEST_F(YesNoDialogTest, TheCaptionIsTheTextTheStringOrNothing) {
  const struct {
    const char16_t* caption;
    int captionId;
    const char16_t* shown;
  } cases[] = {
      {u"Given", kCaption, u"Given"},
      {u"", kCaption, u"A question"},
      {u"", kUnsetCaption, u""},
      {u"", -1, u""},
  };
  for (const auto& c : cases) {
    CTN3YesNoDialogSetup setup;
    setup.caption = c.caption;
    setup.captionId = c.captionId;
    CTN3YesNoDialog* dialog = Ask(setup);
    auto* caption =
        dynamic_cast<CTxWidget*>(dialog->GetWidget()->FindChildById(CTN3YesNoDialog::kCaptionId));
    EXPECT_TRUE(caption->GetText() == tCString(c.shown)) << c.captionId;
    Key(*dialog, 27);
  }
}

TEST_F(YesNoDialogTest, TheHeightFollowsTheMessageAndTheDialogIsCentredOnTheMainWindow) {
  CTN3YesNoDialogSetup shortOne;
  shortOne.message = u"One line.";
  CTN3YesNoDialog* dialog = Ask(shortOne);
  CWidget* message = dialog->GetWidget()->FindChildById(CTN3YesNoDialog::kMessageId);
  // The layout leaves 44 below the message: a message ending at 60 gives a height of 104.
  EXPECT_EQ(dialog->GetWidget()->GetHeight(), message->GetFrame().bottom + 44);
  const int shortHeight = dialog->GetWidget()->GetHeight();
  const tCRect main = GetMainWindow()->GetScreenRect();
  // Left plus right is twice the centre, so a tolerance of 16 on the sums lets the centres lie 8
  // apart.
  const tCRect own = dialog->GetFloatingWindow()->GetScreenRect();
  // The window holds the frame's shadow on its right and bottom as well.
  EXPECT_LE(std::abs((own.left + own.right) - (main.left + main.right)), 16);
  EXPECT_LE(std::abs((own.top + own.bottom) - (main.top + main.bottom)), 16);
  Key(*dialog, 27);

  CTN3YesNoDialogSetup longOne;
  // Twelve copies of 38 characters make 456, too many for one line at a width of 360.
  for (int i = 0; i < 12; ++i) longOne.message.Append(u"A message that wraps onto more lines. ");
  Ask(longOne);
  EXPECT_EQ(dialog->GetWidget()->GetHeight(), message->GetFrame().bottom + 44);
  EXPECT_GT(dialog->GetWidget()->GetHeight(), shortHeight + 30);
  EXPECT_EQ(dialog->GetWidget()->GetWidth(), 360) << "the layout's width";
}

// A letter must be swallowed, as the taken flag shows, and still leave the dialog open and
// unanswered.
TEST_F(YesNoDialogTest, EveryKeyIsTakenAndOnlyEnterAndEscClose) {
  CTN3YesNoDialogSetup setup;
  CTN3YesNoDialog* dialog = Ask(setup);
  bool taken = false;
  Key(*dialog, 'Y', &taken);
  EXPECT_TRUE(taken);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_TRUE(asker.Answers().empty());
}

}  // namespace
