/*
 * Checks how CDWKApp settles its interface language at start and how a switch reaches the next
 * start. Each test lays down language folders, and where needed a stored choice or a LANG value,
 * and then lets Chosen() load the fixed strings and run InitLanguage. A stored code that matches a
 * folder wins, then the system locale, then EN, then the first folder found. Switches made through
 * the app, the menu or a command only write the choice file, so the tests build a second CDWKApp
 * to see their effect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKMenuSources.h"
#include "app/DWKUIManager.h"
#include "content/library/ContentFolders.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/FullDisk.h"

namespace {

using LanguagesTest = ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock>;

class DWKLanguages : public LanguagesTest {
 protected:
  void SetUp() override {
    LanguagesTest::SetUp();
    // InitLanguage takes its file names from this table: 201 names the stored choice and 203 the
    // string file inside a language folder. The last test drops 203 to make the start fail.
    WriteStrings("Languages/ImmutableStrings.tsf",
                 {{200, u"Tintora 3"}, {201, u"InterfaceLanguage.dat"}, {203, u"Strings.tsf"}});
    // POSIX ranks LC_ALL and LC_MESSAGES above LANG, so both are set here lest the environment of
    // the machine decide the language. The tests then vary LANG alone.
    scratch.SetVariable("LC_ALL", "");
    scratch.SetVariable("LC_MESSAGES", "");
    scratch.SetVariable("LANG", "C");
  }
  // A language folder with its string file; a name only when given.
  void AddLanguage(const std::string& folder, const char16_t* name = nullptr) {
    if (name) {
      WriteStrings("Languages/" + folder + "/Strings.tsf", {});
      WriteKeyedName(scratch.Path("program/Resources/Languages/" + folder + "/Strings.tsf"), name);
    } else {
      // Without a name only the directory is made, with no string file in it.
      std::filesystem::create_directories(scratch.Path("program/Resources/Languages/" + folder));
    }
  }
  // Writes the entry from which ListLanguages takes a language's display name. A failing ASSERT
  // here leaves only this helper, and the test itself runs on.
  void WriteKeyedName(const std::string& path, const char16_t* name) {
    tCString widePath;
    widePath.AssignNarrow(path.c_str());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Creates the file, or empties one already there, so the entry is written into a file of zero
    // bytes.
    std::ofstream(path).close();
    const tCFRef reference(widePath);
    tCFile file;
    ASSERT_EQ(file.Open(&reference, kFileReadWrite), 0);
    tCStringFileWriter writer(&file);
    ASSERT_EQ(writer.WriteEntry(1000000, u"TN3_StringFileLanguage", name), 0);
    ASSERT_EQ(file.Close(), 0);
  }
  // The path ends in a separator; callers append file and folder names to it directly.
  std::string UserFolder() {
    tCFolderRef folder;
    EXPECT_EQ(GetApplicationDataFolder(&folder), 0);
    return folder.GetPath().ToNarrow();
  }
  std::string ChoicePath() { return UserFolder() + "InterfaceLanguage.dat"; }
  // Stores the bare UTF-16 units in the machine's byte order, without a mark or terminator: two
  // letters make four bytes.
  void WriteChoice(const std::u16string& code) {
    std::ofstream out(ChoicePath(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(code.data()),
              static_cast<std::streamsize>(code.size() * 2));
  }
  // The language a fresh start chooses.
  std::u16string Chosen(CDWKApp& app) {
    // The table has to be loaded before InitLanguage, which looks up its file names there.
    EXPECT_EQ(app.GetResources().GetStringTable().LoadFromFile(
                  u"Resources:Languages:ImmutableStrings.tsf", 1),
              0);
    EXPECT_EQ(app.InitLanguage(), 0);
    return std::u16string(app.GetLanguageCode().View());
  }
  // The app is gone on return, so successive calls share nothing but the files and the
  // environment. Tests that go on to question the app use the other overload.
  std::u16string Chosen() {
    CDWKApp app;
    return Chosen(app);
  }
};

TEST_F(DWKLanguages, TheSystemLanguagePicksItsFolderAndNothingIsWritten) {
  AddLanguage("EN");
  AddLanguage("DE");
  AddLanguage("EL");
  AddLanguage("ES");
  // The territory can matter: es_ES gives ES, but es_MX falls back to EN although ES is installed.
  // Unknown locales and C also end at EN.
  const struct {
    const char* locale;
    const char16_t* code;
  } cases[] = {
      {"de_DE.UTF-8", u"DE"}, {"el_GR", u"EL"}, {"es_ES", u"ES"},
      {"es_MX", u"EN"},       {"xx_YY", u"EN"}, {"C", u"EN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    scratch.SetVariable("LANG", c.locale);
    CDWKApp app;
    EXPECT_EQ(Chosen(app), c.code);
    EXPECT_EQ(app.GetStringFileName(),
              tCString(u"Languages:") + tCString(c.code) + tCString(u":Strings.tsf"));
  }
  // A detected language must not be stored, or it would outlive a later change of the system
  // locale.
  EXPECT_FALSE(std::filesystem::exists(ChoicePath()));
}

// Paths are case-sensitive: the folder is opened as the listing spells it.
TEST_F(DWKLanguages, AChoiceInAnotherCaseOpensTheFolderAsItIsSpelled) {
  AddLanguage("EN");
  AddLanguage("DE");
  WriteChoice(u"de");
  CDWKApp app;
  EXPECT_EQ(Chosen(app), u"DE");
  tCFolderRef folder;
  ASSERT_EQ(GetLanguageFolder(&folder), 0);
  EXPECT_EQ(folder.GetLastComponent(), u"DE");
}

TEST_F(DWKLanguages, WithoutEnglishTheFirstFolderServesAsItIsSpelled) {
  AddLanguage("fr");
  // IT has no folder and neither has EN, so the only folder, fr, is taken in its own lower case.
  WriteChoice(u"IT");
  CDWKApp app;
  EXPECT_EQ(Chosen(app), u"fr");
  tCFolderRef folder;
  EXPECT_EQ(GetLanguageFolder(&folder), 0);
}

TEST_F(DWKLanguages, ALanguageInstalledInTheUsersFolderIsListedAndChosen) {
  AddLanguage("EN", u"English");
  WriteKeyedName(UserFolder() + "Languages/SV/Strings.tsf", u"Svenska");
  WriteChoice(u"SV");
  CDWKApp app;
  EXPECT_EQ(Chosen(app), u"SV");
  tCFolderRef folder;
  ASSERT_EQ(GetLanguageFolder(&folder), 0);
  EXPECT_EQ(folder.GetPath().ToNarrow(), UserFolder() + "Languages/SV/");
  CTextList list;
  ASSERT_EQ(app.ListLanguages(&list), 0);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetString(0), u"English");
  EXPECT_EQ(list.GetString(1), u"Svenska");
  // The value is the index that SwitchLanguage takes. It runs on across both places, the program's
  // folder first: EN is 0 and SV is 1.
  EXPECT_EQ(list.GetValue(1), 1);
}

TEST_F(DWKLanguages, TheListSkipsFoldersWithoutANameAndKeepsTheirPlaces) {
  AddLanguage("EN", u"English");
  AddLanguage("XX");
  CDWKApp app;
  Chosen(app);
  CTextList list;
  ASSERT_EQ(app.ListLanguages(&list), 0);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetString(0), u"English");
  EXPECT_EQ(app.ListLanguages(nullptr), kResultBadParameter);
}

TEST_F(DWKLanguages, ASwitchIsStoredAndTakesEffectAtTheNextStart) {
  AddLanguage("EN", u"English");
  AddLanguage("DE", u"Deutsch");
  {
    CDWKApp app;
    ASSERT_EQ(Chosen(app), u"EN");
    CTextList list;
    ASSERT_EQ(app.ListLanguages(&list), 0);
    // The index is looked up by name, so the test doesn't depend on the order in which the folders
    // are listed.
    int german = -1;
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetString(i) == u"Deutsch") german = list.GetValue(i);
    // A german still at -1 would turn into 0xFFFFFFFF in the cast below, an index that is refused.
    ASSERT_GE(german, 0);
    EXPECT_EQ(app.SwitchLanguage(static_cast<uint32_t>(german)), 0);
    // The strings in use stay until the next start.
    EXPECT_EQ(app.GetStringFileName(), u"Languages:EN:Strings.tsf");
    EXPECT_EQ(app.SwitchLanguage(0xFFFFFFFFu), static_cast<int>(0xB2D05ED1u));
    // With two languages the valid indices are 0 and 1, so 2 is the first one past the end. The
    // bytes read below show that refused calls leave the stored DE alone.
    EXPECT_EQ(app.SwitchLanguage(2), static_cast<int>(0xB2D05ED1u));
  }
  std::ifstream stored(ChoicePath(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(stored)), {});
  // The explicit length keeps the zero bytes; without it the string would end after "D".
  EXPECT_EQ(bytes, std::string("D\0E\0", 4));
  EXPECT_EQ(Chosen(), u"DE");
  {
    CDWKApp app;
    Chosen(app);
    EXPECT_EQ(app.SwitchLanguage(CDWKApp::kDetectLanguageIndex), 0);
  }
  scratch.SetVariable("LANG", "de_AT");
  EXPECT_EQ(Chosen(), u"DE");
  // No French folder exists, so EN is expected. Were the earlier DE choice still in force, this
  // start would give DE.
  scratch.SetVariable("LANG", "fr_FR");
  EXPECT_EQ(Chosen(), u"EN");
}

TEST_F(DWKLanguages, TheLanguageMenuListsTheLanguagesAndItsChoiceIsStored) {
  AddLanguage("EN", u"English");
  AddLanguage("DE", u"Deutsch");
  {
    CDWKApp app;
    ASSERT_EQ(Chosen(app), u"EN");
    CDWKMenuSources menus;
    CTextList list;
    EXPECT_EQ(menus.FillLanguageMenu(&list), 2);
    CTextList listed;
    ASSERT_EQ(app.ListLanguages(&listed), 0);
    ASSERT_EQ(list.GetCount(), listed.GetCount());
    int german = -1;
    // The menu must show the same rows as the app's own list, and its values must be usable as its
    // own SwitchLanguage argument.
    for (int i = 0; i < list.GetCount(); ++i) {
      EXPECT_EQ(list.GetString(i), listed.GetString(i));
      if (list.GetString(i) == u"Deutsch") german = list.GetValue(i);
    }
    ASSERT_GE(german, 0);
    EXPECT_EQ(menus.SwitchLanguage(german), 0);
  }
  EXPECT_EQ(Chosen(), u"DE");
}

TEST_F(DWKLanguages, TheLanguageCommandsStoreTheChoiceForTheNextStart) {
  AddLanguage("EN", u"English");
  AddLanguage("DE", u"Deutsch");
  {
    CDWKApp app;
    ASSERT_EQ(Chosen(app), u"EN");
    CDWKUIManager interface;
    constexpr uint32_t kSetLanguage = 0xB2DFA158u;
    CTextList list;
    ASSERT_EQ(app.ListLanguages(&list), 0);
    int german = -1;
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetString(i) == u"Deutsch") german = list.GetValue(i);
    ASSERT_GE(german, 0);
    // The set command carries the language's index as its integer parameter, while the detect
    // command further down needs none.
    EXPECT_EQ(interface.ExecuteCommand(kSetLanguage, CommandParameter::Integer(german), nullptr),
              0);
  }
  EXPECT_EQ(Chosen(), u"DE");
  {
    CDWKApp app;
    Chosen(app);
    CDWKUIManager interface;
    constexpr uint32_t kDetectLanguage = 0xB2DFA111u;
    EXPECT_EQ(interface.ExecuteCommand(kDetectLanguage, CommandParameter(), nullptr), 0);
  }
  std::ifstream stored(ChoicePath(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(stored)), {});
  // Detection is stored as two question marks in place of a code; the file is not deleted.
  EXPECT_EQ(bytes, std::string("?\0?\0", 4)) << "the system language decides again";
}

// The stored choice is replaced whole or not at all: a disk that refuses
// the new one keeps the old, and the switch says it was not stored.
TEST_F(DWKLanguages, ASwitchTheDiskRefusesKeepsTheStoredChoice) {
  AddLanguage("EN", u"English");
  AddLanguage("DE", u"Deutsch");
  WriteChoice(u"DE");
  {
    CDWKApp app;
    ASSERT_EQ(Chosen(app), u"DE");
    constexpr int kChoiceNotStored = static_cast<int>(0xB2D05ED2u);
    // The disk refuses writes only while this object lives. It comes after the start and ends with
    // the block, so the checks below run on a working disk.
    const CFullDisk full;
    EXPECT_EQ(app.SwitchLanguage(0), kChoiceNotStored);
    EXPECT_EQ(app.SwitchLanguage(CDWKApp::kDetectLanguageIndex), kChoiceNotStored);
  }
  EXPECT_EQ(FileContent(ChoicePath()), std::string("D\0E\0", 4));
  EXPECT_EQ(Chosen(), u"DE");
  // Counts regular files only, so a temporary file left by a refused write would make it 2.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(UserFolder()))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 1) << "nothing is left beside the choice";
}

TEST_F(DWKLanguages, WithoutTheStringFileNameTheStartEnds) {
  AddLanguage("EN");
  // Replaces the fixture's table with one that lacks entry 203.
  WriteStrings("Languages/ImmutableStrings.tsf", {{201, u"InterfaceLanguage.dat"}});
  CDWKApp app;
  // Loaded by hand because Chosen() expects InitLanguage to succeed.
  ASSERT_EQ(app.GetResources().GetStringTable().LoadFromFile(
                u"Resources:Languages:ImmutableStrings.tsf", 1),
            0);
  EXPECT_EQ(app.InitLanguage(), kResultBadParameter);
}

}  // namespace
