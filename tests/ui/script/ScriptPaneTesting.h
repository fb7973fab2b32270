/*
 * Builds the surroundings the script pane tests share: an application with its resources, a UI
 * manager, a main window and a real script manager, all on a headless platform. SetUp connects
 * them through global pointers and TearDown disconnects them in a fixed order before the members
 * are destroyed. Small doubles around them keep what the panes report or send, so a test can check
 * it afterwards. The helpers write scripts, look up open panes and replace or read string
 * resources.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "platform/InstalledFonts.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/compiler/SourceCompiler.h"
#include "script/recorder/ScriptManager.h"
#include "settings/SettingsFolder.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"
#include "ui/script/PlaybackControls.h"
#include "ui/script/ScriptPlayer.h"

// Keeps the failures the panes show.
class ReportingApp : public CApp {
 public:
  // Keeps only the code and drops the text. Nothing is shown, so a failure does not hold up the
  // test.
  int ShowErrorMessage(int code, const tCString&) override {
    reports.push_back(code);
    return 0;
  }
  std::vector<int> reports;
};

// The backbone as the script panes see it: it makes the new paintings it
// is sent (or refuses them) and keeps every message.
class ScriptPaneBackbone : public tCCmdTarget {
 public:
  static constexpr uint32_t kNewPainting = 0xFF000002u;
  // Only a new-painting message has its payload read, as a pointer carried in an integer. The
  // project info is copied, so it can be checked after the sender's own is gone. Other messages
  // are kept by code and answered with 0.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    codes.push_back(code);
    if (code != kNewPainting) return 0;
    newPaintings.push_back(*PointerOf<const CProjectInfo>(payload));
    return newPaintingResult;
  }
  // True if the code came at least once since the fixture was made; the list is not cleared here.
  bool Heard(uint32_t code) const {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }
  std::vector<uint32_t> codes;
  std::vector<CProjectInfo> newPaintings;
  // A test sets this to an error code to have the backbone refuse the painting. The request is
  // still kept.
  int newPaintingResult = 0;
};

// What "Load Script" asks of the script system, over the real manager.
class ManagerScriptControl : public CTN3ScriptControl {
 public:
  // Keeps a reference, so the manager has to outlive this object.
  explicit ManagerScriptControl(CScriptManager& script) : m_script(script) {}
  int GetMode() const override { return m_script.GetMode(); }
  // Commands recorded by way of this control are dropped, so they do not get into a script.
  void RecordGenericCommand(const tCString&, const tCString&, const tCString&) override {}
  void RecordCommandId(const tCString&) override {}
  int OpenScriptForPlayback(const tCFRef* file) override {
    return m_script.OpenScriptForPlayback(file);
  }
  // Any feature flag at all counts as having a startup state.
  int HasStartupState() const override { return m_script.GetHeader().featureFlags != 0; }
  tCString GetScriptVersion() const override { return m_script.GetHeader().scriptVersion; }
  tCString GetProgramVersion() const override { return m_script.GetHeader().programVersion; }
  int StartPlayback(int realTime) override { return m_script.StartPlayback(realTime); }
  int EndRun(int resume) override { return m_script.EndRun(resume); }

 private:
  CScriptManager& m_script;
};

// The script panes as the program makes them, from the shipped resources
// and by the pane factory, over a main window of 800 x 600 on the fake
// clock, with the application's script manager playing with the real
// statement loop the scripts the test writes.
class ScriptPaneTest : public testing::Test {
 protected:
  using Controls = CTN3PlaybackControls;
  using Player = CTN3ScriptPlayer;
  static constexpr uint32_t kLayoutLoaded = 0xFF001045u;

  ScriptPaneTest() : headless(platform::headless::HeadlessPlatform::kFakeClock) {}

  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    // Both variables are set before the resources are opened. HOME points into the scratch folder,
    // so files placed by it do not land in the real home folder.
    scratch.SetVariable("TINTORA_HOME", TINTORA_BUILD_FOLDER);
    scratch.SetVariable("HOME", scratch.Path("home"));
    ASSERT_EQ(app.InitResources(), kResultSuccess);
    ASSERT_EQ(BuildCodecTables(), 0);
    ASSERT_EQ(InitFontLibrary(), 0);
    SetUIManager(&manager);
    manager.SetTransitionsOn(0);
    tCCmdTarget::SetBackdropTarget(&manager);
    tCCmdTarget::SetBackboneTarget(&backbone);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 800, 600, "Scripts", 1), 0);
    backdrop->SetReady();
    app.SetTickReady();
    manager.SetBackdrop(backdrop);
    // From here on, what the panes ask of the script system goes to the fixture's own script
    // manager.
    manager.SetScriptControl(&control);
    // This program's generation and version.
    SetString(Player::kProgramVersionString, "3|3.0.0");
    SetApplicationScriptManager(&script);
  }
  // The panes go first, while the manager, window and script they use still exist. The global
  // pointers are then cleared, because they point to members of this fixture that are about to be
  // destroyed.
  void TearDown() override {
    for (int paneId : {Player::kPaneId, Controls::kPaneId})
      if (CTN3Pane* pane = manager.FindPane(paneId, nullptr, 0, nullptr)) pane->Close(0, 0, 0, 0);
    // Closing only begins above. The idle run lets it finish before the closed panes are deleted.
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
    script.StopAll();
    SetApplicationScriptManager(nullptr);
    manager.SetScriptControl(nullptr);
    manager.ShutDown();
    manager.SetBackdrop(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(100);
    tCCmdTarget::SetBackboneTarget(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    SetUIManager(nullptr);
    // The pools are emptied while the font library and the codec tables are still there.
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    platform::ReloadInstalledFonts();
    FreeCodecTables();
  }

  // A recording's head with the header lines given, then one event per
  // wait.
  std::string WriteScript(const std::vector<std::u16string>& header,
                          const std::vector<std::u16string>& waits) {
    // Header lines are indented and each wait gets its prefix, so "0.5s\tX()" becomes "Wait:
    // 0.5s\tX()". The events are left without a closing tag. The path is the same on every call,
    // so a test works with one script at a time.
    std::vector<std::u16string> lines = {u"<Version>", u"    Tintora Version: 1.0", u"</Version>",
                                         u"<Header>"};
    for (const std::u16string& line : header) lines.push_back(u"    " + line);
    lines.push_back(u"</Header>");
    lines.push_back(u"<Events>");
    for (const std::u16string& wait : waits) lines.push_back(u"Wait: " + wait);
    const std::string path = scratch.Path("script.txt");
    WriteScriptFile(path, lines);
    return path;
  }
  // The layout the playback controls load back when playback ends, as
  // saving it before playback leaves it.
  void KeepPlaybackLayout() {
    tCString path;
    ASSERT_EQ(GetSettingsPath(u"Tintora099.prs", path, 1), 0);
    // The unnamed stream creates the file and closes it at once, which leaves it empty.
    std::ofstream(std::string(path.ToNarrow()), std::ios::binary);
  }
  // Null both when no such pane is found and when the pane is of another class.
  template <class Pane>
  Pane* Find(int paneId) {
    return dynamic_cast<Pane*>(manager.FindPane(paneId, nullptr, 0, nullptr));
  }
  // Compiles a source of one line and loads it into the string table. For id 7 and text "Hi" the
  // line is "7", "String7" and "Hi" with tabs between them.
  void SetString(int64_t id, const std::string& text) {
    const std::string source =
        std::to_string(id) + "\tString" + std::to_string(id) + "\t" + text + "\n";
    tCMemFile strings;
    std::string error;
    ASSERT_EQ(
        CompileSources({{"strings.txt", source}}, tEResourceOutput::kStringFile, strings, error),
        kResultSuccess)
        << error;
    // Compiling leaves the position after what was written, so the load needs it back at the
    // start.
    ASSERT_EQ(strings.SeekToStart(), 0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&strings, 1), 0);
  }
  // A negative part asks for the whole string, otherwise for that part of it.
  std::u16string String(int64_t id, int part = -1) {
    tCString text;
    if (part < 0)
      app.GetString(text, static_cast<int>(id));
    else
      app.GetString(text, static_cast<int>(id), part);
    return std::u16string(text.View());
  }

  // The order of the members matters: the platform is made first and destroyed last, and the
  // script manager comes before the control that refers to it.
  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  ReportingApp app;
  CTN3UIManager manager;
  ScriptPaneBackbone backbone;
  CScriptManager script;
  ManagerScriptControl control{script};
  CTN3PaneClassRegistration controlsPane{Controls::kPaneId, ConstructPane<Controls>};
  CTN3PaneClassRegistration playerPane{Player::kPaneId, ConstructPane<Player>};
  CBackdrop* backdrop = nullptr;
};
