/*
 * Asks for a text through the manager's command, types into the prompt that opens, and checks the
 * answer its requester gets. A setup carries the question, the first text, the limits on the
 * field, an optional validator and custom data that returns with the answer. OK and Enter go
 * through the validator and then reply, while Esc and Cancel close the prompt without a reply.
 * Other tests cover the prompt's size and place, a second request while it is open, and a
 * requester that is deleted before the answer.
 */
#include <memory>
#include <string>
#include <vector>

#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/kit/PromptTesting.h"
#include "ui/kit/Control.h"
#include "ui/kit/StringPrompt.h"
#include "ui/kit/TextEdit.h"
#include "ui/manager/PaneFactory.h"

namespace {

// Gathers the steps that the tests share: opening a prompt for a requester and reaching the field
// and the question inside it.
class StringPromptTest : public PromptTest {
 protected:
  // Asks with the setup and answers the open prompt; null when none opened.
  CStringPrompt* Open(CTN3StringPromptSetup& setup, tCCmdTarget* asking = nullptr) {
    // Falls back on the fixture's requester, whose replies land in answers. A test that deletes or
    // watches its own requester passes that one instead.
    EXPECT_EQ(Ask(kShowStringPrompt, setup, asking ? asking : requester.get()), 0);
    CStringPrompt* prompt = Find<CStringPrompt>(CStringPrompt::kPaneId);
    if (!prompt || !prompt->IsShown()) return nullptr;
    return prompt;
  }
  static CTxEdWidget* Field(CStringPrompt* prompt) {
    // The edit control wraps the text widget; selection, focus and pasting belong to the inner
    // widget.
    return prompt->GetEditControl()->GetTextWidget();
  }
  static CWidget* Question(CStringPrompt* prompt) {
    return prompt->GetWidget()->FindChildById(CStringPrompt::kQuestionId);
  }
  static std::string TextOf(CStringPrompt* prompt) { return Field(prompt)->GetText().ToNarrow(); }
};

TEST_F(StringPromptTest, EnterAnswersTheTextAndTheCustomDataComesBack) {
  CTN3StringPromptSetup setup;
  setup.message = u"Name of the layer";
  setup.initialText = u"Layer 1";
  CTN3StringPromptCustomData data;
  // The requester looks the value up under this key, so data stored under another key would not
  // show in customValue.
  data.key = PromptRequester::kCustomKey;
  data.value = 4242;
  ASSERT_EQ(setup.customData.Add(data), 0);
  CStringPrompt* prompt = Open(setup);
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->IsModal(), 1);
  // The initial text is selected and has the focus: typing replaces it.
  EXPECT_EQ(BackdropOf(prompt)->GetFocusedWidget(), Field(prompt));
  EXPECT_EQ(Field(prompt)->SelectionStart(), 0);
  // "Layer 1" has seven characters, so 0 to 7 is the whole text.
  EXPECT_EQ(Field(prompt)->SelectionEnd(), 7);
  Type(prompt, u"Sky");
  Press(prompt, kEnter);
  EXPECT_EQ(prompt->IsShown(), 0);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].text.ToNarrow(), "Sky");
  EXPECT_EQ(answers[0].customValue, 4242);
}

// A prompt whose Cancel button is made wider, as another language's label
// would need.
class WideCancelPrompt : public CStringPrompt {
 protected:
  CWidget* CreateContent() override {
    CWidget* content = CStringPrompt::CreateContent();
    // Widened after the base class has made the content but before the prompt measures it, so the
    // width counts in the layout.
    if (content) content->FindChildById(kCancelId)->SetWidth(130, 0);
    return content;
  }
};

TEST_F(StringPromptTest, ItsSizeFollowsTheQuestion) {
  const std::u16string longQuestion =
      u"Please enter the name under which the new brush variant is kept in the library";
  // The common width is 240. A Cancel of 130 asks for two buttons of that width and 30 more, which
  // is 290. In a window of 30 the question is held at 20 pixels, and with 20 for the margins the
  // prompt is 40 wide.
  struct Case {
    const char* what;
    std::u16string message;
    bool wideCancel;
    int mainWidth;
    int width;
    bool taller;
  } cases[] = {
      {"one line", u"Name?", false, 400, 240, false},
      {"a wide Cancel", u"Name?", true, 400, 2 * 130 + 30, false},
      {"a long question", longQuestion, false, 400, 240, true},
      // The question never wraps at less than 20 pixels.
      {"a narrow window", longQuestion, false, 30, 40, true},
  };
  for (const Case& c : cases) {
    // Lives for one round of the loop, so the case after the wide one gets the ordinary prompt
    // again.
    std::unique_ptr<CTN3PaneClassRegistration> wide;
    if (c.wideCancel)
      wide = std::make_unique<CTN3PaneClassRegistration>(CStringPrompt::kPaneId,
                                                         ConstructPane<WideCancelPrompt>);
    backdrop->SetSize(static_cast<float>(c.mainWidth), 300, 0);
    CTN3StringPromptSetup setup;
    setup.message = tCString(c.message.c_str());
    CStringPrompt* prompt = Open(setup);
    ASSERT_NE(prompt, nullptr) << c.what;
    CWidget* content = prompt->GetWidget();
    CWidget* question = Question(prompt);
    EXPECT_EQ(content->GetWidth(), c.width) << c.what;
    // The least width depends on the buttons alone: in the narrow window the prompt is 40 wide,
    // yet this still says 240.
    EXPECT_EQ(prompt->GetMinWidth(), c.wideCancel ? 290 : 240) << c.what;
    EXPECT_EQ(question->GetWidth(), c.width - 20) << c.what;
    if (c.taller) {
      EXPECT_GT(question->GetHeight(), 20) << c.what;
      // A wrapped question pushes the rest down, and the 76 pixels below it hold the field and the
      // buttons.
      EXPECT_EQ(content->GetHeight(), question->GetTopLeft().y + question->GetHeight() + 76)
          << c.what;
    } else {
      EXPECT_EQ(content->GetHeight(), 114) << c.what;
    }
    // The field spans the prompt less its margins, below the question.
    CWidget* field = prompt->GetEditControl()->GetWidget();
    EXPECT_EQ(field->GetWidth(), c.width - 20) << c.what;
    EXPECT_GE(field->GetTopLeft().y, question->GetTopLeft().y + question->GetHeight()) << c.what;
    Press(prompt, kEscape);
    // A closed prompt would otherwise be kept and shown again, with the Cancel button and sizes of
    // the last case. It has to be taken out of the list and released before the closed panes are
    // deleted.
    manager.CloseListedPane(prompt);
    // Every case makes its prompt anew.
    manager.ReleasePane(prompt);
    // The prompt is gone after this call, and its pointer must not be used again.
    manager.DeleteClosedPanes();
  }
}

TEST_F(StringPromptTest, NumberModesAndTheLengthLimitRuleTheField) {
  // Each row either types or pastes and leaves the other null. Typing is filtered key by key, so
  // "4x2" leaves 42 among integers, but a paste that does not fit is refused whole, so "1.5"
  // leaves nothing. A length of 8 cuts "Watercolour" to "Watercol", while 0, like -1, sets no
  // limit.
  struct Case {
    int numericMode;
    int maxLength;
    const char16_t* typed;
    const char16_t* pasted;
    const char* held;
  } cases[] = {
      {CTN3StringPromptSetup::kIntegers, -1, nullptr, u"1.5", ""},
      {1, -1, nullptr, u"1.5", "1.5"},
      {CTN3StringPromptSetup::kAnyText, -1, nullptr, u"1.5 apples", "1.5 apples"},
      {CTN3StringPromptSetup::kIntegers, -1, u"4x2", nullptr, "42"},
      {CTN3StringPromptSetup::kAnyText, 8, u"Watercolour", nullptr, "Watercol"},
      {CTN3StringPromptSetup::kAnyText, 0, u"Watercolour", nullptr, "Watercolour"},
  };
  for (const Case& c : cases) {
    CTN3StringPromptSetup setup;
    setup.message = u"Value";
    setup.numericMode = c.numericMode;
    setup.maxLength = c.maxLength;
    CStringPrompt* prompt = Open(setup);
    ASSERT_NE(prompt, nullptr);
    if (c.typed) Type(prompt, c.typed);
    if (c.pasted) {
      // Paste reads the clipboard, so the text has to be there first.
      ASSERT_EQ(app.SetClipboardText(c.pasted), 0);
      Field(prompt)->Paste();
    }
    EXPECT_EQ(TextOf(prompt), c.held) << c.numericMode << " " << c.maxLength;
    // Closes the prompt for the next row, as a request made while it is open would be refused.
    Press(prompt, kEscape);
  }
  EXPECT_TRUE(answers.empty()) << "Esc answers nothing";
}

TEST_F(StringPromptTest, TheButtonsAndKeysCloseItAndOnlyOkAnswers) {
  // A row uses either a key or a button, and 0 marks the one that is not used.
  struct Case {
    const char* what;
    int key;
    int button;
    bool answered;
  } cases[] = {
      {"Enter", kEnter, 0, true},
      {"Esc", kEscape, 0, false},
      {"OK", 0, CTN3PromptPane::kOkId, true},
      {"Cancel", 0, CTN3PromptPane::kCancelId, false},
  };
  for (const Case& c : cases) {
    // The list belongs to the fixture and would still hold the answer of the row before.
    answers.clear();
    CTN3StringPromptSetup setup;
    setup.message = u"Name";
    setup.initialText = u"Wash";
    CStringPrompt* prompt = Open(setup);
    ASSERT_NE(prompt, nullptr) << c.what;
    if (c.key) Press(prompt, c.key);
    if (c.button) Click(prompt, c.button);
    EXPECT_EQ(prompt->IsShown(), 0) << c.what;
    // Stops the test on a wrong count, so that answers[0] below is read only when it exists.
    ASSERT_EQ(answers.size(), c.answered ? 1u : 0u) << c.what;
    if (c.answered) {
      EXPECT_EQ(answers[0].text.ToNarrow(), "Wash") << c.what;
    }
  }
}

// Refuses every text above 100; names no message of its own.
int AtMostHundred(CTN3Pane*, tCString text, int32_t*, int32_t*) { return text.ToInt() <= 100; }
// Refuses everything, naming the caption of the message.
int RefusesWithCaption(CTN3Pane*, tCString, int32_t*, int32_t* value) {
  *value = 1234;
  return 0;
}

TEST_F(StringPromptTest, ARefusedTextIsExplainedAndThePromptStays) {
  CTN3StringPromptSetup setup;
  setup.message = u"Percent";
  setup.numericMode = CTN3StringPromptSetup::kIntegers;
  setup.validator = AtMostHundred;
  CStringPrompt* prompt = Open(setup);
  ASSERT_NE(prompt, nullptr);
  Type(prompt, u"250");
  Press(prompt, kEnter);
  EXPECT_EQ(prompt->IsShown(), 1);
  EXPECT_TRUE(answers.empty());
  // The explanation is asked for as a yes/no request to the manager, which logs it here.
  ASSERT_EQ(manager.yesNoRequests.size(), 1u);
  const PromptManager::YesNoRequest& refusal = manager.yesNoRequests[0];
  tCString expected = Interface(CStringPrompt::kRefusedString);
  // The string marks its line breaks with @. Without one in it, the replacement below would change
  // nothing and the comparison would not show that breaks are converted.
  ASSERT_GE(expected.FindOneOf(tCString(u"@")), 0) << "the text has a line break";
  expected.Replace(u"@", u"\n");
  EXPECT_EQ(refusal.message, expected);
  EXPECT_EQ(refusal.captionId, -1);
  EXPECT_EQ(refusal.yesLabelId, CTN3PromptPane::kOkLabel);
  EXPECT_EQ(refusal.singleButton, 1);
  // The prompt itself asks for the message, not the requester that is waiting for the text.
  EXPECT_EQ(refusal.requester, prompt);
  EXPECT_EQ(TextOf(prompt), "250");
  // Another number is taken.
  Field(prompt)->SelectAll(0);
  Type(prompt, u"42");
  Press(prompt, kEnter);
  EXPECT_EQ(prompt->IsShown(), 0);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].text.ToNarrow(), "42");

  // The same setup is used again with another validator, so the number mode still applies. The
  // field starts empty, and OK is refused all the same.
  setup.validator = RefusesWithCaption;
  prompt = Open(setup);
  ASSERT_NE(prompt, nullptr);
  Click(prompt, CTN3PromptPane::kOkId);
  ASSERT_EQ(manager.yesNoRequests.size(), 2u);
  EXPECT_EQ(manager.yesNoRequests[1].captionId, 1234);
  EXPECT_EQ(prompt->IsShown(), 1);
}

// A setup left as it is made has no question, no first text and no validator, so nothing stands
// between Enter and the answer.
TEST_F(StringPromptTest, WithoutCheckEvenAnEmptyTextIsAnswered) {
  CTN3StringPromptSetup setup;
  CStringPrompt* prompt = Open(setup);
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(dynamic_cast<CTxWidget*>(Question(prompt))->GetText().IsEmpty());
  Press(prompt, kEnter);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].text.IsEmpty());
}

TEST_F(StringPromptTest, ASecondRequestWhileOpenIsRefusedAndTheFirstStays) {
  CTN3StringPromptSetup first;
  first.message = u"First";
  CStringPrompt* prompt = Open(first);
  ASSERT_NE(prompt, nullptr);
  std::vector<PromptRequester::Answer> otherAnswers;
  // Has a list of its own, so an answer sent to the wrong requester would show up there.
  PromptRequester other(&otherAnswers);
  CTN3StringPromptSetup second;
  second.message = u"Second";
  // The refusal comes back as the result of the command, and the question on screen must stay the
  // first one.
  EXPECT_EQ(Ask(kShowStringPrompt, second, &other), CTN3UIManager::kPromptAlreadyShown);
  EXPECT_EQ(dynamic_cast<CTxWidget*>(Question(prompt))->GetText().ToNarrow(), "First");
  // Refresh itself drops a request while the prompt is open.
  EXPECT_EQ(prompt->Refresh(0, 1, PayloadOf(&second), 0), kResultHandled);
  Type(prompt, u"x");
  Press(prompt, kEnter);
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_TRUE(otherAnswers.empty());
}

TEST_F(StringPromptTest, TypingWithTheFocusElsewhereReplacesTheWholeText) {
  CTN3StringPromptSetup setup;
  setup.initialText = u"Old name";
  CStringPrompt* prompt = Open(setup);
  ASSERT_NE(prompt, nullptr);
  // The caret at the end and the focus on the frame.
  ASSERT_EQ(Field(prompt)->SetCaretIndex(8, 0, 0), 0);
  prompt->GetFrame()->TakeFocus(0);
  ASSERT_NE(BackdropOf(prompt)->GetFocusedWidget(), Field(prompt));
  Type(prompt, u"N");
  EXPECT_EQ(BackdropOf(prompt)->GetFocusedWidget(), Field(prompt));
  EXPECT_EQ(TextOf(prompt), "N");
}

TEST_F(StringPromptTest, ARequesterDeletedWhileItsPromptIsOpenHearsNothing) {
  // Declared before the requester and so outlives it, which allows the list to be read after the
  // deletion.
  std::vector<PromptRequester::Answer> lost;
  auto gone = std::make_unique<PromptRequester>(&lost);
  CTN3StringPromptSetup setup;
  setup.initialText = u"Kept";
  CStringPrompt* prompt = Open(setup, gone.get());
  ASSERT_NE(prompt, nullptr);
  // Deleted while the prompt still waits. The prompt has to notice this before it replies, and it
  // closes as usual.
  gone.reset();
  Press(prompt, kEnter);
  EXPECT_EQ(prompt->IsShown(), 0);
  EXPECT_TRUE(lost.empty());
}

TEST_F(StringPromptTest, ItOpensAtThePointer) {
  // Set before the request, since the place is chosen when the prompt opens.
  backend().SetPointerPosition(700, 500);
  CTN3StringPromptSetup setup;
  CStringPrompt* prompt = Open(setup);
  ASSERT_NE(prompt, nullptr);
  ASSERT_NE(prompt->GetFloatingWindow(), nullptr);
  const tCRect window = prompt->GetFloatingWindow()->GetScreenRect();
  EXPECT_LE(window.left, 700);
  // The right and bottom edges lie outside the rectangle, so the pointer must be strictly less
  // than them, while the left and top may equal it.
  EXPECT_GT(window.right, 700);
  EXPECT_LE(window.top, 500);
  EXPECT_GT(window.bottom, 500);
}

}  // namespace

namespace {

// A control asking for a text, as the dial does.
class AskingControl : public CTN2Control {
 public:
  // Takes only the reply. Its payload is the address of a tCString, which is copied into heard as
  // narrow text within the call.
  int HandleControlMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code == CTN3PromptPane::kMessageReply)
      heard.push_back(PointerOf<tCString>(payload)->ToNarrow());
    return 0;
  }
  std::vector<std::string> heard;
};

TEST_F(StringPromptTest, AControlAskingIsAnsweredUnlessItWentMeanwhile) {
  auto control = std::make_unique<AskingControl>();
  CTN3StringPromptSetup setup;
  setup.initialText = u"30";
  CStringPrompt* prompt = Open(setup, control.get());
  ASSERT_NE(prompt, nullptr);
  Press(prompt, kEnter);
  // The reply reaches a control through its message handler, in the same way as it reaches the
  // fixture's requester.
  EXPECT_EQ(control->heard, std::vector<std::string>{"30"});
  // Asks again with the unchanged setup, this time to have the control gone before the answer.
  prompt = Open(setup, control.get());
  ASSERT_NE(prompt, nullptr);
  control.reset();
  // Nothing reaches the control that went.
  Press(prompt, kEnter);
  // The list of replies went with the control, so what remains to check is that Enter still closes
  // the prompt.
  EXPECT_EQ(prompt->IsShown(), 0);
}

}  // namespace
