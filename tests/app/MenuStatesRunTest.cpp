// The program's menus check and dim their commands by the interface's
// managers and the script manager as they stand in the running program.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "framework/app/TickDemand.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptMode.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/kit/CursorManager.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodManager.h"

namespace {

// Sets the managers of the running program to known states, asks the menu manager about the
// commands after each change, and lets the test compare the answers with a table in the same
// order. All of it happens in one tick, so an answer reflects the setting made just before it. The
// command ids are written unsigned but asked for as signed 32-bit numbers, which this conversion
// provides: 0xB2DFA0B6 is 3001000118, above the signed limit, and becomes -1293967178.
constexpr int32_t Id(uint32_t command) { return static_cast<int32_t>(command); }

constexpr int32_t kToggleToolPicker = Id(0xB2DFA0B6u);
constexpr int32_t kToggleColourPicker = Id(0xB2DFA0B7u);
constexpr int32_t kToggleStickersPod = Id(0xB2DFA128u);
constexpr int32_t kToggleStencilsPod = Id(0xB2DFA129u);
constexpr int32_t kUseHlsPicker = Id(0xB2DFA0BBu);
constexpr int32_t kUseRgbPicker = Id(0xB2DFA0BEu);
constexpr int32_t kUsePreciseCursors = Id(0xB2DFA115u);
constexpr int32_t kUseToolCursors = Id(0xB2DFA117u);
constexpr int32_t kToggleFadeToolCursors = Id(0xB2DFA118u);
constexpr int32_t kHideAllReferences = Id(0xB2DFA04Du);
constexpr int32_t kRemoveAllReferences = Id(0xB2DFA04Fu);
constexpr int32_t kRecordScript = Id(0xB2DFA137u);
constexpr int32_t kLoadScript = Id(0xB2DFA138u);

// What one look at the menus found: "checked" or "disabled", the command
// and the answer, for the test to read as one table.
struct SMenuLook {
  std::string what;
  int answer = -1;
};

// On its second tick sets the managers one way and another and notes what
// the menu manager answers for the commands that show them; then quits.
class MenuStatesApp : public CDWKApp {
 public:
  int TickHook() override {
    TickDemand().RequestTick();
    // On the second tick the base class's tick is left out, so the program does no work of its own
    // between a setting and the look at its menu.
    if (++ticks != 2) return CDWKApp::TickHook();
    CTN3UIManager* ui = GetUIManager();
    CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
    CTN3PodManager* pods = ui ? ui->GetPodManager() : nullptr;
    auto* cursors = ui ? dynamic_cast<CTN2CursorManager*>(ui->GetManager(InterfaceManager::kCursors))
                       : nullptr;
    CDWKBackbone* backbone = GetBackbone();
    // With a manager missing, the program quits with no looks noted and the shown flags at -1, so
    // the test fails on its assertions instead of the app using a null pointer.
    if (!menus || !pods || !cursors || !backbone) {
      RequestQuit();
      return 0;
    }
    // Both helpers append to the same list, so the order of the calls below is the order of the
    // expected table.
    const auto checked = [&](const char* name, int32_t command) {
      looks.push_back({std::string("checked ") + name, menus->IsCommandChecked(command)});
    };
    const auto disabled = [&](const char* name, int32_t command) {
      looks.push_back({std::string("disabled ") + name, menus->IsCommandDisabled(command)});
    };
    // Asked of the pod manager directly, so the test can first make sure that the panes are shown
    // and then expect their commands to be checked.
    toolPickerShown = pods->IsPaneShown(CTN3PodManager::kToolPickerPane);
    colourPickerShown = pods->IsPaneShown(CTN3PodManager::kColourPickerPane);
    checked("tool picker shown", kToggleToolPicker);
    checked("colour picker shown", kToggleColourPicker);

    checked("stickers pod in place", kToggleStickersPod);
    pods->SetPodRemoved(CTN3PodManager::kStickerPod, 1, 1);
    checked("stickers pod removed", kToggleStickersPod);
    // The neighbouring pod is asked while the first is still removed, which shows that each check
    // follows its own pod.
    checked("stencils pod beside the removed one", kToggleStencilsPod);
    // Put back, so the later looks run with the pod in place again.
    pods->SetPodRemoved(CTN3PodManager::kStickerPod, 0, 1);

    // The mode is derived from the command's own id, so the command asked about next is the one
    // that matches it. The HLS look shows that the other choice is not checked as well.
    ui->SetPickerMode(CTN3UIManager::PickerModeFromCommand(kUseRgbPicker));
    checked("RGB picker in RGB mode", kUseRgbPicker);
    checked("HLS picker in RGB mode", kUseHlsPicker);

    // The expected table ties style 2 to the tool cursors command: that one is checked and the
    // precise one is not.
    cursors->SetCursorStyle(2);
    cursors->SetFadeToolCursors(1);
    checked("tool cursors in tool style", kUseToolCursors);
    checked("precise cursors in tool style", kUsePreciseCursors);
    checked("fading tool cursors", kToggleFadeToolCursors);

    // Nothing in this run has added a reference, so both commands should be dimmed.
    disabled("hide references without any", kHideAllReferences);
    disabled("remove references without any", kRemoveAllReferences);

    CScriptManager& script = backbone->GetScriptManager();
    // The idle answer, 0, is taken first so that the 1 given while recording can only come from
    // the change of mode.
    disabled("record while idle", kRecordScript);
    script.SetMode(kScriptRecording);
    disabled("record while recording", kRecordScript);
    script.SetMode(kScriptPlaying);
    disabled("load while playing", kLoadScript);
    // Back to idle before quitting, so the program does not close in the middle of playing.
    script.SetMode(kScriptIdle);

    RequestQuit();
    return 0;
  }
  int ticks = 0;
  int toolPickerShown = -1;
  int colourPickerShown = -1;
  std::vector<SMenuLook> looks;
};

using MenuStatesRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(MenuStatesRunTest, TheMenusCheckAndDimByTheManagersOfTheRunningProgram) {
  MenuStatesApp app;
  ASSERT_EQ(Run(app), 0);
  // The first two rows of the table hold only if these panes are shown, so the test stops here
  // when they are not.
  ASSERT_EQ(app.toolPickerShown, 1);
  ASSERT_EQ(app.colourPickerShown, 1);
  const std::vector<std::pair<std::string, int>> expected{
      {"checked tool picker shown", 1},
      {"checked colour picker shown", 1},
      {"checked stickers pod in place", 1},
      {"checked stickers pod removed", 0},
      {"checked stencils pod beside the removed one", 1},
      {"checked RGB picker in RGB mode", 1},
      {"checked HLS picker in RGB mode", 0},
      {"checked tool cursors in tool style", 1},
      {"checked precise cursors in tool style", 0},
      {"checked fading tool cursors", 1},
      {"disabled hide references without any", 1},
      {"disabled remove references without any", 1},
      {"disabled record while idle", 0},
      {"disabled record while recording", 1},
      {"disabled load while playing", 1},
  };
  // Checked first because the loop indexes both lists by the expected size, here 15.
  ASSERT_EQ(app.looks.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // The label is compared as well as the answer, so a look added or moved in the app without its
    // row here is reported by name.
    EXPECT_EQ(app.looks[i].what, expected[i].first);
    EXPECT_EQ(app.looks[i].answer, expected[i].second) << expected[i].first;
  }
}

}  // namespace
