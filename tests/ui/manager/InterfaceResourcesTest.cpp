// The interface's string and resource files taken at its start, and each
// way their loading fails.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/app/App.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/Result.h"
#include "framework/base/StringFileWriter.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/UIManager.h"

namespace {

// Both ids are above the largest int, 2147483647, so the cast wraps them: 3000000211 becomes
// -1294967085. The string table takes ids as int, so the same cast value serves for writing the
// entry.
constexpr int kStringsNotLoaded = static_cast<int>(3000000211u);
constexpr int kResourcesNotOpened = static_cast<int>(3000000227u);

class ReportingApp : public CApp {
 public:
  // Notes the code and text in place of showing them, so a test can check both and count the
  // reports.
  int ShowErrorMessage(int code, const tCString& detail) override {
    reports.push_back({code, detail.ToNarrow()});
    return 0;
  }
  std::vector<std::pair<int, std::string>> reports;
};

std::string StringFile(const std::vector<std::pair<int, const char16_t*>>& entries) {
  tCMemFile file;
  tCStringFileWriter writer(&file);
  for (const auto& [id, text] : entries) writer.WriteEntry(id, u"", text);
  // Built from pointer and length, so zero bytes inside the file do not cut it short, and the copy
  // outlives the local memory file.
  return std::string(reinterpret_cast<const char*>(file.GetData()),
                     static_cast<size_t>(file.GetDataSize()));
}

// The names of the two files and the texts of the failures in the
// program's strings; the files themselves as each test lays them out.
class InterfaceResourcesTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    UseNames(u"Strings.tsf", u"Interface.trf");
    // The colon path corresponds to the folder program/Resources/Languages/EN that the helpers
    // below write into.
    ui.SetLanguageFolder(u"Resources:Languages:EN");
  }
  // Entries 207 and 208 carry the file names, the other two the failure texts. The last test calls
  // this again for each row and relies on the new text for 207 replacing the one loaded in SetUp.
  void UseNames(const char16_t* strings, const char16_t* resources) {
    tCMemFile file;
    const std::string bytes = StringFile({{207, strings},
                                          {208, resources},
                                          {kStringsNotLoaded, u"No texts."},
                                          {kResourcesNotOpened, u"No resources."}});
    file.Write(bytes.data(), static_cast<int>(bytes.size()));
    file.SetPosition(0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&file, 1), 0);
  }
  void WriteInterfaceStrings() {
    scratch.WriteFile("program/Resources/Languages/EN/Strings.tsf",
                      StringFile({{4100, u"Brush size"}}));
  }
  void WriteResourceFile() {
    tCMemFile file;
    tCResourceFileWriter writer{&file};
    ASSERT_EQ(writer.WriteRecord(kResourceTypeTextList, 77, u"Names", "abcd", 4), 0);
    scratch.WriteFile("program/Resources/Interface.trf",
                      std::string(reinterpret_cast<const char*>(file.GetData()),
                                  static_cast<size_t>(file.GetDataSize())));
  }

  ReportingApp app;
  CTN3UIManager ui;
};

TEST_F(InterfaceResourcesTest, TheLanguagesTextsAndTheResourceDirectoryAreKept) {
  WriteInterfaceStrings();
  WriteResourceFile();
  ASSERT_EQ(ui.LoadInterfaceResources(), 0);
  EXPECT_EQ(ui.GetUIString(4100).ToNarrow(), "Brush size");
  EXPECT_NE(ui.GetInterfaceResources(), nullptr);
  EXPECT_TRUE(app.reports.empty());
}

// A resource file that exists but cannot be read as one is no failure: the result is 0, the
// directory is null and nothing is reported. A missing file does fail, as the last row of the next
// test shows.
TEST_F(InterfaceResourcesTest, ADamagedDirectoryLeavesNoneAndTheStartGoesOn) {
  WriteInterfaceStrings();
  scratch.WriteFile("program/Resources/Interface.trf", "not a resource file at all");
  EXPECT_EQ(ui.LoadInterfaceResources(), 0);
  EXPECT_EQ(ui.GetInterfaceResources(), nullptr);
  EXPECT_TRUE(app.reports.empty());
}

TEST_F(InterfaceResourcesTest, EachFailureIsShownOnceAndAnswersItsCode) {
  struct SCase {
    const char* what;
    const char16_t* stringsName;
    // These flags say what exists on disk. A row without the language folder must also have
    // stringFile false, because writing the string file would create the folder.
    bool languageFolder;
    bool stringFile;
    bool resourceFile;
    int code;
    const char* detail;
  };
  // Each row breaks one step and leaves the resource file in place unless that is the step under
  // test, so the detail text shows which of the two loads failed.
  const SCase cases[] = {
      {"string file name unset", u"%%unset", true, true, true, kResultBadParameter, "No texts."},
      {"no language folder", u"Strings.tsf", false, false, true, kResultCreateFailed, "No texts."},
      {"no string file", u"Strings.tsf", true, false, true, kResultReadWriteFailed, "No texts."},
      {"no resource file", u"Strings.tsf", true, true, false, kResultReadWriteFailed,
       "No resources."},
  };
  for (const SCase& c : cases) {
    // A new folder and, below, a new manager for each row, so that nothing written or loaded by an
    // earlier row can hide a failure.
    ScratchFolder own;
    ASSERT_TRUE(own.IsReady());
    // Another file in the folder makes it exist while Strings.tsf is still missing, which
    // separates kResultReadWriteFailed from the kResultCreateFailed of a missing folder.
    if (c.languageFolder) own.WriteFile("program/Resources/Languages/EN/Other.tsf");
    if (c.stringFile)
      own.WriteFile("program/Resources/Languages/EN/Strings.tsf", StringFile({{1, u"x"}}));
    if (c.resourceFile) own.WriteFile("program/Resources/Interface.trf", "x");
    UseNames(c.stringsName, u"Interface.trf");
    app.reports.clear();
    CTN3UIManager manager;
    manager.SetLanguageFolder(u"Resources:Languages:EN");
    EXPECT_EQ(manager.LoadInterfaceResources(), c.code) << c.what;
    // Stops here on a wrong count, since the next lines index the first report.
    ASSERT_EQ(app.reports.size(), 1u) << c.what;
    // The report carries kResultCreateFailed in every row, whatever the call returns: without a
    // string file the call gives kResultReadWriteFailed, but the report still has this code with
    // "No texts."
    EXPECT_EQ(app.reports[0].first, kResultCreateFailed) << c.what;
    EXPECT_EQ(app.reports[0].second, c.detail) << c.what;
  }
}

}  // namespace
