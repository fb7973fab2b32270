// "Load Script": the save prompt first for a modified painting, its answer
// going on with the script, the player for a script with a starting
// painting, the question for a newer script, and the playback.
#include <string>
#include <vector>

#include "framework/base/FileRef.h"
#include "tests/ui/manager/CommandExecutorsTesting.h"
#include "ui/kit/YesNoDialogSetup.h"

namespace {

// Runs the manager's script loading with recording panes registered under the ids it asks for, so
// a test can see which pane was opened and what it was handed. A request goes in through Run or
// LoadScript, the user's answer comes back through OnMessage, and the script and painting objects
// of the base fixture set the conditions and keep what was opened and started. A pane pointer
// stays null until the manager has built that pane.
constexpr uint32_t kLoadScript = 0xB2DFA138u;

// A pane under a real pane's id that keeps what each opening handed it.
template <int kId>
class PaneStandIn : public CountingPane {
 public:
  PaneStandIn() : CountingPane(kId) {}
  int Refresh(int, int, int64_t first, int64_t) override {
    openings.push_back(first);
    // For the yes/no pane the first value is a pointer to its setup; the save prompt gets a plain
    // number, so the cast must stay behind this id check. The caption id is copied during the
    // call, so the tests need nothing of the setup later.
    if (kId == 124800) captions.push_back(PointerOf<CTN3YesNoDialogSetup>(first)->captionId);
    return 0;
  }
  CWidget* CreateContent() override {
    return CWidget::CreateFromResource(kTestContent, nullptr, nullptr);
  }
  // Answers -1 before the first opening, since back() must not be called on an empty vector.
  int GetQuestionId() const override { return captions.empty() ? -1 : captions.back(); }
  std::vector<int64_t> openings;
  std::vector<int32_t> captions;
};

class LoadScriptTest : public CommandExecutorsTest {
 protected:
  template <int kId>
  PaneStandIn<kId>* Pane() {
    // The 0 makes FindPane look without building, so null tells a test that the manager never made
    // this pane.
    return dynamic_cast<PaneStandIn<kId>*>(manager.FindPane(kId, nullptr, 0, nullptr));
  }
  CTN3PaneClassRegistration savePrompt{1000, ConstructPane<PaneStandIn<1000>>};
  CTN3PaneClassRegistration player{129800, ConstructPane<PaneStandIn<129800>>};
  CTN3PaneClassRegistration controls{129850, ConstructPane<PaneStandIn<129850>>};
  CTN3PaneClassRegistration yesNo{124800, ConstructPane<PaneStandIn<124800>>};
};

TEST_F(LoadScriptTest, AnUnmodifiedPaintingPlaysTheChosenScriptAtOnce) {
  EXPECT_EQ(Run(kLoadScript), 0);
  EXPECT_EQ(script.openedFiles, (std::vector<std::u16string>{u"(chosen)"}));
  ASSERT_NE(Pane<129850>(), nullptr);
  EXPECT_TRUE(Pane<129850>()->IsShown());
  EXPECT_EQ(script.started, (std::vector<int>{1}));
  EXPECT_EQ(Pane<1000>(), nullptr);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LoadScriptTest, DoNotSaveGoesOnWithTheScriptWithoutAskingAgainAndCancelDoesNothingMore) {
  painting.modified = 1;
  const tCFRef file(tCString(u"/scripts/leaves.txt"));
  EXPECT_EQ(manager.LoadScript(&file, 0, 0), 0);
  ASSERT_NE(Pane<1000>(), nullptr);
  // The prompt is opened with 5, and both answers below hand the same 5 back as their payload.
  EXPECT_EQ(Pane<1000>()->openings, (std::vector<int64_t>{5}));
  EXPECT_TRUE(script.openedFiles.empty());
  // Cancel: nothing is opened.
  EXPECT_EQ(manager.OnMessage(CTN3UIManager::kAnswerCancel, Pane<1000>(), 5, 1), 0);
  EXPECT_TRUE(script.openedFiles.empty());
  // Do not save: the file kept is opened and played, the painting still
  // modified.
  EXPECT_EQ(manager.OnMessage(CTN3UIManager::kAnswerDoNotSave, Pane<1000>(), 5, 1), 0);
  ASSERT_EQ(script.openedFiles.size(), 1u);
  EXPECT_EQ(tCFRef(tCString(script.openedFiles[0].c_str())).GetPath(), file.GetPath());
  EXPECT_EQ(Pane<1000>()->openings.size(), 1u) << "not asked again";
  EXPECT_EQ(script.started, (std::vector<int>{1}));
  EXPECT_TRUE(manager.GetPendingScriptPath().IsEmpty());
}

TEST_F(LoadScriptTest, ACancelledChoiceEndsSilentlyAndAFailedOpeningIsReturned) {
  // The result 2 from opening counts as the user's cancel and becomes 0, while 16 reaches the
  // caller unchanged. Neither starts playback nor builds the controls.
  script.opened = 2;
  EXPECT_EQ(manager.LoadScript(nullptr, 0, 0), 0);
  script.opened = 16;
  EXPECT_EQ(manager.LoadScript(nullptr, 0, 0), 16);
  EXPECT_TRUE(script.started.empty());
  EXPECT_EQ(Pane<129850>(), nullptr);
}

TEST_F(LoadScriptTest, AScriptWithAStartingPaintingGoesToThePlayerFirst) {
  script.startupState = 1;
  EXPECT_EQ(Run(kLoadScript), 0);
  ASSERT_NE(Pane<129800>(), nullptr);
  EXPECT_TRUE(Pane<129800>()->IsShown());
  EXPECT_TRUE(script.started.empty());
}

TEST_F(LoadScriptTest, ANewerScriptIsAskedAboutAndPlaysOnTheFirstAnswer) {
  AddStrings({{100, u"3.5.10"}});
  // Against the 3.5.10 of string 100, 3.6 is newer by its second part, 6 over 5.
  script.recordedBy = u"3.6";
  EXPECT_EQ(Run(kLoadScript), 0);
  ASSERT_NE(Pane<124800>(), nullptr);
  EXPECT_EQ(Pane<124800>()->captions, (std::vector<int32_t>{129800}));
  EXPECT_TRUE(script.started.empty());
  EXPECT_EQ(manager.OnMessage(CTN3UIManager::kMessageQuestionAnswered, Pane<124800>(),
                              CTN3UIManager::kAnswerFirstButton, 1),
            0);
  EXPECT_EQ(script.openedFiles.size(), 1u) << "the script opened is the one played";
  EXPECT_EQ(script.started, (std::vector<int>{1}));
}

}  // namespace
