#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/app/WindowBase.h"
#include "framework/base/AppResources.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/InstalledFonts.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/compiler/SourceCompiler.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/kit/PromptPane.h"
#include "ui/kit/PromptPanes.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

// Whoever asks a prompt: an interface object that keeps the answers, with
// the custom data the prompt held when it answered.
class PromptRequester : public CTN3UIBaseObject {
 public:
  struct Answer {
    tCString text;
    int64_t customValue;
  };
  explicit PromptRequester(std::vector<Answer>* answers) : m_answers(answers) {}
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) override {
    if (code != CTN3PromptPane::kMessageReply) return 0;
    const auto* prompt = dynamic_cast<CTN3PromptPane*>(sender);
    const CTN3StringPromptCustomData* data = prompt ? prompt->FindCustomData(kCustomKey) : nullptr;
    m_answers->push_back({*PointerOf<const tCString>(payload), data ? data->value : -1});
    return 0;
  }
  static constexpr int32_t kCustomKey = 77;

 private:
  std::vector<Answer>* m_answers;
};

// The interface manager, keeping the yes/no requests it is asked to show.
class PromptManager : public CTN3UIManager {
 public:
  static constexpr uint32_t kShowYesNo = 0xB2DFA164u;
  int ExecuteParamCommand(uint32_t id, const CommandParameter& parameter,
                          tCCmdTarget* requester) override {
    if (id == kShowYesNo) {
      const auto* setup = parameter.GetRecord<CTN3YesNoDialogSetup>();
      if (setup) yesNoRequests.push_back({setup->captionId, setup->message, setup->yesLabelId,
                                          setup->singleButton, requester});
      return 0;
    }
    return CTN3UIManager::ExecuteParamCommand(id, parameter, requester);
  }
  struct YesNoRequest {
    int32_t captionId;
    tCString message;
    int32_t yesLabelId;
    int32_t singleButton;
    tCCmdTarget* requester;
  };
  std::vector<YesNoRequest> yesNoRequests;
};

// The prompts as the program makes them, from the resources this build
// made, over a main window of 400 x 300 without transitions.
class PromptTest : public testing::Test {
 protected:
  static constexpr uint32_t kShowStringPrompt = 0xB2DFA160u;
  static constexpr uint32_t kShowMLStringPrompt = 0xB2DFA161u;
  static constexpr int kEnter = 13;
  static constexpr int kEscape = 27;

  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    scratch.SetVariable("TINTORA_HOME", TINTORA_BUILD_FOLDER);
    ASSERT_EQ(app.InitResources(), kResultSuccess);
    ASSERT_EQ(BuildCodecTables(), 0);
    ASSERT_EQ(InitFontLibrary(), 0);
    SetUIManager(&manager);
    manager.SetTransitionsOn(0);
    RegisterPromptPanes();
    // An interface object joins the manager it is made under.
    requester = std::make_unique<PromptRequester>(&answers);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 400, 300, "Prompts", 1), 0);
    backdrop->SetReady();
    manager.SetBackdrop(backdrop);
    backend().SetPointerPosition(300, 200);
  }
  void TearDown() override {
    requester.reset();
    manager.ShutDown();
    manager.SetBackdrop(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(100);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    platform::ReloadInstalledFonts();
    FreeCodecTables();
  }

  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }

  // Runs the show command as a requester does; its answer.
  int Ask(uint32_t command, CTN3StringPromptSetup& setup, tCCmdTarget* asking) {
    return manager.ExecuteCommand(command, CommandParameter::Record(&setup), asking);
  }
  template <class Prompt>
  Prompt* Find(int paneId) {
    return dynamic_cast<Prompt*>(manager.FindPane(paneId, nullptr, 0, nullptr));
  }
  // The frame's own backdrop: the prompt floats in a window of its own.
  static CBackdrop* BackdropOf(CTN3Pane* pane) {
    return dynamic_cast<CBackdrop*>(pane->GetFrame()->GetBackdrop());
  }
  // A key as the prompt's window hands it to its backdrop.
  static void Press(CTN3Pane* pane, int key) {
    CWidget* handled = nullptr;
    BackdropOf(pane)->DispatchKeyDown(&handled, key);
  }
  static void Type(CTN3Pane* pane, const std::u16string& text) {
    for (char16_t c : text) Press(pane, c);
  }
  // A click on the widget of the id as the user makes it: the pointer
  // moves onto its centre, is pressed and released, through the prompt's
  // own window.
  void Click(CTN3Pane* pane, int id) {
    CWidget* widget = pane->GetWidget()->FindChildById(id);
    ASSERT_NE(widget, nullptr);
    tCPoint point(widget->GetWidth() / 2, widget->GetHeight() / 2);
    widget->LocalToRootPoint(point);
    BackdropOf(pane)->ScreenToLocalPoint(point);
    using Step = platform::headless::HeadlessBackend::InputStep;
    auto* window = dynamic_cast<CWinWindow*>(pane->GetFloatingWindow());
    ASSERT_NE(window, nullptr);
    backend().ScriptInput(window->GetHandle(),
                          {Step::Move(point.x, point.y), Step::Button(0, true, point.x, point.y),
                           Step::Button(0, false, point.x, point.y)});
    platform::headless::RunUntilIdle(1000);
  }
  // The interface string of the id, through a string file compiled from
  // its source as the program's own are.
  void SetString(int64_t id, const std::string& text) {
    const std::string source =
        std::to_string(id) + "\tTestString" + std::to_string(id) + "\t" + text + "\n";
    tCMemFile strings;
    std::string error;
    ASSERT_EQ(
        CompileSources({{"strings.txt", source}}, tEResourceOutput::kStringFile, strings, error),
        kResultSuccess)
        << error;
    ASSERT_EQ(strings.SeekToStart(), 0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&strings, 1), 0);
  }
  static tCString Interface(int id) {
    tCString text;
    GetApp()->GetString(text, id);
    return text;
  }

  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  CApp app;
  PromptManager manager;
  CBackdrop* backdrop = nullptr;
  std::vector<PromptRequester::Answer> answers;
  std::unique_ptr<PromptRequester> requester;
};
