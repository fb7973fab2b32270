/*
 * Exercises the path of a download from the server's file list to a file on disk. A list is parsed
 * into entries that are compared with the installed ones, and its headline texts go to the
 * backbone target. The later tests cover the reduction of announced names to a bare file name, the
 * choice of the download folder and the writing itself. The fixture works under a scratch home
 * folder and shares one transfer manager between the calls of a test, so entries from earlier
 * reads are still there.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/CmdTarget.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "tests/platform/ScratchFolder.h"
#include "update/Downloads.h"
#include "update/TNUTransferManager.h"
#include "update/UpdateMessages.h"

namespace {

// The backbone as the file list reaches it: the texts it was sent.
class ListBackbone : public tCCmdTarget {
 public:
  // The payload is a pointer to the sender's array of strings, so the texts are copied out during
  // the call. Other codes are ignored.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code != kMessageFileList) return 0;
    const auto* list = PointerOf<tCArray<tCString>>(payload);
    for (int i = 0; i < list->GetCount(); ++i) texts.push_back((*list)[i].ToNarrow());
    return 0;
  }
  std::vector<std::string> texts;
};

tCString Wide(const std::string& text) {
  tCString wide;
  wide.AssignNarrow(text.c_str());
  return wide;
}

// Little-endian UTF-16 with its byte-order mark. The high byte is a fixed zero, so the text must
// be plain ASCII, as kList is.
std::string Utf16(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char c : text) bytes += std::string{c, '\0'};
  return bytes;
}

class DownloadsTest : public ScratchFolderTest {
 protected:
  // The backbone must be registered before a list is read, or its texts would not reach the
  // recorder. The destructor body takes it away again before the member it points to is destroyed.
  DownloadsTest() { tCCmdTarget::SetBackboneTarget(&backbone); }
  ~DownloadsTest() override { tCCmdTarget::SetBackboneTarget(nullptr); }

  // Reads into the fixture's shared manager, so a second call adds to what the first one listed.
  // Empty input skips the write and leaves the file empty.
  int Read(const std::string& bytes) {
    tCMemFile file;
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<int>(bytes.size()));
    return manager.ReadFileList(file);
  }
  std::string Folder() const { return scratch.Path("home/.cache/tintora/downloads"); }

  ListBackbone backbone;
  CTNUTransferManager manager;
};

// A "*" line carries the version text and a "+" line a news text. In the other lines the folder
// stands before "|", then two digits of kind and two of version, and the source after "%": "0112"
// is kind 1, version 12. The blanks around the parts of the Papers line and the mixed line ends
// are there to be trimmed.
constexpr char kList[] =
    "*2.5 beta\n+Fixes\r\n  +More fixes\n\n"
    "Brushes|0112%Brushes.dat\n Papers | 0203 % Papers.dat\n|0305%Root.dat\n"
    "Tools|0499%Tools/TintoraUpdater.exe\n";

// The same list is read as narrow text and as UTF-16 and must give the same result. Brushes is
// installed at version 12 and listed at 12, so it needs no download. Papers is installed at 1 and
// listed at 3, and kind 3 is not installed, so both need one.
TEST_F(DownloadsTest, AFileListIsComparedWithTheInstalledFiles) {
  for (const std::string& bytes : {std::string(kList), Utf16(kList)}) {
    // A new manager for each encoding, because listed entries add up over reads.
    CTNUTransferManager fresh;
    CFileData brushes;
    brushes.kind = 1;
    brushes.version = 12;
    fresh.AddInstalledEntry(brushes);
    CFileData papers;
    papers.kind = 2;
    papers.version = 1;
    fresh.AddInstalledEntry(papers);
    // The recorder outlives both passes, so the texts of the first would be counted in the second.
    backbone.texts.clear();
    tCMemFile file;
    file.Write(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(fresh.ReadFileList(file), kResultSuccess);
    EXPECT_EQ(backbone.texts, (std::vector<std::string>{"2.5 beta", "Fixes", "More fixes"}));
    EXPECT_EQ(fresh.GetState(), CTNUTransferManager::kFinished);
    const struct {
      const char* path;
      int kind;
      int version;
      const char* source;
      int needsDownload;
    } expected[] = {{"Brushes", 1, 12, "Brushes.dat", 0},
                    {"Papers", 2, 3, "Papers.dat", 1},
                    {"", 3, 5, "Root.dat", 1}};
    const std::vector<CFileData>& listed = fresh.GetListedEntries();
    // Stops here on a wrong count, since the loop below indexes the expected table by the listed
    // entries. The list has four file lines but three entries: the updater's is kept apart.
    ASSERT_EQ(listed.size(), std::size(expected));
    for (size_t i = 0; i < listed.size(); ++i) {
      EXPECT_EQ(listed[i].path.ToNarrow(), expected[i].path) << i;
      EXPECT_EQ(listed[i].kind, expected[i].kind) << i;
      EXPECT_EQ(listed[i].version, expected[i].version) << i;
      EXPECT_EQ(listed[i].source.ToNarrow(), expected[i].source) << i;
      EXPECT_EQ(listed[i].needsDownload, expected[i].needsDownload) << i;
    }
    EXPECT_EQ(fresh.GetUpdaterEntry().source.ToNarrow(), "Tools/TintoraUpdater.exe");
  }
}

TEST_F(DownloadsTest, EntriesWithoutTheirMarksAndAListReadTwice) {
  // Without "%" the source stays empty, while "0104" is still read as kind 1. Without "|" the text
  // before "%" is the path, and kind and version are 0.
  ASSERT_EQ(Read("NoSource|0104\nNoBar%x.dat\n"), kResultSuccess);
  ASSERT_EQ(manager.GetListedEntries().size(), 2u);
  EXPECT_TRUE(manager.GetListedEntries()[0].source.IsEmpty());
  EXPECT_EQ(manager.GetListedEntries()[0].kind, 1);
  EXPECT_EQ(manager.GetListedEntries()[1].path.ToNarrow(), "NoBar");
  EXPECT_EQ(manager.GetListedEntries()[1].kind, 0);
  EXPECT_EQ(manager.GetListedEntries()[1].version, 0);
  // Reading the same list again neither replaces nor merges the entries: two and two make four.
  ASSERT_EQ(Read("NoSource|0104\nNoBar%x.dat\n"), kResultSuccess);
  EXPECT_EQ(manager.GetListedEntries().size(), 4u);
}

TEST_F(DownloadsTest, AListOverItsLimitIsRefusedWhole) {
  // One byte past the limit. The refusal comes before any entry is listed or any text is sent.
  EXPECT_EQ(Read(std::string(kLargestFileList + 1, 'a')), kResultReadWriteFailed);
  EXPECT_TRUE(manager.GetListedEntries().empty());
  EXPECT_TRUE(backbone.texts.empty());
}

TEST_F(DownloadsTest, AServersFileNameKeepsOnlyItsLastPlainComponent) {
  const struct {
    const char* announced;
    int result;
    const char* name;
  } cases[] = {
      {"Brushes.dat", 0, "Brushes.dat"}, {"../../bin/x", 0, "x"},   {"..\\x", 0, "x"},
      {"C:\\Windows\\evil.exe", 0, "evil.exe"}, {"", 6, ""},        {"..", 6, ""},
      {"a/..", 6, ""},                    {"a\\.", 6, ""},          {"dir/", 6, ""},
      {"x\ny", 6, ""},                    {"tab\tname", 6, ""},
  };
  // Both "/" and "\" separate components, so "..\x" gives "x". A last component that is empty, "."
  // or "..", or a name with a control character, is refused. The name starts as "left over" to
  // show that a refusal clears it.
  for (const auto& one : cases) {
    tCString name = u"left over";
    EXPECT_EQ(SafeDownloadName(Wide(one.announced), name), one.result) << one.announced;
    EXPECT_EQ(name.ToNarrow(), one.name) << one.announced;
  }
  // Written as given, a path is refused and nothing lands anywhere.
  const char data[] = "payload";
  for (const char* path : {"../../bin/x", "..\\x", "", "sub/x"})
    EXPECT_EQ(WriteDownload(Wide(path), data, sizeof data, nullptr), kResultBadParameter) << path;
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("home/.cache/bin/x")));
  // A refused name does not even bring the download folder into being.
  EXPECT_FALSE(std::filesystem::exists(Folder()));
  // The stated size is far beyond the eight bytes of the array, so the size has to be checked
  // before the data is read.
  EXPECT_EQ(WriteDownload(u"big.bin", data, static_cast<size_t>(kLargestDownload) + 1, nullptr),
            kResultBufferOverrun);
}

TEST_F(DownloadsTest, AnnouncedDownloadsAreSavedOnlyInTheDownloadFolder) {
  tCString target = u"unset";
  // With no file name announced there is nothing to decide: the call succeeds and leaves the
  // target alone.
  EXPECT_EQ(manager.AskSaveLocation(target), kResultSuccess);
  EXPECT_EQ(target.ToNarrow(), "unset");
  manager.SetDownloadFileName(u"../../.bashrc");
  EXPECT_EQ(manager.AskSaveLocation(target), kResultSuccess);
  EXPECT_EQ(target.ToNarrow(), Folder() + "/.bashrc");
  // A cache variable that is not an absolute path counts as unset.
  scratch.SetVariable("XDG_CACHE_HOME", "relative/cache");
  EXPECT_EQ(manager.AskSaveLocation(target), kResultSuccess);
  EXPECT_EQ(target.ToNarrow(), Folder() + "/.bashrc");
  manager.SetDownloadFileName(u"..");
  // Set back from the path of the calls above, so that an untouched target can be told from a
  // rewritten one.
  target = u"unset";
  EXPECT_EQ(manager.AskSaveLocation(target), kResultBadParameter);
  EXPECT_EQ(target.ToNarrow(), "unset");
}

TEST_F(DownloadsTest, TheUpdaterLandsInTheDownloadFolderUnderAFreeNameAndPrivate) {
  tCMemFile program;
  program.Write("MZ updater", 10);
  // Without a current entry nothing is written.
  EXPECT_EQ(manager.SaveUpdater(program), kResultBadParameter);
  EXPECT_FALSE(std::filesystem::exists(Folder()));

  std::filesystem::create_directories(Folder());
  // With the numbers 1 and 2 taken, the updater must go to 3, and the old files are not
  // overwritten.
  scratch.WriteFile("home/.cache/tintora/downloads/TintoraUpdater1.exe", "old");
  scratch.WriteFile("home/.cache/tintora/downloads/TintoraUpdater2.exe", "old");
  CFileData entry;
  manager.SetCurrentEntry(&entry);
  ASSERT_EQ(manager.SaveUpdater(program), kResultSuccess);
  const std::string written = Folder() + "/TintoraUpdater3.exe";
  EXPECT_EQ(manager.GetCurrentEntry()->localPath.ToNarrow(), written);
  struct stat status {};
  ASSERT_EQ(stat(written.c_str(), &status), 0);
  // The mask takes in the set-user, set-group and sticky bits as well, so the mode must be exactly
  // read and write for the owner, with no right to execute.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(std::filesystem::file_size(written), 10u);
  // Only the three updaters: no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()),
                          std::filesystem::directory_iterator()),
            3);
}

TEST_F(DownloadsTest, ADownloadFolderThatIsALinkElsewhereIsNotWrittenThrough) {
  std::filesystem::create_directories(scratch.Path("elsewhere"));
  // The parent must exist as a real folder first, because creating the link does not create it.
  // Only the last component, the download folder itself, is then a link.
  std::filesystem::create_directories(scratch.Path("home/.cache/tintora"));
  std::filesystem::create_directory_symlink(scratch.Path("elsewhere"), Folder());
  const char data[] = "payload";
  // The name is a plain one, so the refusal comes from the folder, which is why the result differs
  // from that of a bad name.
  EXPECT_EQ(WriteDownload(u"x.bin", data, sizeof data, nullptr), kResultReadWriteFailed);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.Path("elsewhere")));
}

}  // namespace
