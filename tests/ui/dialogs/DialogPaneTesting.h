#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/project/PaintingResizeRequest.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/Result.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/InstalledFonts.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/dialogs/ResizePane.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

// The backbone as the dialogs see it: it describes one painting, keeps
// the modified flag, and records the requests it is sent.
class PaintingBackbone : public tCCmdTarget {
 public:
  static constexpr uint32_t kModifiedFlag = 0xFF00000Eu;
  static constexpr uint32_t kNewPainting = 0xFF000002u;

  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    codes.push_back(code);
    switch (code) {
      case CTN2ResizePane::kMessageProject:
        *PointerOf<CProjectInfo*>(payload) = &painting;
        return 0;
      case CTN2ResizePane::kMessageResize:
        resizes.push_back(*PointerOf<SPaintingResizeRequest>(payload));
        return 0;
      case CTN2ResizePane::kMessageResolution:
        resolutions.push_back(*PointerOf<float>(payload));
        return 0;
      case CTN2ResizePane::kMessageSizeUnit:
        units.push_back(*PointerOf<int32_t>(payload));
        return 0;
      case kModifiedFlag:
        if (set)
          painting.modified = *PointerOf<int32_t>(payload);
        else
          *PointerOf<int32_t>(payload) = painting.modified;
        return 0;
      case kNewPainting: {
        const CProjectInfo* made = PointerOf<const CProjectInfo>(payload);
        newPaintings.push_back(*made);
        return newPaintingResult;
      }
      default:
        return 0;
    }
  }
  // The requests OK may send, in the order they came.
  std::vector<uint32_t> Requests() const {
    std::vector<uint32_t> sent;
    for (uint32_t code : codes)
      if (code == CTN2ResizePane::kMessageResize || code == CTN2ResizePane::kMessageResolution ||
          code == CTN2ResizePane::kMessageSizeUnit || code == kNewPainting)
        sent.push_back(code);
    return sent;
  }

  CProjectInfo painting;
  std::vector<uint32_t> codes;
  std::vector<SPaintingResizeRequest> resizes;
  std::vector<float> resolutions;
  std::vector<int32_t> units;
  std::vector<CProjectInfo> newPaintings;
  int newPaintingResult = 0;
};

// A script system in the mode the test sets, for the dialogs that ask it.
class ModeScript : public CTN3ScriptControl {
 public:
  int GetMode() const override { return mode; }
  void RecordGenericCommand(const tCString&, const tCString&, const tCString&) override {}
  void RecordCommandId(const tCString&) override {}
  int OpenScriptForPlayback(const tCFRef*) override { return 0; }
  int HasStartupState() const override { return 0; }
  tCString GetScriptVersion() const override { return tCString(); }
  tCString GetProgramVersion() const override { return tCString(); }
  int StartPlayback(int) override { return 0; }
  int mode = 0;
};

// The interface manager, keeping the questions it is asked to show.
class DialogManager : public CTN3UIManager {
 public:
  static constexpr uint32_t kShowYesNo = 0xB2DFA164u;
  int ExecuteParamCommand(uint32_t id, const CommandParameter& parameter,
                          tCCmdTarget* requester) override {
    if (id != kShowYesNo) return CTN3UIManager::ExecuteParamCommand(id, parameter, requester);
    if (const auto* setup = parameter.GetRecord<CTN3YesNoDialogSetup>())
      questions.emplace_back(setup->message.View());
    return 0;
  }
  std::vector<std::u16string> questions;
};

// The dialogs as the program makes them, from the resources this build
// made and by the pane factory, over a main window of 800 x 600 without
// transitions; the keys go through the pane's own backdrop.
class DialogPaneTest : public testing::Test {
 protected:
  static constexpr int kTab = 9;
  static constexpr int kEnter = 13;
  static constexpr int kEscape = 27;
  static constexpr uint32_t kShowResize = 0xB2DFA09Eu;
  static constexpr uint32_t kShowCrop = 0xB2DFA09Fu;

  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    scratch.SetVariable("TINTORA_HOME", TINTORA_BUILD_FOLDER);
    ASSERT_EQ(app.InitResources(), kResultSuccess);
    ASSERT_EQ(BuildCodecTables(), 0);
    ASSERT_EQ(InitFontLibrary(), 0);
    SetUIManager(&manager);
    manager.SetTransitionsOn(0);
    tCCmdTarget::SetBackboneTarget(&backbone);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 800, 600, "Dialogs", 1), 0);
    backdrop->SetReady();
    manager.SetBackdrop(backdrop);
    Paint(1000, 500);
  }
  void TearDown() override {
    // A pane left open goes before the resources its widgets point into.
    for (int paneId : {2000, CTN2ResizePane::kPaneId})
      if (CTN3Pane* pane = Find<CTN3Pane>(paneId)) pane->Close(0, 0, 0, 0);
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
    manager.ShutDown();
    manager.SetBackdrop(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(100);
    tCCmdTarget::SetBackboneTarget(nullptr);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    platform::ReloadInstalledFonts();
    FreeCodecTables();
  }

  void Paint(int width, int height, float resolution = 72.0f, int unit = 0) {
    backbone.painting.width = width;
    backbone.painting.height = height;
    backbone.painting.resolution = resolution;
    backbone.painting.sizeUnit = unit;
  }
  template <class Pane = CTN2ResizePane>
  Pane* Find(int paneId) {
    return dynamic_cast<Pane*>(manager.FindPane(paneId, nullptr, 0, nullptr));
  }
  // Runs the command and answers the pane it opened.
  CTN2ResizePane* OpenResize(uint32_t command = kShowResize) {
    manager.ExecuteCommand(command, CommandParameter(), nullptr);
    CTN2ResizePane* pane = Find(CTN2ResizePane::kPaneId);
    EXPECT_TRUE(pane && pane->IsOpen());
    return pane;
  }
  static CBackdrop* BackdropOf(CTN3Pane* pane) {
    return dynamic_cast<CBackdrop*>(pane->GetFrame()->GetBackdrop());
  }
  static void Press(CTN3Pane* pane, int key) {
    CWidget* handled = nullptr;
    BackdropOf(pane)->DispatchKeyDown(&handled, key);
  }
  static CTxEdWidget* Text(CTN2ResizePane* pane, int field) {
    CTN2Control* control = pane->FindControl(field);
    return control ? control->GetTextWidget() : nullptr;
  }
  static std::u16string TextOf(CTN2ResizePane* pane, int field) {
    CTxEdWidget* text = Text(pane, field);
    return text ? std::u16string(text->GetText().View()) : u"(none)";
  }
  // A key the pane itself gets, the focus in none of its fields.
  static void PressAtPane(CTN3Pane* pane, int key) {
    pane->GetMainWidget()->TakeFocus(1);
    Press(pane, key);
  }
  // The field takes the focus with its text selected, as a click gives
  // it; the keys replace the text, and Enter ends the edit.
  static void TypeInto(CTN2ResizePane* pane, int field, const std::u16string& text) {
    CTxEdWidget* edit = Text(pane, field);
    ASSERT_NE(edit, nullptr);
    edit->TakeFocus(1);
    edit->SelectAll(0);
    for (char16_t c : text) Press(pane, c);
    Press(pane, kEnter);
  }
  // The id of the field whose text holds the pane's focus; -1 for none.
  static int FocusedField(CTN2ResizePane* pane) {
    for (int id = CTN2ResizePane::kWidthField; id < CTN2ResizePane::kWidthField + 10; ++id)
      if (Text(pane, id) && Text(pane, id)->HasFocus()) return id;
    return -1;
  }
  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }

  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  CApp app;
  DialogManager manager;
  PaintingBackbone backbone;
  CTN3PaneClassRegistration resizePane{CTN2ResizePane::kPaneId, ConstructPane<CTN2ResizePane>};
  CBackdrop* backdrop = nullptr;
};
