/*
 * Checks how a content kind's code leads to three folders: the user's own, the built-in one under
 * the program folder, and the one a dialog starts in. The fixture loads folder names into a string
 * table and installs it globally, because the lookups are given only a kind and take the names
 * from there. The tests compare the returned paths and then look at the disk, since which folders
 * a lookup creates matters as much as the path it gives. TearDown clears the global pointer before
 * the table is destroyed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "content/library/ContentFolders.h"
#include "framework/base/AppResources.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/StringFileWriter.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/ScratchFolder.h"

namespace {

using Names = std::vector<std::pair<int, std::u16string>>;

// The keys are string table ids. A colon in a name parts nested folders: entry 286 comes out as
// Filters/Plug-ins/ in the expected paths.
const Names kFolderNames = {
    {200, u"Tintora 3"},
    {220, u"Pickers"},
    {221, u"Canvases"},
    {223, u"Grains"},
    {224, u"References"},
    {225, u"Paintings"},
    {226, u"Sizes"},
    {227, u"Swatches"},
    {228, u"Keys"},
    {230, u"Resources"},
    {231, u"Stencils"},
    {233, u"Stickers"},
    {286, u"Filters:Plug-ins"},
    {288, u"Packages"},
    {293, u"Scripts"},
};

class ContentFoldersTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    Load(kFolderNames);
    SetAppResources(&resources);
  }
  void TearDown() override { SetAppResources(nullptr); }

  void Load(const Names& names) {
    tCMemFile file;
    tCStringFileWriter writer(&file);
    for (const auto& [id, text] : names) ASSERT_EQ(writer.WriteEntry(id, u"", text.c_str()), 0);
    ASSERT_EQ(file.SetPosition(0), 0);
    ASSERT_EQ(resources.GetStringTable().Load(&file, 1), 0);
  }
  std::string App(const std::string& below = "") const {
    return scratch.Path("home/.local/share/Brackwel Works/Tintora 3/" + below);
  }
  static std::string PathOf(const tCFolderRef& folder) {
    std::string out;
    const tCString path = folder.GetPath();
    for (const char16_t unit : path.View()) out += static_cast<char>(unit);
    return out;
  }

  tCAppResources resources;
};

TEST_F(ContentFoldersTest, EachKindHasTheFoldersOfItsRow) {
  // Documents and Pictures get names other than the usual ones, so a path with Docs or Pics in it
  // shows that this file was read.
  scratch.WriteFile("home/.config/user-dirs.dirs",
                    "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_PICTURES_DIR=\"$HOME/Pics\"\n");
  const std::string home = scratch.Path("home/");
  const std::string program = scratch.ProgramFolder();
  struct SCase {
    uint32_t kind;
    std::string user;     // empty: none (6)
    std::string builtIn;  // empty: none (6)
    std::string start;
  };
  // The start column does not follow from the other two: 0xFF004111 has a user folder yet starts
  // in Docs, and 0xFF004109 has neither folder yet starts in Stencils. The scripts of 0xFF004119
  // lie under Paintings for the user but directly under the program when built in.
  const SCase cases[] = {
      {0xFF004101u, home + "Docs/Paintings/", home + "Docs/Paintings/", home + "Docs/Paintings/"},
      {0xFF004102u, App("References/"), program + "References/", program + "References/"},
      {0xFF004103u, App("Canvases/"), program + "Canvases/", home + "Docs/"},
      {0xFF004106u, App("Swatches/"), program + "Swatches/", App("Swatches/")},
      {0xFF004109u, "", "", App("Stencils/")},
      {0xFF00410Bu, App("Sizes/"), program + "Sizes/", App("Sizes/")},
      {0xFF00410Cu, home + "Pics/", home + "Pics/", home + "Pics/"},
      {0xFF00410Fu, "", "", home + "Docs/"},
      {0xFF004110u, App("Filters/Plug-ins/"), program + "Filters/Plug-ins/",
       App("Filters/Plug-ins/")},
      {0xFF004111u, App("Resources/"), "", home + "Docs/"},
      {0xFF004112u, "", "", home + "Pics/"},
      {0xFF004119u, home + "Docs/Paintings/Scripts/", program + "Scripts/",
       home + "Docs/Paintings/Scripts/"},
      {0xFF004200u, "", "", home + "Docs/"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.kind);
    tCFolderRef user, builtIn, start;
    EXPECT_EQ(GetUserContentFolder(c.kind, &user, 0), c.user.empty() ? kResultBadParameter : 0);
    if (!c.user.empty()) { EXPECT_EQ(PathOf(user), c.user); }
    EXPECT_EQ(GetBuiltInContentFolder(c.kind, &builtIn, 0),
              c.builtIn.empty() ? kResultBadParameter : 0);
    if (!c.builtIn.empty()) { EXPECT_EQ(PathOf(builtIn), c.builtIn); }
    EXPECT_EQ(GetDefaultFolderForKind(c.kind, &start), 0);
    EXPECT_EQ(PathOf(start), c.start);
  }
  EXPECT_TRUE(std::filesystem::is_directory(App())) << "every user folder makes the data folder";
  // The only row that names Stencils fails both earlier lookups, so it was GetDefaultFolderForKind
  // that made this folder. For References, whose start lies in the program folder, it makes
  // nothing.
  EXPECT_TRUE(std::filesystem::is_directory(App("Stencils/")));
  EXPECT_FALSE(std::filesystem::exists(program + "References"))
      << "a built-in folder is never made";
}

TEST_F(ContentFoldersTest, AUserFolderIsMadeOnlyWhenAsked) {
  tCFolderRef folder;
  ASSERT_EQ(GetUserContentFolder(0xFF004105u, &folder, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(App("Stickers")));
  ASSERT_EQ(GetUserContentFolder(0xFF004105u, &folder, 1), 0);
  EXPECT_TRUE(std::filesystem::is_directory(App("Stickers")));
}

TEST_F(ContentFoldersTest, AReadOnlyBuiltInRootIsNeverWritten) {
  const std::string program = scratch.ProgramFolder();
  ASSERT_EQ(chmod(program.c_str(), 0555), 0);
  tCFolderRef folder;
  // Even with 1 as the last argument, the built-in lookup only names the folder, so a program
  // folder without write permission is no failure.
  EXPECT_EQ(GetBuiltInContentFolder(0xFF004103u, &folder, 1), 0);
  EXPECT_EQ(PathOf(folder), program + "Canvases/");
  EXPECT_FALSE(std::filesystem::exists(program + "Canvases"));
  EXPECT_EQ(GetDefaultFolderForKind(0xFF004102u, &folder), 0);
  EXPECT_FALSE(std::filesystem::exists(program + "References"));
  // Gives write permission back so that the folder can be cleared later. The checks above are
  // EXPECTs, so a failed one still gets here.
  chmod(program.c_str(), 0755);
}

TEST_F(ContentFoldersTest, AnUnsetFolderNameNeverBecomesAFolder) {
  resources.GetStringTable().Clear();
  // Entry 221 now holds an unset marker and the other names are gone, so one lookup meets the
  // marker and the next a missing entry; both must end in the same result.
  Load({{221, u"%%unset"}});
  tCFolderRef folder;
  EXPECT_EQ(GetUserContentFolder(0xFF004103u, &folder, 1), kResultResourceNotFound);
  EXPECT_EQ(GetUserContentFolder(0xFF004104u, &folder, 1), kResultResourceNotFound)
      << "a name missing from the strings";
  EXPECT_EQ(GetBuiltInContentFolder(0xFF004103u, &folder, 0), kResultResourceNotFound);
  // The product folder falls back to its one name, never "%%...".
  for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.Path()))
    EXPECT_EQ(entry.path().filename().string().find("%%"), std::string::npos) << entry.path();
  EXPECT_TRUE(std::filesystem::is_directory(App()));
}

TEST_F(ContentFoldersTest, ShowingAFolderMakesItAndReportsAKindWithoutOne) {
  platform::headless::HeadlessPlatform headless;
  // The desktop's opener is a stand-in that notes what it was given.
  scratch.SetVariable("PATH", scratch.Path("bin"));
  // The script writes its first argument, without a newline, to its own path plus .args, so
  // bin/xdg-open leaves bin/xdg-open.args. PATH holds only this folder, so a lookup by name cannot
  // find the desktop's real opener.
  const std::string opener =
      scratch.WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.args\"\n");
  ASSERT_EQ(chmod(opener.c_str(), 0755), 0);

  EXPECT_EQ(ShowContentFolder(0xFF004108u), 0);
  EXPECT_TRUE(std::filesystem::is_directory(App("Stencils")));
  // This is read straight after the call, so the opener must have finished by the time
  // ShowContentFolder returns.
  std::ifstream args(scratch.Path("bin/xdg-open.args"));
  const std::string opened((std::istreambuf_iterator<char>(args)),
                           std::istreambuf_iterator<char>());
  EXPECT_EQ(opened, App("Stencils/"));
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());

  // This kind has no user folder: the call still returns 0, and the user learns of it from a
  // single message box.
  EXPECT_EQ(ShowContentFolder(0xFF00410Fu), 0);
  EXPECT_EQ(headless.GetMessageBoxes().GetAsked().size(), 1u);
}

TEST_F(ContentFoldersTest, NullPathsAreRefused) {
  EXPECT_EQ(GetApplicationDataFolder(nullptr), kResultBadParameter);
  // 0xFF004103 has folders of its own, so the refusals here come from the null pointer and not
  // from the kind.
  EXPECT_EQ(GetUserContentFolder(0xFF004103u, nullptr, 1), kResultBadParameter);
  EXPECT_EQ(GetBuiltInContentFolder(0xFF004103u, nullptr, 0), kResultBadParameter);
  EXPECT_EQ(GetDefaultFolderForKind(0xFF004103u, nullptr), kResultBadParameter);
}

}  // namespace
