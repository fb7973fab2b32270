#include "ui/kit/StringPrompt.h"

#include <memory>

#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/kit/PromptTesting.h"
#include "ui/kit/TextEdit.h"
#include "ui/manager/PaneFactory.h"

namespace {

class StringPromptTest : public PromptTest {
 protected:
  // Asks with the setup and answers the open prompt; null when none opened.
  CStringPrompt* Open(CTN3StringPromptSetup& setup, tCCmdTarget* asking = nullptr) {
    EXPECT_EQ(Ask(kShowStringPrompt, setup, asking ? asking : requester.get()), 0);
    CStringPrompt* prompt = Find<CStringPrompt>(CStringPrompt::kPaneId);
    if (!prompt || !prompt->IsShown()) return nullptr;
    return prompt;
  }
  static CTxEdWidget* Field(CStringPrompt* prompt) {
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
  data.key = PromptRequester::kCustomKey;
  data.value = 4242;
  ASSERT_EQ(setup.customData.Add(data), 0);
  CStringPrompt* prompt = Open(setup);
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->IsModal(), 1);
  // The initial text is selected and has the focus: typing replaces it.
  EXPECT_EQ(BackdropOf(prompt)->GetFocusedWidget(), Field(prompt));
  EXPECT_EQ(Field(prompt)->SelectionStart(), 0);
  EXPECT_EQ(Field(prompt)->SelectionEnd(), 7);
  Type(prompt, u"Sky");
  Press(prompt, kEnter);
  EXPECT_EQ(prompt->IsShown(), 0);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].text.ToNarrow(), "Sky");
  EXPECT_EQ(answers[0].customValue, 4242);
}

}  // namespace
