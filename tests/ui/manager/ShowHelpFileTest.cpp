/*
 * Runs the command that opens the user manual against a scratch folder, and checks which file
 * reaches the desktop and which failure is reported. Each test lays out the resource folders,
 * calls Show and reads two traces: the path the fake opener wrote down and the reports the
 * application kept. The fixture puts the opener on PATH, loads the string table and sets the
 * language folder before that. Show answers 0 in each test, so a failure can be seen in the
 * reports alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/StringFileWriter.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/UIManager.h"

namespace {

// Keeps the failures the manual's command shows.
class ReportingApp : public CApp {
 public:
  int ShowErrorMessage(int code, const tCString& detail) override {
    reports.push_back({code, detail.ToNarrow()});
    return 0;
  }
  struct SReport {
    int code;
    std::string detail;
  };
  std::vector<SReport> reports;
};

// The manual opens through a stand-in for xdg-open, first on PATH, that
// writes what it was given.
class ShowHelpFileTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // PATH is replaced, not extended, so an xdg-open installed on the machine cannot be picked up.
    scratch.SetVariable("PATH", scratch.Path("bin"));
    const std::string opener =
        scratch.WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.args\"\n");
    chmod(opener.c_str(), 0755);
    tCMemFile file;
    tCStringFileWriter writer(&file);
    // The ids are above the largest int, 2147483647, and are written as the same 32 bits:
    // 3000000002 becomes -1294967294.
    writer.WriteEntry(static_cast<int>(3000000002u), u"", u"Manual.pdf");
    writer.WriteEntry(static_cast<int>(3000000264u), u"", u"No manual.");
    // Writing left the position at the end; Load has to start from the first entry.
    file.SetPosition(0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&file, 1), 0);
    ui.SetLanguageFolder(u"Resources:Languages:EN");
  }
  // A missing args file reads as an empty string, which tells that the opener never ran.
  std::string Opened() const {
    std::ifstream in(scratch.Path("bin/xdg-open.args"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  int Show() { return ui.ExecutePlainCommand(CTN3UIManager::kShowHelpFileCommand, nullptr); }

  ReportingApp app;
  CTN3UIManager ui;
};

TEST_F(ShowHelpFileTest, TheManualOfTheLanguageComesFirst) {
  const std::string manual = scratch.WriteFile("program/Resources/Languages/EN/Manual.pdf", "%PDF");
  scratch.WriteFile("program/Resources/Tintora 3 Manual.pdf", "%PDF");
  EXPECT_EQ(Show(), 0);
  EXPECT_EQ(Opened(), manual);
  EXPECT_TRUE(app.reports.empty());
}

TEST_F(ShowHelpFileTest, WithoutOneTheManualBesideTheProgramOpens) {
  // The language folder exists but is empty, so it is the missing manual that leads to the
  // fallback.
  std::filesystem::create_directories(scratch.Path("program/Resources/Languages/EN"));
  const std::string fallback = scratch.WriteFile("program/Resources/Tintora 3 Manual.pdf", "%PDF");
  EXPECT_EQ(Show(), 0);
  EXPECT_EQ(Opened(), fallback);
  EXPECT_TRUE(app.reports.empty());
}

// The code gives the box its caption: the language folder's failure, or
// the manual not found in it.
TEST_F(ShowHelpFileTest, NoManualAnywhereIsReportedOnceAsAFailure) {
  struct SCase {
    bool languageFolder;
    int code;
  };
  for (const SCase c : {SCase{true, kResultFileNotFound}, SCase{false, kResultCreateFailed}}) {
    SCOPED_TRACE(c.languageFolder);
    // Removing the whole folder takes both manuals away and lets each round start from the same
    // state.
    std::filesystem::remove_all(scratch.Path("program/Resources"));
    if (c.languageFolder)
      std::filesystem::create_directories(scratch.Path("program/Resources/Languages/EN"));
    app.reports.clear();
    EXPECT_EQ(Show(), 0);
    ASSERT_EQ(app.reports.size(), 1u);
    EXPECT_EQ(app.reports[0].code, c.code);
    EXPECT_EQ(app.reports[0].detail, "No manual.");
    EXPECT_EQ(Opened(), "");
  }
}

TEST_F(ShowHelpFileTest, AManualTheDesktopCannotOpenIsReported) {
  scratch.WriteFile("program/Resources/Languages/EN/Manual.pdf", "%PDF");
  std::filesystem::remove(scratch.Path("bin/xdg-open"));
  EXPECT_EQ(Show(), 0);
  ASSERT_EQ(app.reports.size(), 1u);
  // The manual is there and only the opener is gone, so any nonzero code will do.
  EXPECT_NE(app.reports[0].code, 0);
  EXPECT_EQ(app.reports[0].detail, "No manual.");
}

}  // namespace
