/*
 * Checks where the folder getters point, with the home folder and the environment redirected into
 * a scratch folder. A getter fills a folder reference and answers 0 or an error code. The tests go
 * from the built-in defaults through environment variables to the user-dirs file, then to a folder
 * that cannot be made. A last test covers the creation of UUIDs.
 */
#include "framework/base/SpecialFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/base/Uuid.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/platform/ScratchFolder.h"

namespace {

using SpecialFolders = ScratchFolderTest;

// Runs one getter and gives its path as narrow text. The expected texts end in a slash, which the
// getters add where the setting has none.
std::string Folder(int (*get)(tCBasePath&)) {
  tCFolderRef folder;
  EXPECT_EQ(get(folder), 0);
  return folder.GetPath().ToNarrow();
}

TEST_F(SpecialFolders, FollowTheXdgConventions) {
  const std::string home = scratch.Path("home/");
  EXPECT_EQ(Folder(GetUserAppDataFolder), home + ".local/share/");
  EXPECT_EQ(Folder(GetDocumentsFolder), home + "Documents/");
  // Asking for the documents folder must not create it, unlike the pictures folder below.
  EXPECT_FALSE(std::filesystem::exists(home + "Documents"));
  // The pictures folder is made when missing.
  EXPECT_EQ(Folder(GetPicturesFolder), home + "Pictures/");
  EXPECT_TRUE(std::filesystem::is_directory(home + "Pictures"));

  scratch.SetVariable("XDG_DATA_HOME", scratch.Path("data"));
  EXPECT_EQ(Folder(GetUserAppDataFolder), scratch.Path("data/"));
  // A relative value is ignored, as the conventions say.
  scratch.SetVariable("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(Folder(GetUserAppDataFolder), home + ".local/share/");

  scratch.SetVariable("TMPDIR", scratch.Path("tmp"));
  EXPECT_EQ(Folder(GetTemporaryFolder), scratch.Path("tmp/"));
  scratch.SetVariable("TMPDIR", "");
  EXPECT_EQ(Folder(GetTemporaryFolder), "/tmp/");
}

TEST_F(SpecialFolders, UserDirsFileNamesDocumentsAndPictures) {
  // The file may quote its values and start them with $HOME. An escaped quote inside a value must
  // come back as a plain quote.
  scratch.WriteFile("home/.config/user-dirs.dirs",
                    "# written by xdg-user-dirs-update\n"
                    "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                    "XDG_PICTURES_DIR=\"" +
                        scratch.Path("art/with \\\"quote\\\"") +
                        "\"\n"
                        "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  const std::string home = scratch.Path("home/");
  EXPECT_EQ(Folder(GetDocumentsFolder), home + "Papers/");
  EXPECT_EQ(Folder(GetPicturesFolder), scratch.Path("art/with \"quote\"/"));

  // Values that are neither absolute nor below $HOME do not count.
  scratch.WriteFile("home/.config/user-dirs.dirs",
                    "XDG_DOCUMENTS_DIR=\"Papers\"\nXDG_PICTURES_DIR=\"$HOMEWORK\"\n");
  EXPECT_EQ(Folder(GetDocumentsFolder), home + "Documents/");
  // $HOMEWORK begins with the letters of $HOME but has no slash after them, so it is not taken as
  // a path below the home folder.
  EXPECT_EQ(Folder(GetPicturesFolder), home + "Pictures/");
}

TEST_F(SpecialFolders, APicturesFolderThatCannotBeMadeFails) {
  // A plain file already bears the folder's name, so no directory can be made there.
  scratch.WriteFile("home/Pictures", "a file in the way");
  tCFolderRef folder(u"/kept/");
  EXPECT_EQ(GetPicturesFolder(folder), kResultCreateFailed);
  // On failure the caller's reference keeps its former path.
  EXPECT_EQ(folder.GetPath(), u"/kept/");
}

TEST(Uuid, IsFreshEveryTime) {
  uint8_t first[kUuidSize] = {};
  uint8_t second[kUuidSize] = {};
  ASSERT_EQ(CreateUuid(first), 0);
  ASSERT_EQ(CreateUuid(second), 0);
  EXPECT_NE(std::string(first, first + kUuidSize), std::string(second, second + kUuidSize));
  // The buffers start zeroed, so this shows that the call really fills them.
  EXPECT_NE(std::string(first, first + kUuidSize), std::string(kUuidSize, '\0'));
}

}  // namespace
