/*
 * Checks how UTF-16 paths reach the file system and the desktop through the platform calls. The
 * tests work inside a scratch folder, build names as narrow strings and convert them with Wide.
 * Those for OpenInDesktop put a recording script on PATH or start one by its path, then read the
 * ".args" file it leaves beside itself to see which arguments arrived; an absent file shows that
 * nothing was started.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/FileOperations.h"
#include "platform/TextCodec.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"

namespace {

// The standard library takes the narrow path and the platform calls take this form, so a test can
// check one against the other.
std::u16string Wide(const std::string& utf8) { return platform::NarrowToUtf16(utf8); }

using FileSystem = ScratchFolderTest;

TEST_F(FileSystem, ExistenceTellsFilesFromFolders) {
  const std::string file = scratch.WriteFile("a.txt", "x");
  // ScratchFolder makes "home" in its constructor, so this folder exists without being made here.
  const std::string folder = scratch.Path("home");
  const std::string missing = scratch.Path("missing");
  EXPECT_TRUE(platform::PathExists(Wide(file)));
  EXPECT_FALSE(platform::FolderExists(Wide(file)));
  EXPECT_TRUE(platform::PathExists(Wide(folder)));
  EXPECT_TRUE(platform::FolderExists(Wide(folder)));
  EXPECT_FALSE(platform::PathExists(Wide(missing)));
  EXPECT_FALSE(platform::FolderExists(Wide(missing)));
  EXPECT_FALSE(platform::PathExists(u""));
  EXPECT_FALSE(platform::FolderExists(u""));
}

TEST_F(FileSystem, FoldersAreMadeUnderTheirExactUtf8Name) {
  // Beyond Latin-1, and one character outside the BMP (a surrogate pair).
  const std::string name = "Pinsel \xC3\x96l \xE2\x80\x93 \xF0\x9F\x96\x8C";
  const std::string path = scratch.Path(name);
  ASSERT_TRUE(platform::MakeFolder(Wide(path)));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // A trailing separator must not hide an existing folder.
  EXPECT_TRUE(platform::FolderExists(Wide(path + "/")));
  EXPECT_TRUE(platform::MakeFolder(Wide(path))) << "an existing folder counts as made";
}

TEST_F(FileSystem, MakeFolderRefusesWhatItCannotMakeExactly) {
  const std::string file = scratch.WriteFile("taken");
  // The system's reason is kept for the write the folder was made for.
  EXPECT_FALSE(platform::MakeFolder(Wide(file)));
  // The name is taken by a file, so making the folder fails, while a folder already there would
  // count as success.
  EXPECT_EQ(platform::LastWriteFailure(), u"File exists");
  // Only the last part of a path is made: "no" does not exist, so "no/parent" fails instead of
  // creating both.
  EXPECT_FALSE(platform::MakeFolder(Wide(scratch.Path("no/parent"))));
  EXPECT_EQ(platform::LastWriteFailure(), u"No such file or directory");
  EXPECT_FALSE(platform::MakeFolder(u""));
  // An unpaired surrogate has no UTF-8 form: nothing of a similar name is made.
  const std::u16string broken = Wide(scratch.Path("broken")) + u'\xD800';
  EXPECT_FALSE(platform::MakeFolder(broken));
  EXPECT_FALSE(platform::PathExists(broken));
  // These are the two names a lenient conversion would produce: the surrogate dropped, or replaced
  // by U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("broken")));
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("broken\xEF\xBF\xBD")));
}

TEST_F(FileSystem, ProgramFolderIsTintoraHomeWithItsSeparator) {
  scratch.SetVariable("TINTORA_HOME", scratch.Path("install"));
  // The separator is added when the variable lacks it and, as the next case shows, not doubled
  // when it is there.
  EXPECT_EQ(platform::ProgramFolder(), Wide(scratch.Path("install/")));
  scratch.SetVariable("TINTORA_HOME", scratch.Path("install/"));
  EXPECT_EQ(platform::ProgramFolder(), Wide(scratch.Path("install/")));
  // A Latin-1 folder name keeps the form that leads back to its bytes.
  scratch.SetVariable("TINTORA_HOME", scratch.Path("caf\xE9"));
  // Byte E9 is not valid UTF-8 here, so it is carried as the lone surrogate 0xDC00 + 0xE9 =
  // 0xDCE9, which can be turned back into the same byte.
  EXPECT_EQ(platform::ProgramFolder(), Wide(scratch.Path()) + u"caf\xDCE9/");
}

TEST_F(FileSystem, ProgramFolderFallsBackToTheExecutablesFolder) {
  // An empty variable counts as not set.
  scratch.SetVariable("TINTORA_HOME", "");
  const std::u16string folder = platform::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), u'/');
  EXPECT_EQ(folder.back(), u'/');
  // platform_tests is the running test program, so finding it proves that the folder is the
  // executable's own.
  EXPECT_TRUE(std::filesystem::exists(platform::Utf16ToNarrow(folder) + "platform_tests"));
}

// A stand-in for xdg-open, first on PATH, that writes its arguments one a
// line and exits with the given code.
class DesktopOpen : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // PATH is replaced, not extended, so an xdg-open installed on the machine cannot be found and
    // opened by a test. The script still runs, because it names /bin/sh by its full path.
    scratch.SetVariable("PATH", scratch.Path("bin"));
  }
  void InstallXdgOpen(int exitCode) { MakeScript("bin/xdg-open", exitCode); }
  std::string MakeScript(const std::string& below, int exitCode) {
    // printf repeats its format for each argument, giving one line apiece, and $0 is the script's
    // path, so "bin/xdg-open" writes "bin/xdg-open.args".
    const std::string path =
        scratch.WriteFile(below, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit " +
                                     std::to_string(exitCode) + "\n");
    // A stream creates the file without execute permission, and without that the script could not
    // be started.
    chmod(path.c_str(), 0755);
    return path;
  }
  std::string ArgumentsOf(const std::string& script) { return FileContent(script + ".args"); }
  // A program started with parameters is not waited for.
  bool AwaitArguments(const std::string& script) {
    // Waits at most 500 times 10 ms, about five seconds, before giving up.
    for (int i = 0; i < 500 && !std::filesystem::exists(script + ".args"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The shell creates the file when it opens the redirection, before printf has written to it,
    // so existence alone does not mean the content is complete.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it finish writing
    return std::filesystem::exists(script + ".args");
  }
};

TEST_F(DesktopOpen, PassesThePathAsOneArgumentWithoutAShell) {
  InstallXdgOpen(0);
  const std::string document = scratch.WriteFile("it's a \"doc\" $(touch pwned); ls.txt");
  EXPECT_EQ(platform::OpenInDesktop(Wide(document), u""), platform::OpenOutcome::kStarted);
  // No waiting is needed: without parameters the call returns after xdg-open has ended, since its
  // outcome depends on the exit code.
  EXPECT_EQ(ArgumentsOf(scratch.Path("bin/xdg-open")), document + "\n");
  // A shell would have run the touch in the name; the file is looked for in the scratch folder and
  // in the working directory.
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("pwned")));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// The document exists, so kNotFound for exit code 2 comes from xdg-open's answer and not from a
// look at the disk. Codes 1, 3 and 4 share one outcome.
TEST_F(DesktopOpen, ReportsWhatXdgOpenAnswers) {
  const std::string document = scratch.WriteFile("doc.txt");
  const struct {
    int exitCode;
    platform::OpenOutcome outcome;
  } cases[] = {
      {0, platform::OpenOutcome::kStarted},  {1, platform::OpenOutcome::kRefused},
      {2, platform::OpenOutcome::kNotFound}, {3, platform::OpenOutcome::kRefused},
      {4, platform::OpenOutcome::kRefused},
  };
  for (const auto& c : cases) {
    InstallXdgOpen(c.exitCode);
    EXPECT_EQ(platform::OpenInDesktop(Wide(document), u""), c.outcome) << "exit " << c.exitCode;
  }
}

// No script is installed, so the PATH set by the fixture leads to no xdg-open at all.
TEST_F(DesktopOpen, MissingXdgOpenIsARefusal) {
  const std::string document = scratch.WriteFile("doc.txt");
  EXPECT_EQ(platform::OpenInDesktop(Wide(document), u""), platform::OpenOutcome::kRefused);
}

TEST_F(DesktopOpen, AMissingDocumentIsNotHandedOn) {
  InstallXdgOpen(0);
  EXPECT_EQ(platform::OpenInDesktop(Wide(scratch.Path("missing.txt")), u""),
            platform::OpenOutcome::kNotFound);
  // The script would have answered 0, so the missing file is noticed before xdg-open is started.
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("bin/xdg-open.args")));
}

TEST_F(DesktopOpen, AnAddressIsHandedOnAsItIs) {
  InstallXdgOpen(0);
  // The address names no file, yet it is not reported as missing, and its space is neither encoded
  // nor used to split it.
  EXPECT_EQ(platform::OpenInDesktop(u"https://example.invalid/a b?c=d", u""),
            platform::OpenOutcome::kStarted);
  EXPECT_EQ(ArgumentsOf(scratch.Path("bin/xdg-open")), "https://example.invalid/a b?c=d\n");
}

TEST_F(DesktopOpen, RunsAProgramWithItsParametersSplitIntoWords) {
  // The space in the program's own path must not split it; only the parameters are split, with
  // quotes grouping words and then being removed.
  const std::string program = MakeScript("tool/run me", 0);
  ASSERT_EQ(platform::OpenInDesktop(Wide(program), u"-a \"b c\" 'd'"),
            platform::OpenOutcome::kStarted);
  ASSERT_TRUE(AwaitArguments(program));
  EXPECT_EQ(ArgumentsOf(program), "-a\nb c\nd\n");
}

TEST_F(DesktopOpen, ParametersKeepTheBytesOfNamesThatAreNotUtf8) {
  const std::string program = MakeScript("tool/run", 0);
  // 0xD800 stands for no byte, so the call is refused before the program starts, while 0xDCE9
  // below stands for byte E9 and is passed on as that byte.
  EXPECT_EQ(platform::OpenInDesktop(Wide(program), u"a\xD800"), platform::OpenOutcome::kRefused);
  EXPECT_FALSE(std::filesystem::exists(program + ".args"));
  ASSERT_EQ(platform::OpenInDesktop(Wide(program), u"'caf\xDCE9.ptg'"),
            platform::OpenOutcome::kStarted);
  ASSERT_TRUE(AwaitArguments(program));
  EXPECT_EQ(ArgumentsOf(program), "caf\xE9.ptg\n");
}

TEST_F(DesktopOpen, ParametersNeverRunCommands) {
  const std::string program = MakeScript("tool/run", 0);
  // A command substitution or a separator makes the whole call fail; it is not passed on as plain
  // text, and the program is not started with the remaining words.
  EXPECT_EQ(platform::OpenInDesktop(Wide(program), u"$(touch pwned)"),
            platform::OpenOutcome::kRefused);
  EXPECT_EQ(platform::OpenInDesktop(Wide(program), u"a; touch pwned"),
            platform::OpenOutcome::kRefused);
  EXPECT_FALSE(std::filesystem::exists(program + ".args"));
}

TEST_F(DesktopOpen, AnExecutableThatIsNoProgramIsReported) {
  // The file may be executed but holds neither a script line nor a binary format. The failed start
  // must still be reported, although a program that does start is not waited for.
  const std::string program = scratch.WriteFile("tool/garbage", std::string("\x01\x02\x03\x04", 4));
  chmod(program.c_str(), 0755);
  EXPECT_EQ(platform::OpenInDesktop(Wide(program), u"-x"), platform::OpenOutcome::kNotAProgram);
}

}  // namespace
