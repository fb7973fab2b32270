/*
 * Opens the save prompt through the manager's command, answers it by key or button, and compares
 * what the manager heard. An answer is logged as a pair of its code and the operation code given
 * with the request, after the closing sound. The prompt object is kept and reused, so several
 * tests ask more than once and check that nothing of the last request remains. Ticks have to pass
 * before a closed prompt is also gone from view.
 */
#include "ui/kit/SavePrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/app/KeyCodes.h"
#include "framework/widgets/TxWidget.h"
#include "platform/VirtualKeys.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/PaneFactory.h"

namespace {

constexpr uint32_t kShowSavePrompt = 0xB2DFA15Fu;
// Sounds are logged in the same list as the answers, with 2 for opening and 3 for closing, which
// lets a test check their order.
constexpr uint32_t kSound = AnswerLog::kMessageSound;
constexpr uint32_t kSave = CSavePrompt::kAnswerSave;
constexpr uint32_t kDoNotSave = CSavePrompt::kAnswerDoNotSave;
constexpr uint32_t kCancel = CSavePrompt::kAnswerCancel;
using Heard = std::vector<std::pair<uint32_t, int64_t>>;

// The prompt over a layout that lacks its do-not-save button.
class PartialSavePrompt : public CSavePrompt {
 protected:
  // Only the content is swapped, so BuildFrame still runs the prompt's own code and meets the
  // missing button there.
  CWidget* CreateContent() override { return CWidget::CreateFromResource(7320, nullptr, nullptr); }
};

class SavePromptTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The bar parts the string into two fields, which the prompt shows as two paragraphs.
    SetString(3000000420, "Save the changes?|Else they are lost.");
    SetString(3000000421, "Save Changes");
    SetString(1010, "Save");
    SetString(1011, "Don't Save");
    // The text that the message box must show when the prompt cannot be built.
    SetString(3000000215, "This panel could not be created.");
  }
  // Clears the log first, so that it begins with this request's opening sound. A failed lookup is
  // recorded but still returned as null, which is why callers check the result before using it.
  CSavePrompt* Ask(int64_t code) {
    manager.heard.clear();
    EXPECT_EQ(manager.ExecuteCommand(kShowSavePrompt, CommandParameter::Integer(code), nullptr), 0);
    auto* prompt =
        dynamic_cast<CSavePrompt*>(manager.FindPane(CSavePrompt::kPaneId, nullptr, 0, nullptr));
    EXPECT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt && prompt->IsOpen());
    return prompt;
  }
  void HoldAlt(bool down) {
    headless.GetBackend().InjectKey(GetMainWindow()->GetHandle(), platform::kKeyMenu, down);
    // The key is only injected above; the loop has to run before the application knows that Alt
    // changed.
    platform::headless::RunUntilIdle(1000);
    ASSERT_EQ(app.IsAltDown() != 0, down);
  }
  void Click(CSavePrompt& prompt, int id) {
    // Sends the click message straight to the pane with the button as its sender, so no pointer
    // position is needed.
    prompt.OnMessage(CTN3Pane::kMessageControlClick, prompt.FindButton(id), 0, 1);
  }
  // What the manager heard after the opening sound.
  Heard Answered() {
    Heard after = manager.heard;
    // Drops one leading opening sound and nothing else. The closing sound stays, since the tests
    // check that it comes before the answer.
    if (!after.empty() && after.front() == std::pair{kSound, int64_t{2}}) after.erase(after.begin());
    return after;
  }

  // A member, so the class is registered before SetUp runs and for as long as the fixture lives.
  CTN3PaneClassRegistration registration{CSavePrompt::kPaneId, ConstructPane<CSavePrompt>};
};

TEST_F(SavePromptTest, KeysAndButtonsAnswerAfterTheClosingSoundAndOtherKeysAreSwallowed) {
  // Key codes as the window hands them on: typed characters, special keys
  // negative, and with Alt held the virtual key.
  constexpr int kF10 = kKeyCodeF1 + 9;
  // The two last rows guard against a mix-up: 110 and 121 are also the typed letters n and y,
  // which do answer. With Alt held they are virtual keys, the pad's point and F10, and must not.
  const struct {
    int key;  // 0: a click of the button instead
    int button;
    bool alt;
    uint32_t answer;  // 0: none, the prompt stays
  } cases[] = {
      {13, 0, false, kSave},        {'Y', 0, false, kSave},      {'y', 0, false, kSave},
      {'N', 0, false, kDoNotSave},  {'n', 0, false, kDoNotSave}, {'N', 0, true, kDoNotSave},
      {27, 0, false, kCancel},      {0, 1010, false, kSave},     {0, 1011, false, kDoNotSave},
      {0, 1012, false, kCancel},    {'A', 0, false, 0},          {32, 0, false, 0},
      // F10, the numeric pad's point, and both with Alt held.
      {kF10, 0, false, 0},          {'.', 0, false, 0},          {kF10, 0, true, 0},
      {110, 0, true, 0},            {121, 0, true, 0},
  };
  for (const auto& c : cases) {
    CSavePrompt* prompt = Ask(5);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(manager.heard.front(), (std::pair{kSound, int64_t{2}})) << "the opening sound";
    // Starts false, so a key that the prompt lets through is noticed.
    bool taken = false;
    HoldAlt(c.alt);
    if (c.key)
      Key(*prompt, c.key, &taken);
    else
      Click(*prompt, c.button);
    // Released before the checks, so that Alt does not carry over to the next row.
    HoldAlt(false);
    if (c.key) EXPECT_TRUE(taken) << c.key;
    if (!c.answer) {
      EXPECT_TRUE(Answered().empty()) << c.key;
      EXPECT_TRUE(prompt->IsShown()) << c.key;
      // The prompt is still open here, and a request made while it is open would be refused, so
      // Esc closes it and the ticks let it go before the next row.
      Key(*prompt, 27);
      TicksFor(400, *prompt);
      continue;
    }
    EXPECT_EQ(Answered(), (Heard{{kSound, 3}, {c.answer, 5}})) << c.key << " " << c.button;
    EXPECT_FALSE(prompt->IsOpen());
    // IsOpen turns false with the answer, but the pane leaves the screen only as time passes.
    TicksFor(400, *prompt);
    EXPECT_FALSE(prompt->IsShown());
    EXPECT_EQ(manager.FindPane(CSavePrompt::kPaneId, nullptr, 0, nullptr), prompt)
        << "kept for the next request";
  }
}

TEST_F(SavePromptTest, TheOperationCodeComesBackWithItsSign) {
  for (const int64_t code : {int64_t{-1}, int64_t{5}, int64_t{0x100000002}}) {
    CSavePrompt* prompt = Ask(code);
    Key(*prompt, 'N');
    // The code is kept in 32 bits: -1 stays -1, while 0x100000002 loses its upper half and comes
    // back as 2.
    const int64_t expected = static_cast<int32_t>(code);
    EXPECT_EQ(Answered(), (Heard{{kSound, 3}, {kDoNotSave, expected}})) << code;
    EXPECT_EQ(prompt->GetOperationCode(), expected);
  }
}

TEST_F(SavePromptTest, AnAnswerArrivingWhileThePromptClosesSendsNothing) {
  CSavePrompt* prompt = Ask(0);
  // While the cancel is carried out the painter presses Enter.
  manager.onAnswer = [&](uint32_t) {
    manager.onAnswer = nullptr;
    Key(*prompt, 13);
    Click(*prompt, 1010);
  };
  Key(*prompt, 27);
  // Only the cancel is logged. The Enter and the click made from within it add neither a second
  // sound nor a save.
  EXPECT_EQ(Answered(), (Heard{{kSound, 3}, {kCancel, 0}}));
}

TEST_F(SavePromptTest, AReusedPromptRestsItsButtonsAndTakesTheNewCode) {
  CSavePrompt* prompt = Ask(1);
  auto* save = dynamic_cast<CTN3PushButton*>(prompt->FindButton(1010));
  ASSERT_NE(save, nullptr);
  // Leaves the button lit when the prompt closes, so the next opening has something to reset.
  save->SetHighlight(1, 1, 0);
  Key(*prompt, 13);
  EXPECT_EQ(Ask(2), prompt);
  EXPECT_EQ(save->GetHighlightState(), 0) << "the resting look";
  EXPECT_EQ(prompt->GetOperationCode(), 2);
}

TEST_F(SavePromptTest, TheTextIsBothFieldsAndThePaneIsItsHeightAndMore) {
  CSavePrompt* prompt = Ask(0);
  auto* text = dynamic_cast<CTxWidget*>(prompt->GetWidget()->FindChildById(CSavePrompt::kTextId));
  ASSERT_NE(text, nullptr);
  // The field break becomes two carriage returns, which sets an empty line between the paragraphs.
  EXPECT_TRUE(text->GetText() == tCString(u"Save the changes?\r\rElse they are lost."));
  // The pane grows with its text: 87 pixels are added to whatever height the text takes.
  EXPECT_EQ(prompt->GetWidget()->GetHeight(), text->GetHeight() + 87);
  EXPECT_GT(text->GetHeight(), 20) << "two paragraphs";
}

TEST_F(SavePromptTest, WithoutItsDoNotSaveButtonThePromptCannotBeHad) {
  // Uses the same pane id as the fixture's registration, so the command now builds the partial
  // prompt.
  CTN3PaneClassRegistration partial(CSavePrompt::kPaneId, ConstructPane<PartialSavePrompt>);
  PartialSavePrompt built;
  EXPECT_EQ(built.BuildFrame(nullptr, nullptr, 0, 0), kResultResourceNotFound);
  // The command itself still returns 0; the failure shows in the missing pane and in the message
  // box.
  EXPECT_EQ(manager.ExecuteCommand(kShowSavePrompt, CommandParameter::Integer(0), nullptr), 0);
  EXPECT_EQ(manager.FindPane(CSavePrompt::kPaneId, nullptr, 0, nullptr), nullptr);
  const auto& boxes = headless.GetMessageBoxes().GetAsked();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(std::u16string(boxes[0].text).find(u"This panel could not be created."),
            std::u16string::npos);
}

TEST_F(SavePromptTest, AReceiverFailureIsAnsweredAndASecondRequestIsRefusedAsBusy) {
  CSavePrompt* prompt = Ask(0);
  EXPECT_EQ(manager.ExecuteCommand(kShowSavePrompt, CommandParameter::Integer(3), nullptr),
            CTN3UIManager::kPromptAlreadyShown);
  // The refused request brought 3, and the open prompt must keep the 0 it was asked with.
  EXPECT_EQ(prompt->GetOperationCode(), 0);
  manager.answerResult = kResultReadWriteFailed;
  // The receiver's error travels back through the answer to the caller of the key handler.
  EXPECT_EQ(Key(*prompt, 13), kResultReadWriteFailed);
}

}  // namespace

namespace {

TEST_F(SavePromptTest, AfterTheInterfaceClosedATintReachesNoFreedButton) {
  CSavePrompt* prompt = Ask(0);
  manager.ShutDown();
  // The prompt object can still be called after the shutdown, but its buttons are gone. A tint
  // that arrives then has to look them up afresh and find none.
  EXPECT_EQ(prompt->FindButton(CSavePrompt::kSaveId), nullptr);
  const uint32_t tint = 0xFF336699u;
  EXPECT_EQ(prompt->OnMessage(CTN3Pane::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 1), 0);
}

}  // namespace
