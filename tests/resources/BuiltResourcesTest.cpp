#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/StringTable.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/compiler/StringSource.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"

// The resource folder this build made, read with the program's own loaders.

namespace {

namespace fs = std::filesystem;

const fs::path kResourceFolder = fs::path(TINTORA_BUILD_FOLDER) / "Resources";

bool IsUnset(const tCString& text) { return text.View().starts_with(u"%%"); }

int OpenForReading(const fs::path& path, tCFile& file) {
  tCString widePath;
  widePath.AssignNarrow(path.c_str());
  const tCFRef reference(widePath);
  return file.OpenExisting(&reference, kFileRead);
}

// A keyed table of the string file; empty when it does not load.
void LoadKeyed(const fs::path& path, tCStringTable& table) {
  tCFile file;
  table.SetKeepKeys(1);
  if (OpenForReading(path, file) || table.Load(&file, 1)) table.Clear();
}

std::vector<tCStringSourceEntry> EnglishSource() {
  const std::string content =
      FileContent(fs::path(TINTORA_SOURCE_FOLDER) / "Languages/EN/Strings.txt");
  std::vector<tCStringSourceEntry> entries;
  std::string error;
  EXPECT_EQ(ParseStringSource(content, entries, error), kResultSuccess) << error;
  return entries;
}

TEST(BuiltResources, EveryFileLoadsWithTheProgramsLoaders) {
  ASSERT_TRUE(fs::is_directory(kResourceFolder)) << kResourceFolder;
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kResourceFolder)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const fs::path& path = entry.path();
    tCFile file;
    ASSERT_EQ(OpenForReading(path, file), kResultSuccess) << path;
    if (path.extension() == ".tsf") {
      tCStringTable table;
      table.SetKeepKeys(1);
      EXPECT_EQ(table.Load(&file, 1), kResultSuccess) << path;
      EXPECT_GT(table.GetCount(), 0) << path;
    } else if (path.extension() == ".trf") {
      tCResourceDirectory directory;
      EXPECT_EQ(directory.Read(&file), kResultSuccess) << path;
      EXPECT_GT(directory.GetVersion(), 0) << path;
    } else {
      ADD_FAILURE() << "no loader reads " << path;
    }
  }
  EXPECT_GT(files, 0);
}

TEST(BuiltResources, EveryLanguageHasTheStringFileNamedByTheImmutableStringsWithTheSameKeys) {
  tCFile file;
  ASSERT_EQ(OpenForReading(kResourceFolder / "Languages/ImmutableStrings.tsf", file), 0);
  tCStringTable immutable;
  ASSERT_EQ(immutable.Load(&file, 1), kResultSuccess);
  tCString fileName;
  immutable.GetString(fileName, 203, 0);
  ASSERT_FALSE(IsUnset(fileName));

  const std::vector<tCStringSourceEntry> english = EnglishSource();
  int languages = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kResourceFolder / "Languages")) {
    if (!entry.is_directory()) continue;
    ++languages;
    tCStringTable table;
    LoadKeyed(entry.path() / fileName.ToNarrow(), table);
    EXPECT_EQ(table.GetCount(), static_cast<int>(english.size())) << entry.path();
    tCString text;
    for (const char16_t* key : {u"TN3_StringFileLanguage", u"TN3_LanguageChangeNotification"}) {
      table.GetStringByKey(text, key);
      EXPECT_FALSE(IsUnset(text)) << entry.path();
    }
    for (const tCStringSourceEntry& given : english) {
      table.GetStringByKey(text, given.key);
      EXPECT_FALSE(IsUnset(text)) << entry.path() << " " << given.key.ToNarrow();
    }
  }
  EXPECT_GT(languages, 0);
}

class BuiltResourcesStartUp : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    scratch.SetVariable("TINTORA_HOME", TINTORA_BUILD_FOLDER);
  }
  platform::headless::HeadlessPlatform headless{platform::headless::HeadlessPlatform::kSystemClock};
};

TEST_F(BuiltResourcesStartUp, TheResourceStepFindsEveryFileAndTheTextsItAsksFor) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
  EXPECT_EQ(app.GetResources().GetDirectory(kSystemResourceFile).GetVersion(), 1);

  tCString text;
  for (const int id : {200, 201, 203, 204, 205, 206, 230}) {
    app.GetString(text, id);
    EXPECT_FALSE(IsUnset(text)) << id;
  }
  app.GetString(text, 285);
  EXPECT_EQ(text, u"Tintora 2");
  for (const int part : {0, 1}) {
    app.GetString(text, 100, part);
    EXPECT_FALSE(IsUnset(text)) << part;
  }
  for (int code = 0; code < kResultTextCount; ++code) {
    app.GetString(text, 1010000 + code);
    EXPECT_FALSE(IsUnset(text)) << code;
  }
}

}  // namespace
