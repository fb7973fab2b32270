// The commands that show the prompts, and the records they are asked with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/Result.h"
#include "tests/ui/manager/PaneFrameTesting.h"
#include "ui/kit/PromptCustomData.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/PaneFactory.h"

namespace {

// The save prompt takes a plain integer as its parameter, the other three the address of a setup
// record. The tests below tie them to the panes 1000 (save), 101000 (string), 129500 (multi-line
// string) and 124800 (yes/no).
constexpr uint32_t kShowSavePrompt = 0xB2DFA15Fu;
constexpr uint32_t kShowStringPrompt = 0xB2DFA160u;
constexpr uint32_t kShowMLStringPrompt = 0xB2DFA161u;
constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;

// A prompt of the test's content under the id of a real one, keeping what
// each opening handed it.
template <int kId>
class PromptStandIn : public CountingPane {
 public:
  PromptStandIn() : CountingPane(kId) { m_modal = 1; }
  // The requester is read during the call, so the tests also hold the manager to naming it before
  // it refreshes the pane. Both lists grow together: entry i of one belongs to entry i of the
  // other.
  int Refresh(int, int, int64_t first, int64_t second) override {
    openings.push_back({first, second});
    requesters.push_back(GetRequester());
    return 0;
  }
  // The pane carries a real prompt's id but builds its widgets from the shared test content, so it
  // does not depend on that prompt's own layout.
  CWidget* CreateContent() override {
    return CWidget::CreateFromResource(kTestContent, nullptr, nullptr);
  }
  std::vector<std::pair<int64_t, int64_t>> openings;
  std::vector<tCCmdTarget*> requesters;
};

class PromptCommandsTest : public PaneFrameTest {
 protected:
  // Texts of the message boxes the headless platform was asked for, in order; an empty list means
  // that no failure was shown.
  std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& box : headless.GetMessageBoxes().GetAsked()) texts.push_back(box.text);
    return texts;
  }
  template <int kId>
  PromptStandIn<kId>* Prompt() {
    // Null both when no pane has the id and when the pane found is of another class, so tests
    // assert on the result before they follow it.
    return dynamic_cast<PromptStandIn<kId>*>(manager.FindPane(kId, nullptr, 0, nullptr));
  }
  tCCmdTarget asker;
};

// For ids, positions, the numeric mode and the length, -1 stands for not given; singleButton is a
// plain flag and starts at 0.
TEST(PromptRecords, TheSetupsStartEmptyAndTheStringPromptsTakeTheirParametersInOrder) {
  const CTN3YesNoDialogSetup yesNo;
  EXPECT_EQ(yesNo.captionId, -1);
  EXPECT_EQ(yesNo.position.x, -1);
  EXPECT_EQ(yesNo.position.y, -1);
  EXPECT_EQ(yesNo.yesLabelId, -1);
  EXPECT_EQ(yesNo.noLabelId, -1);
  EXPECT_EQ(yesNo.thirdLabelId, -1);
  EXPECT_EQ(yesNo.singleButton, 0);
  EXPECT_EQ(yesNo.requester, nullptr);
  EXPECT_EQ(yesNo.customData.GetCount(), 0);

  const CTN3StringPromptSetup empty;
  EXPECT_EQ(empty.messageId, -1);
  EXPECT_EQ(empty.numericMode, -1);
  EXPECT_EQ(empty.maxLength, -1);
  EXPECT_TRUE(empty.message.IsEmpty());
  EXPECT_EQ(empty.validator, nullptr);

  // The seven arguments all differ, so two parameters swapped in the constructor would fail a
  // check here.
  const CTN3StringPromptSetup given(7, 10, 20, u"Sky", 0, u"Name?", 12);
  EXPECT_EQ(given.messageId, 7);
  EXPECT_EQ(given.position.x, 10);
  EXPECT_EQ(given.position.y, 20);
  EXPECT_TRUE(given.initialText == tCString(u"Sky"));
  EXPECT_EQ(given.numericMode, 0);
  EXPECT_TRUE(given.message == tCString(u"Name?"));
  EXPECT_EQ(given.maxLength, 12);
  EXPECT_EQ(given.customData.GetCount(), 0);
}

TEST(PromptRecords, ALookupFindsTheFirstEntryOfAKeyAndNothingForAnother) {
  tCArray<CTN3YesNoCustomData> entries;
  // Key 4 goes in twice, with 40 and then 41, so getting 40 back shows that the earlier entry
  // wins. The value 1 << 40 does not fit 32 bits and would come back changed if it were narrowed
  // on the way.
  for (const auto& [key, value] : {std::pair{4, int64_t{40}}, {9, int64_t{1} << 40}, {4, 41}}) {
    CTN3YesNoCustomData entry;
    entry.key = key;
    entry.value = value;
    ASSERT_EQ(entries.Add(entry), 0);
  }
  ASSERT_NE(FindCustomData(entries, 4), nullptr);
  EXPECT_EQ(FindCustomData(entries, 4)->value, 40);
  EXPECT_EQ(FindCustomData(entries, 9)->value, int64_t{1} << 40);
  EXPECT_EQ(FindCustomData(entries, 5), nullptr);
  // The copy a prompt keeps answers the same.
  tCArray<CTN3YesNoCustomData> kept;
  ASSERT_EQ(kept.Copy(entries), 0);
  // The source is emptied before the copy is searched, so the 40 found next can only come from
  // entries the copy holds itself.
  entries.RemoveAll();
  EXPECT_EQ(FindCustomData(kept, 4)->value, 40);
}

TEST_F(PromptCommandsTest, EachShowCommandOpensItsPromptWithItsRecordAndTheAsker) {
  CTN3PaneClassRegistration save(1000, ConstructPane<PromptStandIn<1000>>);
  CTN3PaneClassRegistration line(101000, ConstructPane<PromptStandIn<101000>>);
  CTN3PaneClassRegistration lines(129500, ConstructPane<PromptStandIn<129500>>);
  CTN3PaneClassRegistration yesNo(124800, ConstructPane<PromptStandIn<124800>>);
  CTN3StringPromptSetup text;
  CTN3StringPromptSetup longText;
  CTN3YesNoDialogSetup question;
  EXPECT_EQ(manager.ExecuteCommand(kShowStringPrompt, CommandParameter::Record(&text), &asker), 0);
  EXPECT_EQ(
      manager.ExecuteCommand(kShowMLStringPrompt, CommandParameter::Record(&longText), &asker), 0);
  EXPECT_EQ(manager.ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&question), nullptr),
            0);
  // The operation code comes back with its sign.
  EXPECT_EQ(manager.ExecuteCommand(kShowSavePrompt, CommandParameter::Integer(0xFFFFFFFFll), &asker),
            0);
  ASSERT_NE(Prompt<101000>(), nullptr);
  ASSERT_NE(Prompt<129500>(), nullptr);
  ASSERT_NE(Prompt<124800>(), nullptr);
  ASSERT_NE(Prompt<1000>(), nullptr);
  using Opening = std::vector<std::pair<int64_t, int64_t>>;
  // The payload is the address of the caller's own record, not of a copy, so the record must
  // outlive the opening that reads it.
  EXPECT_EQ(Prompt<101000>()->openings, (Opening{{PayloadOf(&text), 0}}));
  EXPECT_EQ(Prompt<129500>()->openings, (Opening{{PayloadOf(&longText), 0}}));
  EXPECT_EQ(Prompt<124800>()->openings, (Opening{{PayloadOf(&question), 0}}));
  // 0xFFFFFFFF read as a signed 32-bit number is -1 and keeps that value when widened to 64 bits;
  // widened without its sign it would arrive as 4294967295.
  EXPECT_EQ(Prompt<1000>()->openings, (Opening{{-1, 0}}));
  EXPECT_EQ(Prompt<101000>()->requesters[0], &asker);
  EXPECT_EQ(Prompt<124800>()->requesters[0], &manager) << "no asker: the manager hears it";
  EXPECT_TRUE(Prompt<124800>()->IsShown());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PromptCommandsTest, ARecordOfAnotherKindIsRefusedAndOpensNothing) {
  // With both classes registered the string and yes/no prompts could open, so their staying closed
  // is due to the refusal and not to a missing class.
  CTN3PaneClassRegistration line(101000, ConstructPane<PromptStandIn<101000>>);
  CTN3PaneClassRegistration yesNo(124800, ConstructPane<PromptStandIn<124800>>);
  CTN3StringPromptSetup text;
  CTN3YesNoDialogSetup question;
  // The parameter carries its kind along with its value: the address of the right record is
  // refused when it is passed as an integer, and so is a null record of the right type.
  const struct {
    uint32_t id;
    CommandParameter parameter;
  } cases[] = {
      {kShowStringPrompt, CommandParameter::Record(&question)},
      {kShowYesNoDialog, CommandParameter::Record(&text)},
      {kShowYesNoDialog, CommandParameter::Record<CTN3YesNoDialogSetup>(nullptr)},
      {kShowYesNoDialog, CommandParameter::Integer(PayloadOf(&question))},
      {kShowSavePrompt, CommandParameter::Record(&question)},
  };
  // ExecuteParamCommand hands the failure code back to its caller, whereas ExecuteCommand answers
  // 0 for a prompt that cannot be made and leaves the report to a message box.
  for (const auto& c : cases)
    EXPECT_EQ(manager.ExecuteParamCommand(c.id, c.parameter, &asker), kResultBadParameter)
        << std::hex << c.id;
  EXPECT_EQ(manager.GetOpenPaneCount(), 0);
}

TEST_F(PromptCommandsTest, ASecondRequestWhileThePromptAsksIsAnsweredBusyAndNotShownAsAFailure) {
  CTN3PaneClassRegistration yesNo(124800, ConstructPane<PromptStandIn<124800>>);
  CTN3YesNoDialogSetup first;
  CTN3YesNoDialogSetup second;
  tCCmdTarget other;
  ASSERT_EQ(manager.ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&first), &asker), 0);
  EXPECT_EQ(manager.ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&second), &other),
            CTN3UIManager::kPromptAlreadyShown);
  // The busy answer must differ from 0, or a caller could not tell a refused request from an
  // opened prompt.
  EXPECT_NE(CTN3UIManager::kPromptAlreadyShown, 0);
  ASSERT_EQ(Prompt<124800>()->openings.size(), 1u) << "the second request is not taken";
  EXPECT_EQ(Prompt<124800>()->GetRequester(), &asker);
  EXPECT_TRUE(Boxes().empty());
  // Once the first is answered the prompt asks again.
  Prompt<124800>()->Close(0, 1, 0, 0);
  EXPECT_EQ(manager.ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&second), &other), 0);
  // Two openings on the pane found now mean that closing kept the pane and the second request
  // refreshed the same object; a new one would have counted 1.
  EXPECT_EQ(Prompt<124800>()->openings.size(), 2u);
  EXPECT_EQ(Prompt<124800>()->GetRequester(), &other);
}

TEST_F(PromptCommandsTest, APromptWithoutItsClassIsReportedOnce) {
  CTN3YesNoDialogSetup question;
  EXPECT_EQ(manager.ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&question), &asker),
            0);
  // The caller gets 0 although no pane came up, so this single box is the only sign of the
  // failure.
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(manager.GetOpenPaneCount(), 0);
}

TEST_F(PaneFrameTest, ShowPaneOpensAHiddenPaneAndTogglesAShownOneOnlyWhenAsked) {
  CTN3PaneClassRegistration registration(kTestContent, ConstructPane<CountingPane>);
  manager.SetTransitionsOn(0);
  EXPECT_EQ(manager.ShowPane(kTestContent, 0, nullptr, 0, 1, &backdrop), 0);
  CTN3Pane* pane = manager.FindPane(kTestContent, nullptr, 0, nullptr);
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->IsShown());
  // The requester is the manager although the backdrop was passed last, so that argument of
  // ShowPane does not name the requester.
  EXPECT_EQ(pane->GetRequester(), &manager);
  EXPECT_EQ(manager.ShowPane(kTestContent, 0, nullptr, 0, 1, nullptr), 0);
  EXPECT_TRUE(pane->IsShown()) << "without toggle a shown pane stays";
  // The fourth argument is the toggle. With 1 a shown pane hides, and the same call repeated shows
  // it again; the pointer found earlier stays in use, so hiding must not free the pane.
  EXPECT_EQ(manager.ShowPane(kTestContent, 0, nullptr, 1, 1, nullptr), 0);
  EXPECT_FALSE(pane->IsShown());
  EXPECT_EQ(manager.ShowPane(kTestContent, 0, nullptr, 1, 1, nullptr), 0);
  EXPECT_TRUE(pane->IsShown());
}

}  // namespace
