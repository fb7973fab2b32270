// The preferences pane as the tests open it: the interface manager with
// the cursor and swatch managers, a backbone that keeps the settings the
// pages edit, and the questions and notices kept instead of shown.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/PenInputSettings.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Result.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/InstalledFonts.h"
#include "plugins/PSFilterPluginManager.h"
#include "platform/headless/HeadlessFileDialog.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/ScratchFolder.h"
#include "content/library/SwatchManager.h"
#include "ui/kit/CursorManager.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/PrefAutoUpdateEntry.h"
#include "ui/preferences/PrefExportEntry.h"
#include "ui/preferences/PrefMultithreadingEntry.h"
#include "ui/preferences/PrefPanelEntry.h"
#include "ui/preferences/PrefTabletEntry.h"
#include "ui/preferences/PreferenceEntry.h"
#include "ui/preferences/PreferencesPane.h"

namespace preferences_testing {

// The application object keeps the export quality as the program's does.
class QualityApp : public CApp {
 public:
  float GetExportQuality() const override { return quality; }
  // Stores the value unclamped, so a clamped result in a test comes from the page.
  int SetExportQuality(float value) override {
    quality = value;
    return 0;
  }
  float quality = 0.85f;
};

// The backbone's settings the pages edit, and every one sent to it.
class SettingsBackbone : public tCCmdTarget {
 public:
  // A nonzero set writes through the payload's pointer and a zero set reads into it. Folder
  // messages go to the real host object, pen paths to the interface manager, and three settings to
  // fields here; other codes are answered with 0 and change nothing.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    // The filter plug-in host's folder list, as the backbone's member.
    if (code >= CPSFilterPluginManager::kMessageFolderCount &&
        code <= CPSFilterPluginManager::kMessageRemoveFolder) {
      // Reads are not recorded, so the list holds the changes the pages asked for.
      if (set) sent.push_back(code);
      return filters.OnMessage(code, sender, payload, set);
    }
    int32_t* value = PointerOf<int32_t>(payload);
    int32_t* setting = code == CTN3PrefAutoUpdateEntry::kMessageAutoUpdateCheck ? &autoUpdate
                       : code == CTN3PrefTabletEntry::kMessageWheelPansCanvas    ? &wheelPans
                       : code == CTN3PrefTabletEntry::kMessagePositionFromCursor ? &fromCursor
                                                                                 : nullptr;
    // The interface manager keeps the pen paths: passed on as the
    // backbone does.
    const bool penPath = code == CTN3PrefTabletEntry::kMessageStylusInput ||
                         code == CTN3PrefTabletEntry::kMessageTabletInput;
    if (set && (setting || penPath)) sent.push_back(code);
    if (penPath) return ui ? ui->OnMessage(code, this, payload, set) : 0;
    if (!setting || !value) return 0;
    if (set)
      *setting = *value;
    else
      *value = *setting;
    return 0;
  }
  int Sent(uint32_t code) const {
    int count = 0;
    for (uint32_t one : sent) count += one == code;
    return count;
  }
  // Not owned; SetUp points it at the manager. While it is null, pen path messages are answered
  // with 0.
  tCCmdTarget* ui = nullptr;
  CPSFilterPluginManager filters;
  int32_t autoUpdate = 1;
  int32_t wheelPans = 1;
  int32_t fromCursor = 1;
  std::vector<uint32_t> sent;
};

// Keeps the questions and notices instead of showing them.
class NoticeManager : public CTN3UIManager {
 public:
  // Holds back the yes/no command and passes the others on, so the command that opens the pane
  // still works. A held question is answered with 0 and no dialog; its caption is kept if the
  // parameter carries a setup record.
  int ExecuteParamCommand(uint32_t id, const CommandParameter& parameter,
                          tCCmdTarget* requester) override {
    commands.push_back(id);
    if (id != CTN3PreferencesPane::kYesNoCommand)
      return CTN3UIManager::ExecuteParamCommand(id, parameter, requester);
    if (const auto* setup = parameter.GetRecord<CTN3YesNoDialogSetup>())
      captions.push_back(setup->captionId);
    return 0;
  }
  int Count(int caption) const {
    int count = 0;
    for (int one : captions) count += one == caption;
    return count;
  }
  int Ran(uint32_t command) const {
    int count = 0;
    for (uint32_t one : commands) count += one == command;
    return count;
  }
  std::vector<int> captions;
  std::vector<uint32_t> commands;
};

// Builds the manager, a main window and the backbone around each test and takes them down again.
// Open shows the pane through its command; Close ends and frees it, after which pointers to the
// pane, its pages and their controls are dead. ClickWidget goes through window input, while
// SetValue and ClickHeader hand their message to a control or page directly.
class PreferencesPaneTest : public testing::Test {
 protected:
  static constexpr uint32_t kShowPreferences = 0xB2DFA0B2u;

  // The order counts: the factories have to be in place before CreateManagers, and the manager and
  // backbone before a pane can be opened.
  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    scratch.SetVariable("TINTORA_HOME", TINTORA_BUILD_FOLDER);
    ASSERT_EQ(app.InitResources(), kResultSuccess);
    ASSERT_EQ(InitFontLibrary(), 0);
    SetUIManager(&manager);
    manager.SetTransitionsOn(0);
    // Two slots get their real managers; the rest get a bare base object, so that each slot can be
    // created.
    for (int slot = 0; slot < static_cast<int>(InterfaceManager::kCount); ++slot) {
      const auto which = static_cast<InterfaceManager>(slot);
      if (which == InterfaceManager::kCursors)
        manager.SetManagerFactory(which, {[] { return new (std::nothrow) CTN2CursorManager(); }, {}});
      else if (which == InterfaceManager::kSwatches)
        manager.SetManagerFactory(which, {[] { return new (std::nothrow) CTN3SwatchManager(); }, {}});
      else
        manager.SetManagerFactory(which, {[] { return new (std::nothrow) CTN3UIBaseObject(); }, {}});
    }
    ASSERT_EQ(manager.CreateManagers(), 0);
    platform::SetFileDialogBackend(&dialogs);
    tCCmdTarget::SetBackboneTarget(&backbone);
    backbone.ui = &manager;
    // The interface manager is the program's global interface target.
    tCCmdTarget::SetBackdropTarget(&manager);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 800, 600, "Preferences", 1), 0);
    backdrop->SetReady();
    manager.SetBackdrop(backdrop);
    // Four processors make the multithreading page appear on a machine with one as well; TearDown
    // restores the saved count.
    savedProcessors = ProcessorCount;
    ProcessorCount = 4;
    ResetPenInputSettings();
  }
  // Runs after a failed SetUp too, hence the check for the main window. Pending work is run before
  // the closed panes are deleted, and the manager lets go of the backdrop before the window is
  // destroyed.
  void TearDown() override {
    if (CTN3Pane* pane = Find()) pane->Close(0, 0, 0, 0);
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
    manager.ShutDown();
    manager.SetBackdrop(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(100);
    // These globals point at members of the fixture, which are gone after the test.
    tCCmdTarget::SetBackboneTarget(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    platform::ReloadInstalledFonts();
    platform::SetFileDialogBackend(nullptr);
    ProcessorCount = savedProcessors;
    // A test that confirms the multithreading page changes this global, and the next test would
    // otherwise inherit it.
    MultithreadingEnabled = 1;
    ResetPenInputSettings();
  }

  CTN3PreferencesPane* Find() {
    return dynamic_cast<CTN3PreferencesPane*>(
        manager.FindPane(CTN3PreferencesPane::kPaneId, nullptr, 0, nullptr));
  }
  // The check does not stop the test, so callers still have to test the result for null.
  CTN3PreferencesPane* Open() {
    manager.ExecuteCommand(kShowPreferences, CommandParameter(), nullptr);
    CTN3PreferencesPane* pane = Find();
    EXPECT_TRUE(pane && pane->IsOpen());
    return pane;
  }
  // OK or Cancel as the frame's buttons end the dialog; the pane is then
  // released.
  void Close(int button) {
    // Needs an open pane: a test that has closed it must call Open before closing again.
    Find()->Accept(button);
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
  }
  // Finds the page by its dynamic type; null if the pane has no such page, as with multithreading
  // on one processor.
  template <class Page>
  static Page* PageOf(CTN3PreferencesPane* pane) {
    for (int i = 0; i < pane->GetPageCount(); ++i)
      if (auto* page = dynamic_cast<Page*>(pane->GetPage(i))) return page;
    return nullptr;
  }
  static void SetValue(CTN3PreferenceEntry* page, int id, float value) {
    CTN2Control* control = page->FindControl(id);
    ASSERT_NE(control, nullptr) << id;
    control->OnMessage(CTN3PreferenceEntry::kMessageValue, page, PayloadOf(&value), 1);
  }
  static float ValueOf(CTN3PreferenceEntry* page, int id) {
    // Lies outside the 0 to 1 of sliders and toggles, so a missing control cannot pass for a real
    // reading.
    float value = -5.0f;
    if (CTN2Control* control = page->FindControl(id))
      control->OnMessage(CTN3PreferenceEntry::kMessageValue, nullptr, PayloadOf(&value), 0);
    return value;
  }
  // A click on the page's header, as the header's button reports it.
  static void ClickHeader(CTN3PreferenceEntry* page) {
    CTN2Control* header = page->FindControl(CTN3PreferenceEntry::kHeaderId);
    ASSERT_NE(header, nullptr);
    page->OnMessage(CTN3PreferenceEntry::kMessageClicked, header, 0, 1);
  }
  void SetPenPath(uint32_t code, int32_t on) { manager.OnMessage(code, nullptr, PayloadOf(&on), 1); }
  // A click on the widget as the painter makes it: the pointer moves onto
  // its centre, is pressed and released, through the pane's own window.
  void ClickWidget(CTN3Pane* pane, CWidget* widget) {
    ASSERT_NE(widget, nullptr);
    // The centre in the widget's own coordinates, (10, 5) for a size of 20 by 10, is carried to
    // the root and then into the coordinates of the pane's backdrop, which the input steps use.
    tCPoint point(widget->GetWidth() / 2, widget->GetHeight() / 2);
    widget->LocalToRootPoint(point);
    auto* backdrop = dynamic_cast<CBackdrop*>(pane->GetFrame()->GetBackdrop());
    ASSERT_NE(backdrop, nullptr);
    backdrop->ScreenToLocalPoint(point);
    using Step = platform::headless::HeadlessBackend::InputStep;
    auto* window = dynamic_cast<CWinWindow*>(pane->GetFloatingWindow());
    ASSERT_NE(window, nullptr);
    // The steps are scripted for the pane's window; running until idle delivers them, and by then
    // the widget may have been deleted.
    headless.GetBackend().ScriptInput(
        window->GetHandle(),
        {Step::Move(point.x, point.y), Step::Button(0, true, point.x, point.y),
         Step::Button(0, false, point.x, point.y)});
    platform::headless::RunUntilIdle(1000);
  }
  static int TopOf(CTN3PreferenceEntry* page) { return page->GetFrame()->GetFrame().top; }

  // First among the members, so it is built before the others and destroyed after them.
  platform::headless::HeadlessPlatform headless;
  platform::headless::HeadlessFileDialog dialogs;
  ScratchFolder scratch;
  QualityApp app;
  NoticeManager manager;
  SettingsBackbone backbone;
  // Makes the pane's class known under its id, so the command can construct it.
  CTN3PaneClassRegistration registration{CTN3PreferencesPane::kPaneId,
                                         ConstructPane<CTN3PreferencesPane>};
  CBackdrop* backdrop = nullptr;
  int savedProcessors = 1;
};

}  // namespace preferences_testing
