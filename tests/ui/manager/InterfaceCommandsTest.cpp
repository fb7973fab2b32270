#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/StringFileWriter.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/Pane.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kSupportAddress = static_cast<int>(0xB2D05E04u);
constexpr int kSupportNotOpened = static_cast<int>(0xB2D05F09u);
constexpr int kNotAPackage = static_cast<int>(0xB2D05EF1u);
constexpr int kNotOpened = static_cast<int>(0xB2D05EF2u);

class ReportingApp : public CApp {
 public:
  int ShowErrorMessage(int code, const tCString& detail) override {
    reports.push_back(std::to_string(code) + " " + detail.ToNarrow());
    return 0;
  }
  std::vector<std::string> reports;
};

// Pages open through a stand-in for xdg-open, first on PATH, that writes
// what it was given.
class InterfaceCommandsTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    scratch.SetVariable("PATH", scratch.Path("bin"));
    const std::string opener =
        scratch.WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.args\"\n");
    chmod(opener.c_str(), 0755);
    SetUIManager(&ui);
  }
  void TearDown() override { SetUIManager(nullptr); }
  void SetStrings(const std::vector<std::pair<int, const char16_t*>>& entries) {
    tCMemFile file;
    tCStringFileWriter writer(&file);
    for (const auto& [id, text] : entries) ASSERT_EQ(writer.WriteEntry(id, u"", text), 0);
    file.SetPosition(0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&file, 1), 0);
  }
  std::string Opened() const {
    std::ifstream in(scratch.Path("bin/xdg-open.args"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  ReportingApp app;
  CTN3UIManager ui;
};

// Only a web address goes to the desktop: a local program named in a
// language file is refused as a page that did not open.
TEST_F(InterfaceCommandsTest, AWebPageOpensOnlyAtAWebAddress) {
  struct Case {
    const char16_t* address;
    bool opens;
  };
  const Case cases[] = {
      {u"https://example.org/support", true},
      {u"HTTP://example.org/", true},
      {u"file:///bin/sh", false},
      {u"/usr/bin/xterm", false},
      {u"", false},
      {u"httpx://example.org", false},
  };
  for (const Case& c : cases) {
    std::remove(scratch.Path("bin/xdg-open.args").c_str());
    app.reports.clear();
    SetStrings({{kSupportAddress, c.address}, {kSupportNotOpened, u"No support page."}});
    EXPECT_EQ(ui.OpenSupportPage(), 0);
    const std::string address = tCString(c.address).ToNarrow();
    if (c.opens) {
      EXPECT_EQ(Opened(), address);
      EXPECT_TRUE(app.reports.empty()) << address;
    } else {
      EXPECT_TRUE(Opened().empty()) << address;
      EXPECT_EQ(app.reports, std::vector<std::string>{"6 No support page."}) << address;
    }
  }
}

// A file that is no package, and one that is missing: each is reported with
// the code that fits it, and no installer opens.
TEST_F(InterfaceCommandsTest, AFileThatIsNoPackageIsReportedAndInstallsNothing) {
  SetStrings({{kNotAPackage, u"Not a package."}, {kNotOpened, u"Not opened."}});
  const std::string text = scratch.WriteFile("notes.tpk", "plain words");
  tCString path;
  path.AssignNarrow(text.c_str());
  const tCFRef file(path);
  EXPECT_EQ(ui.InstallPackageFile(&file), 0);
  tCString missingPath;
  missingPath.AssignNarrow(scratch.Path("missing.tpk").c_str());
  const tCFRef missing(missingPath);
  EXPECT_EQ(ui.InstallPackageFile(&missing), 0);
  EXPECT_EQ(app.reports, (std::vector<std::string>{"25 Not a package.", "9 Not opened."}));
  EXPECT_EQ(ui.GetOpenPaneCount(), 0);
}

// Notes how its runs end and whether it was stopped.
class EndingScript : public CTN3ScriptControl {
 public:
  int GetMode() const override { return 0; }
  void RecordGenericCommand(const tCString&, const tCString&, const tCString&) override {}
  void RecordCommandId(const tCString&) override {}
  int OpenScriptForPlayback(const tCFRef*) override { return 0; }
  int HasStartupState() const override { return 0; }
  tCString GetScriptVersion() const override { return tCString(); }
  tCString GetProgramVersion() const override { return tCString(); }
  int StartPlayback(int) override { return 0; }
  int StopAll() override {
    ++stops;
    return 0;
  }
  int EndRun(int resume) override {
    ends.push_back(resume);
    return 0;
  }
  int stops = 0;
  std::vector<int> ends;
};

// A form that cannot be had ends the run rather than wait for it.
TEST_F(InterfaceCommandsTest, AScriptFormThatCannotBeShownEndsTheRun) {
  EndingScript script;
  ui.SetScriptControl(&script);
  int values = 0;
  EXPECT_EQ(ui.ShowScriptInputPane(tCString(u"Size"), &values), 0);
  EXPECT_EQ(script.ends, std::vector<int>{1});
  ui.SetScriptControl(nullptr);
}

class AskingPane : public CTN3Pane {
 public:
  AskingPane() : CTN3Pane(CTN3UIManager::kScriptPlayerPane) {}
  int GetQuestionId() const override { return CTN3UIManager::kScriptPlayerPane; }
};

// The script player asked how to play: any answer but the first stops the
// script system.
TEST_F(InterfaceCommandsTest, TheScriptPlayersOtherAnswersStopTheScripts) {
  EndingScript script;
  ui.SetScriptControl(&script);
  AskingPane player;
  for (const int answer : {0, 2}) EXPECT_EQ(ui.OnQuestionAnswered(&player, answer), 0);
  EXPECT_EQ(script.stops, 2);
  ui.SetScriptControl(nullptr);
}

}  // namespace
