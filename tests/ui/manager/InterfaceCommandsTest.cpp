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

// Without a package reader no file is a package: each is reported with the
// code that fits it, and no installer opens.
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

}  // namespace
