/*
 * Drives the prompt for a multi-line string through the shared prompt fixture: a setup goes out by
 * Ask, the shown prompt is found by its pane id, and keys or clicks then act on it. What the
 * prompt hands back gathers in the fixture's answers, so a closed prompt with no answer means it
 * was cancelled. The tests cover the layout, the source of the title, the length limit, which keys
 * the field keeps for itself, and requests that are refused.
 */
#include "ui/kit/MLStringPrompt.h"

#include "framework/text/RichText.h"
#include "framework/text/widgets/RichTextWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/kit/PromptTesting.h"
#include "ui/manager/Pane.h"

namespace {

class MLStringPromptTest : public PromptTest {
 protected:
  // Gives null when the pane is missing or not shown, so callers assert on the result before using
  // it. A refused request is already recorded as a failure by the expectation on Ask.
  CMLStringPrompt* Open(CTN3StringPromptSetup& setup) {
    EXPECT_EQ(Ask(kShowMLStringPrompt, setup, requester.get()), 0);
    CMLStringPrompt* prompt = Find<CMLStringPrompt>(CMLStringPrompt::kPaneId);
    if (!prompt || !prompt->IsShown()) return nullptr;
    return prompt;
  }
  // The text "no title" keeps a missing title widget apart from a title that is there but empty,
  // which some cases expect.
  static std::string TitleOf(CTN3Pane* prompt) {
    auto* title =
        dynamic_cast<CTxWidget*>(prompt->GetGrip()->FindChildById(CTN3Pane::kTitleTextId));
    return title ? title->GetText().ToNarrow() : "no title";
  }
  static std::string TextOf(CMLStringPrompt* prompt) {
    return tCString(prompt->GetEditField()->GetText()).ToNarrow();
  }
};

TEST_F(MLStringPromptTest, TheFieldFillsTheLayoutBelowTheTitleBar) {
  CTN3StringPromptSetup setup;
  CMLStringPrompt* prompt = Open(setup);
  ASSERT_NE(prompt, nullptr);
  CRichTextWidget* field = prompt->GetEditField();
  ASSERT_NE(field, nullptr);
  CWidget* content = prompt->GetWidget();
  EXPECT_EQ(field->GetParent(), content);
  EXPECT_EQ(field->GetTopLeft().x, 0);
  EXPECT_EQ(field->GetTopLeft().y, 30);
  EXPECT_EQ(field->GetWidth(), content->GetWidth());
  // With its top at 30 and 75 taken off the height, the field ends 45 above the bottom of the
  // content: in a content 400 high it runs from 30 to 355.
  EXPECT_EQ(field->GetHeight(), content->GetHeight() - 75);
  EXPECT_EQ(field->IsVisible(), 1);
  EXPECT_EQ(field->GetFontSize(), 14.0f);
  EXPECT_EQ(field->GetRichText().defaultFace.ToNarrow(), "TN3_BaseFont");
  // The buttons lie below the field.
  CWidget* ok = content->FindChildById(CTN3PromptPane::kOkId);
  ASSERT_NE(ok, nullptr);
  EXPECT_GE(ok->GetTopLeft().y, field->GetTopLeft().y + field->GetHeight());
}

TEST_F(MLStringPromptTest, TheQuestionIsTheTitle) {
  // A message in the setup wins over the message id, which counts only when the message is empty.
  // Both the "%unset" string and the id -1 then give an empty title.
  SetString(7901, "%unset");
  SetString(7902, "Describe the brush");
  struct Case {
    const char16_t* message;
    int32_t messageId;
    const char* title;
  } cases[] = {
      {u"Notes", 7902, "Notes"},
      {u"", 7902, "Describe the brush"},
      {u"", 7901, ""},
      {u"", -1, ""},
  };
  for (const Case& c : cases) {
    CTN3StringPromptSetup setup;
    setup.message = c.message;
    setup.messageId = c.messageId;
    CMLStringPrompt* prompt = Open(setup);
    ASSERT_NE(prompt, nullptr) << c.title;
    EXPECT_EQ(TitleOf(prompt), c.title);
    // Each prompt has to close before the next pass, because a request made while one is open is
    // refused.
    Click(prompt, CTN3PromptPane::kCancelId);
    EXPECT_EQ(prompt->IsShown(), 0);
  }
  EXPECT_TRUE(answers.empty()) << "Cancel answers nothing";
}

TEST_F(MLStringPromptTest, TheLimitHoldsTypingButNotTheInitialText) {
  // A limit of zero or less is no limit, so all seven letters arrive; a limit of 5 stops the
  // typing after "abcde".
  struct Case {
    int maxLength;
    const char16_t* initial;
    const char* held;
  } cases[] = {
      {0, u"", "abcdefg"},
      {-3, u"", "abcdefg"},
      {5, u"", "abcde"},
      // Put in whole, and nothing more is typed.
      {5, u"much longer", "much longer"},
  };
  for (const Case& c : cases) {
    CTN3StringPromptSetup setup;
    setup.maxLength = c.maxLength;
    setup.initialText = c.initial;
    CMLStringPrompt* prompt = Open(setup);
    ASSERT_NE(prompt, nullptr);
    // Typed after the text, not over it.
    prompt->GetEditField()->CollapseSelection(0);
    // An index equal to the length lies behind the last character: 11 for "much longer", 0 for an
    // empty text.
    ASSERT_EQ(prompt->GetEditField()->SetCaretIndex(tCString(c.initial).GetLength(), 0), 0);
    Type(prompt, u"abcdefg");
    EXPECT_EQ(TextOf(prompt), c.held) << c.maxLength;
    Click(prompt, CTN3PromptPane::kCancelId);
  }
}

TEST_F(MLStringPromptTest, EnterAndEscBelongToTheField) {
  CTN3StringPromptSetup setup;
  CMLStringPrompt* prompt = Open(setup);
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(BackdropOf(prompt)->GetFocusedWidget(), prompt->GetEditField());
  Type(prompt, u"First");
  Press(prompt, kEnter);
  Type(prompt, u"Second");
  Press(prompt, kEscape);
  EXPECT_EQ(prompt->IsShown(), 1);
  // Only the two ends are compared, which leaves the characters of the line break open. The line
  // count of 2 shows that Enter broke the line, and "Second" at the very end shows that Esc put
  // nothing in.
  const std::string text = TextOf(prompt);
  EXPECT_EQ(text.substr(0, 5), "First");
  EXPECT_EQ(text.substr(text.size() - 6), "Second");
  EXPECT_EQ(prompt->GetEditField()->GetLineCount(), 2);
  EXPECT_TRUE(answers.empty());
  // Away from the field, the keys reach the prompt: Esc cancels.
  prompt->GetFrame()->TakeFocus(0);
  Press(prompt, kEscape);
  EXPECT_EQ(prompt->IsShown(), 0);
  EXPECT_TRUE(answers.empty());
}

TEST_F(MLStringPromptTest, OkAnswersTheWholeTextOnceWithOrWithoutASelection) {
  struct Case {
    const char* what;
    int from;
    int to;
  } cases[] = {
      {"a word selected", 0, 4},
      {"no selection", 3, 3},
      {"the whole text selected as it opens", -1, -1},
  };
  for (const Case& c : cases) {
    answers.clear();
    CTN3StringPromptSetup setup;
    setup.initialText = u"Warm wash over the sky";
    CMLStringPrompt* prompt = Open(setup);
    ASSERT_NE(prompt, nullptr) << c.what;
    // A negative start leaves the selection as the prompt made it on opening.
    if (c.from >= 0) {
      ASSERT_EQ(prompt->GetEditField()->SetSelection(c.from, c.to, 0), 0);
    }
    Click(prompt, CTN3PromptPane::kOkId);
    EXPECT_EQ(prompt->IsShown(), 0) << c.what;
    ASSERT_EQ(answers.size(), 1u) << c.what;
    EXPECT_EQ(answers[0].text.ToNarrow(), "Warm wash over the sky") << c.what;
  }
}

TEST_F(MLStringPromptTest, EnterAwayFromTheFieldIsOk) {
  CTN3StringPromptSetup setup;
  setup.initialText = u"Kept";
  CMLStringPrompt* prompt = Open(setup);
  ASSERT_NE(prompt, nullptr);
  // In the field Enter would break the line, so the focus has to leave it before the key can mean
  // OK.
  prompt->GetFrame()->TakeFocus(0);
  Press(prompt, kEnter);
  EXPECT_EQ(prompt->IsShown(), 0);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].text.ToNarrow(), "Kept");
}

TEST_F(MLStringPromptTest, ARequestWithoutSetupOrWhileOpenIsRefused) {
  CMLStringPrompt* prompt = nullptr;
  {
    // This setup is gone at the end of the block, so the title checked later cannot be read from
    // it.
    CTN3StringPromptSetup setup;
    setup.message = u"First";
    prompt = Open(setup);
  }
  ASSERT_NE(prompt, nullptr);
  CTN3StringPromptSetup second;
  second.message = u"Second";
  EXPECT_EQ(Ask(kShowMLStringPrompt, second, requester.get()), CTN3UIManager::kPromptAlreadyShown);
  // A refresh while the prompt is open is reported as handled but changes nothing, hence the title
  // stays "First". After closing, a refresh with a zero payload is a bad parameter.
  EXPECT_EQ(prompt->Refresh(0, 1, PayloadOf(&second), 0), kResultHandled);
  EXPECT_EQ(TitleOf(prompt), "First");
  Click(prompt, CTN3PromptPane::kCancelId);
  EXPECT_EQ(prompt->Refresh(0, 1, 0, 0), kResultBadParameter);
}

}  // namespace
