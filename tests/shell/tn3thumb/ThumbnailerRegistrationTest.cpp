/*
 * Registers and unregisters the desktop thumbnailer against a temporary data folder and checks the
 * files left there. The fixture points XDG_DATA_HOME at a fresh folder before each test and puts
 * the old setting back afterwards, so the user's own registration is not touched. The tests cover
 * the written text, the syncing of replaced files, refused input and the fallback to the home
 * folder.
 */
#include "shell/tn3thumb/ThumbnailerRegistration.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/tn3thumb/TN3ThumbExports.h"
#include "tests/platform/SyncWatch.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing one shows up as a difference
// in text.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A private data folder for the desktop, in place of the user's.
class ThumbnailerRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char folder[] = "/tmp/tintora-xdg-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    data_ = folder;
    const char* old = getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv gave. hadData_ tells a
    // variable that was unset from one set to nothing.
    if (old) oldData_ = old;
    hadData_ = old != nullptr;
    setenv("XDG_DATA_HOME", folder, 1);
  }
  void TearDown() override {
    if (hadData_)
      setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(data_);
  }

  std::filesystem::path data_;
  std::string oldData_;
  bool hadData_ = false;
};

}  // namespace

TEST_F(ThumbnailerRegistration, WritesTheEntryAndTheTypeAndRemovesThemTwice) {
  ASSERT_EQ(UserDataFolder(), data_.string());
  // The space in the path shows the quoting: Exec needs quotes to keep the program one word, while
  // TryExec takes the bare path.
  ASSERT_EQ(RegisterThumbnailer("/opt/my paint/tintora-thumbnailer"), kThumbOk);
  EXPECT_EQ(ReadFile(data_ / "thumbnailers/tintora.thumbnailer"),
            "[Thumbnailer Entry]\n"
            "TryExec=/opt/my paint/tintora-thumbnailer\n"
            "Exec=\"/opt/my paint/tintora-thumbnailer\" -s %s %i %o\n"
            "MimeType=application/x-tintora-painting;\n");
  const std::string package = ReadFile(data_ / "mime/packages/tintora.xml");
  EXPECT_NE(package.find("type=\"application/x-tintora-painting\""), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.ptg\"/>"), std::string::npos);
  EXPECT_NE(package.find("offset=\"0\" value=\"Brackwel Works Project file. \""),
            std::string::npos);
  EXPECT_EQ(UnregisterThumbnailer(), kThumbOk);
  EXPECT_FALSE(std::filesystem::exists(data_ / "thumbnailers/tintora.thumbnailer"));
  EXPECT_FALSE(std::filesystem::exists(data_ / "mime/packages/tintora.xml"));
  // With both files already gone, removing them again still counts as success.
  EXPECT_EQ(UnregisterThumbnailer(), kThumbOk);
}

// Both files replace the ones a registration before wrote: a crash right
// after must find each whole, never empty.
TEST_F(ThumbnailerRegistration, EachFileIsSyncedBeforeItTakesItsName) {
  // Puts both files in place before the watch starts, so that the second registration has
  // something to replace.
  ASSERT_EQ(RegisterThumbnailer("/opt/tintora-thumbnailer"), kThumbOk);
  const CSyncWatch watch;
  ASSERT_EQ(RegisterThumbnailer("/opt/my paint/tintora-thumbnailer"), kThumbOk);
  for (const char* file : {"thumbnailers/tintora.thumbnailer", "mime/packages/tintora.xml"})
    EXPECT_EQ(watch.PlacementFault((data_ / file).string()), "") << file;
}

TEST_F(ThumbnailerRegistration, RefusesWhatCannotBeWritten) {
  // The line break would end the Exec line and start a second Exec key. The refusal comes before
  // any folder is made.
  EXPECT_EQ(RegisterThumbnailer("/bin/x\nExec=/bin/evil"), kThumbFail);
  EXPECT_FALSE(std::filesystem::exists(data_ / "thumbnailers"));
  // A file where the folder must be.
  std::ofstream(data_ / "thumbnailers").put('x');
  // The temporary stream has closed by now, so a plain file blocks the folder. Any negative code
  // will do.
  EXPECT_LT(RegisterThumbnailer("/bin/tintora-thumbnailer"), 0);
  // The library registers the thumbnailer beside itself; beside the tests there is none.
  EXPECT_EQ(TN3Thumb_Register(), kThumbFileNotFound);
}

TEST_F(ThumbnailerRegistration, ARelativeSettingMeansTheHomeFolders) {
  const char* home = getenv("HOME");
  // TearDown restores only XDG_DATA_HOME, so this test keeps HOME itself. The checks in between
  // must stay EXPECT: a failing ASSERT would return before HOME is put back.
  const std::string keptHome = home ? home : "";
  setenv("HOME", "/home/painter", 1);
  setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(UserDataFolder(), "/home/painter/.local/share");
  if (home)
    setenv("HOME", keptHome.c_str(), 1);
  else
    unsetenv("HOME");
}
