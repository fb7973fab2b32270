/*
 * Runs copying, moving, deleting, folder handling and listing against real files in a scratch
 * folder, then checks both the result code and what is left on disk. The second check matters
 * because a refused operation must leave source and target as they were. Symbolic links get
 * special care: listing follows them to their targets, deleting must not. The last test takes
 * names that are not UTF-8 through listing, opening, saving and renaming.
 */
#include "framework/base/FileSystemOps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderListing.h"
#include "framework/base/FolderRef.h"
#include "framework/base/RelativeFiles.h"
#include "framework/base/Result.h"
#include "tests/framework/base/StreamTestKinds.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// The names in a folder, to see that nothing (no temporary copy) is left.
std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The lists hold plain pointers to references that the listing allocated, so the caller deletes
// them. Emptying the list afterwards leaves no dangling pointers and lets it be filled again.
template <class T>
void DeleteAll(tCArray<T*>& list) {
  for (int i = 0; i < list.GetCount(); ++i) delete list[i];
  list.RemoveAll();
}

using FileSystemOps = ScratchFolderTest;

TEST_F(FileSystemOps, CopyReplacesOnlyWhenAllowed) {
  const std::string source = scratch.WriteFile("files/source.txt", "new");
  const std::string target = scratch.WriteFile("files/target.txt", "old");
  // With 1 as the last argument an existing target is refused; with 0 it is replaced.
  EXPECT_EQ(CopyFilePath(WidePath(source), WidePath(target), 1), kResultFileExists);
  EXPECT_EQ(FileContent(target), "old");
  EXPECT_EQ(CopyFilePath(WidePath(source), WidePath(target), 0), 0);
  EXPECT_EQ(FileContent(target), "new");
  EXPECT_EQ(CopyFilePath(WidePath(source), WidePath(scratch.Path("files/fresh.txt")), 1), 0);
  EXPECT_EQ(FileContent(scratch.Path("files/fresh.txt")), "new");
  // Comparing the full set of names also catches a temporary copy left behind by any of the copies
  // above.
  EXPECT_EQ(NamesIn(scratch.Path("files")),
            (std::set<std::string>{"source.txt", "target.txt", "fresh.txt"}));

  // A missing source has its own code, while a missing target folder is reported as a general read
  // or write failure.
  EXPECT_EQ(CopyFilePath(WidePath(scratch.Path("files/none")), WidePath(target), 0),
            kResultFileNotFound);
  EXPECT_EQ(CopyFilePath(WidePath(source), WidePath(scratch.Path("nowhere/x")), 0),
            kResultReadWriteFailed);
  // A folder is no file to copy.
  EXPECT_EQ(CopyFilePath(WidePath(scratch.Path("files")), WidePath(scratch.Path("copy")), 0),
            kResultReadWriteFailed);
  EXPECT_FALSE(fs::exists(scratch.Path("copy")));
}

TEST_F(FileSystemOps, MoveNeverReplacesATarget) {
  const std::string source = scratch.WriteFile("source.txt", "moved");
  const std::string target = scratch.WriteFile("target.txt", "kept");
  // A move has no flag for replacing: an existing target is refused, and both files keep their
  // content.
  EXPECT_EQ(MoveFilePath(WidePath(source), WidePath(target)), kResultFileExists);
  EXPECT_EQ(FileContent(source), "moved");
  EXPECT_EQ(FileContent(target), "kept");
  // The target exists here as well, so this also fixes the order of the checks: a missing source
  // is reported first.
  EXPECT_EQ(MoveFilePath(WidePath(scratch.Path("none")), WidePath(target)), kResultFileNotFound);
  EXPECT_EQ(MoveFilePath(WidePath(source), WidePath(scratch.Path("nowhere/x"))),
            kResultReadWriteFailed);

  const std::string renamed = scratch.Path("renamed.txt");
  // The source is still there after the failed moves above, which is what makes this one possible.
  EXPECT_EQ(MoveFilePath(WidePath(source), WidePath(renamed)), 0);
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(FileContent(renamed), "moved");
  // Folders move too.
  scratch.WriteFile("folder/inside.txt", "in");
  EXPECT_EQ(MoveFilePath(WidePath(scratch.Path("folder")), WidePath(scratch.Path("moved"))), 0);
  EXPECT_EQ(FileContent(scratch.Path("moved/inside.txt")), "in");
}

TEST_F(FileSystemOps, OperationsOnReferences) {
  const tCFRef source(WidePath(scratch.WriteFile("a/picture.png", "png")));
  const tCFRef noExtension(WidePath(scratch.WriteFile("a/README", "read")));
  const tCFolderRef folder(WidePath(scratch.Path("b/")));
  fs::create_directories(scratch.Path("b"));
  // The copy takes its name from the source, with the extension if there is one; README has none
  // and must not gain a full stop.
  EXPECT_EQ(CopyFileToFolder(source, folder, 1), 0);
  EXPECT_EQ(CopyFileToFolder(noExtension, folder, 1), 0);
  EXPECT_EQ(CopyFileToFolder(source, folder, 1), kResultFileExists);
  EXPECT_EQ(FileContent(scratch.Path("b/picture.png")), "png");
  EXPECT_EQ(FileContent(scratch.Path("b/README")), "read");

  const tCFRef copy(WidePath(scratch.Path("a/copy.png")));
  EXPECT_EQ(CopyFileRef(source, copy, 1), 0);
  const tCFRef moved(WidePath(scratch.Path("a/moved.png")));
  EXPECT_EQ(MoveFileRef(copy, moved), 0);
  EXPECT_EQ(DeleteFileRef(moved), 0);
  // The first call removed the file, so deleting it again is an error and not a quiet success.
  EXPECT_EQ(DeleteFileRef(moved), kResultReadWriteFailed);
  EXPECT_EQ(NamesIn(scratch.Path("a")), (std::set<std::string>{"picture.png", "README"}));
  // A folder is not deleted as a file.
  EXPECT_EQ(DeleteFilePath(WidePath(scratch.Path("b"))), kResultReadWriteFailed);
  EXPECT_TRUE(fs::exists(scratch.Path("b/README")));
}

TEST_F(FileSystemOps, FoldersAreMadeEmptiedAndRemoved) {
  tCFolderRef nested;
  // In these tests SetPath is given folders without a final slash, while the paths handed to the
  // constructor end in one.
  ASSERT_EQ(nested.SetPath(WidePath(scratch.Path("one/two/three"))), 0);
  // Missing parents are made along the way, and the second call, on a folder that already exists,
  // succeeds too.
  EXPECT_EQ(EnsureFolder(nested), 0);
  EXPECT_TRUE(fs::is_directory(scratch.Path("one/two/three")));
  EXPECT_EQ(EnsureFolder(nested), 0);

  const tCFolderRef one(WidePath(scratch.Path("one/")));
  const tCFolderRef three(WidePath(scratch.Path("one/two/three/")));
  const tCFolderRef missing(WidePath(scratch.Path("missing/")));
  EXPECT_EQ(IsFolderEmpty(one), 0);  // only a sub-folder
  EXPECT_EQ(IsFolderEmpty(three), 1);
  // A missing folder counts as empty, so an answer of 1 does not prove that the folder exists.
  EXPECT_EQ(IsFolderEmpty(missing), 1);
  // Only an empty folder can be removed: "one" still holds "two", and nothing is deleted
  // recursively.
  EXPECT_EQ(RemoveFolder(one), kResultReadWriteFailed);
  EXPECT_EQ(RemoveFolder(three), 0);
  EXPECT_EQ(RemoveFolder(missing), kResultReadWriteFailed);
}

// Links inside lead to a folder and a file outside; deleting the contents
// deletes the links and leaves their targets alone.
TEST_F(FileSystemOps, DeletingContentsDoesNotFollowLinksOut) {
  scratch.WriteFile("outside/keep.txt", "keep");
  const std::string outsideFile = scratch.WriteFile("outside.txt", "keep");
  scratch.WriteFile("trash/a.txt", "a");
  scratch.WriteFile("trash/deep/er/b.txt", "b");
  // This link sits two levels down, so the recursion itself has to tell links from folders, not
  // just the top level.
  fs::create_directory_symlink(scratch.Path("outside"), scratch.Path("trash/deep/to-folder"));
  fs::create_symlink(outsideFile, scratch.Path("trash/to-file"));
  fs::create_symlink(scratch.Path("gone"), scratch.Path("trash/broken"));

  // The trash folder itself stays; only what is in it goes.
  EXPECT_EQ(DeleteFolderContents(tCFolderRef(WidePath(scratch.Path("trash/")))), 0);
  EXPECT_TRUE(fs::is_directory(scratch.Path("trash")));
  // Listing the names is stricter than fs::exists, which follows links and would report the broken
  // one as absent even if it were still there.
  EXPECT_TRUE(NamesIn(scratch.Path("trash")).empty());
  EXPECT_EQ(FileContent(scratch.Path("outside/keep.txt")), "keep");
  EXPECT_EQ(FileContent(outsideFile), "keep");
  EXPECT_EQ(DeleteFolderContents(tCFolderRef(WidePath(scratch.Path("gone/")))),
            kResultReadWriteFailed);
}

TEST_F(FileSystemOps, AppFoldersLieBelowTheProgramFolder) {
  // Names use colons between folders and are resolved against the program folder, so
  // "Resources:Languages" becomes Resources/Languages below it. A final colon is accepted, and
  // case matters.
  EXPECT_EQ(AppFolderExists(u"Resources:Languages", 0), 0);
  EXPECT_EQ(EnsureAppFolder(u"Resources:Languages", 0), 0);
  EXPECT_TRUE(fs::is_directory(scratch.ProgramFolder() + "Resources/Languages"));
  EXPECT_EQ(AppFolderExists(u"Resources:Languages", 0), 1);
  EXPECT_EQ(AppFolderExists(u"Resources:Languages:", 1), 1);
  EXPECT_EQ(AppFolderExists(u"Resources:languages", 0), 0);
}

TEST_F(FileSystemOps, RelativeFilesOpenOnlyWhenThere) {
  scratch.WriteFile("program/Resources/system.tsf", "data");
  tCFile file;
  EXPECT_EQ(OpenRelativeFile(file, u"Resources:system.tsf", kFileRead, 0), 0);
  EXPECT_EQ(file.GetLength(), 4);
  // The same file object is used again although the call before opened it. A failed open for
  // reading must not create the file, which the next check confirms.
  EXPECT_EQ(OpenRelativeFile(file, u"Resources:none.tsf", kFileRead, 0), kResultOpenFailed);
  EXPECT_FALSE(fs::exists(scratch.ProgramFolder() + "Resources/none.tsf"));
  // An empty name is a bad parameter, not a file that failed to open; a reference without a path
  // gets the same answer below.
  EXPECT_EQ(OpenRelativeFile(file, u"", kFileRead, 0), kResultBadParameter);
  EXPECT_EQ(RelativeFileExists(u"Resources:system.tsf", 0), 1);
  EXPECT_EQ(RelativeFileExists(u"Resources:none.tsf", 1), 0);

  EXPECT_EQ(OpenFileIfSet(file, tCFRef(), kFileRead), kResultBadParameter);
  const tCFRef reference(WidePath(scratch.ProgramFolder() + "Resources/system.tsf"));
  EXPECT_EQ(OpenFileIfSet(file, reference, kFileReadWrite), 0);
}

// The folder "list" holds a file, a folder, a link to a folder outside, a
// link to a file and a link that leads nowhere.
class FolderListingTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    // The base class goes first, because the lines after it write into the scratch folder.
    ScratchFolderTest::SetUp();
    scratch.WriteFile("list/file.txt");
    scratch.WriteFile("list/sub/inner.txt");
    scratch.WriteFile("target/t.txt");
    fs::create_directory_symlink(scratch.Path("target"), scratch.Path("list/to-folder"));
    fs::create_symlink(scratch.Path("target/t.txt"), scratch.Path("list/to-file"));
    fs::create_symlink(scratch.Path("none"), scratch.Path("list/broken"));
    folder.SetPath(WidePath(scratch.Path("list")));
  }
  tCFolderRef folder;
};

TEST_F(FolderListingTest, ListsFilesFoldersAndTheTargetsOfLinks) {
  tCArray<tCFRef*> files;
  tCArray<tCFolderRef*> folders;
  // Each entry comes back as a newly allocated reference. A link is listed under its target's path
  // and sorted by what the target is; the broken link appears in neither list.
  ASSERT_EQ(ListFolder(folder, &files, &folders), 0);
  // Sets are compared because a directory has no fixed order of entries.
  std::set<std::string> filePaths;
  std::set<std::string> folderPaths;
  for (int i = 0; i < files.GetCount(); ++i) filePaths.insert(files[i]->GetPath().ToNarrow());
  for (int i = 0; i < folders.GetCount(); ++i) folderPaths.insert(folders[i]->GetPath().ToNarrow());
  // Resolved paths have all links removed, including any above the scratch folder, so the expected
  // target must be made canonical too. Entries that are not links keep the path they were listed
  // under.
  const std::string target = fs::canonical(scratch.Path("target")).string();
  EXPECT_EQ(filePaths, (std::set<std::string>{scratch.Path("list/file.txt"), target + "/t.txt"}));
  EXPECT_EQ(folderPaths, (std::set<std::string>{scratch.Path("list/sub/"), target + "/"}));
  DeleteAll(files);
  DeleteAll(folders);

  // Either list may be absent; links are still followed (and their targets
  // dropped).
  ASSERT_EQ(ListFolder(folder, &files, nullptr), 0);
  // The two are file.txt and the target of to-file; the folder behind to-folder has no list to go
  // to.
  EXPECT_EQ(files.GetCount(), 2);
  DeleteAll(files);
  EXPECT_EQ(ListFolder(folder, nullptr, nullptr), 0);

  // Both lists were emptied above, so a count of zero shows that a failed listing adds nothing.
  ASSERT_EQ(ListFolder(tCFolderRef(WidePath(scratch.Path("none/"))), &files, &folders),
            kResultReadWriteFailed);
  EXPECT_EQ(files.GetCount() + folders.GetCount(), 0);
}

TEST_F(FolderListingTest, ShortcutsAreSymbolicLinks) {
  EXPECT_EQ(IsShortcutFile(WidePath(scratch.Path("list/to-file"))), 1);
  // The question is about the link itself, so a link that leads nowhere still counts.
  EXPECT_EQ(IsShortcutFile(WidePath(scratch.Path("list/broken"))), 1);
  EXPECT_EQ(IsShortcutFile(WidePath(scratch.Path("list/file.txt"))), 0);
  EXPECT_EQ(IsShortcutFile(WidePath(scratch.Path("list/none"))), 0);

  tCFRef* file = nullptr;
  tCFolderRef* sub = nullptr;
  // Only the pointer that matches the target's kind is set, and the caller owns the object it
  // gets.
  ASSERT_EQ(ResolveShortcut(WidePath(scratch.Path("list/to-folder")), &file, &sub), 0);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(sub->GetPath().ToNarrow(), fs::canonical(scratch.Path("target")).string() + "/");
  delete sub;
  // Whatever the out-pointers held before is forgotten.
  tCFRef stale;
  tCFolderRef staleFolder;
  // Three ways to fail: a link without a target, an ordinary file and a path where nothing exists.
  for (const char* notALink : {"list/broken", "list/file.txt", "list/none"}) {
    // The pointers start out on local objects. If a failure left them alone, a caller could take
    // them for results and delete objects it was never given.
    file = &stale;
    sub = &staleFolder;
    EXPECT_EQ(ResolveShortcut(WidePath(scratch.Path(notALink)), &file, &sub), kResultFailure);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(sub, nullptr);
  }
}

// Names from an old archive hold Latin-1 bytes that are not UTF-8: such a
// file, a folder and a link's target are listed, and the file is read,
// saved over and renamed under its own bytes.
TEST_F(FolderListingTest, NamesThatAreNotUtf8KeepTheirBytes) {
  const std::string latin = scratch.Path("archive/");
  scratch.WriteFile("archive/caf\xE9.txt", "old");
  scratch.WriteFile("archive/\xC4rger/inner.txt");
  // The literal is split because a hex escape takes in every hex digit that follows: "\xFCber"
  // would read b and e as part of the number.
  scratch.WriteFile("elsewhere/\xFC" "ber.txt", "linked");
  fs::create_symlink(scratch.Path("elsewhere/\xFC" "ber.txt"), latin + "link");

  tCArray<tCFRef*> files;
  tCArray<tCFolderRef*> folders;
  ASSERT_EQ(ListFolder(tCFolderRef(WidePath(latin)), &files, &folders), 0);
  ASSERT_EQ(folders.GetCount(), 1);
  // A byte that is not valid UTF-8 becomes the code unit 0xDC00 plus the byte, so 0xC4 turns into
  // 0xDCC4. Valid UTF-8 never decodes to a lone surrogate, so such a unit can be turned back into
  // its byte without confusion.
  EXPECT_EQ(folders[0]->GetPath(), WidePath(latin) + u"\xDCC4rger/");
  std::set<std::u16string> names;
  tCFRef listed;
  for (int i = 0; i < files.GetCount(); ++i) {
    names.insert(std::u16string(files[i]->GetFileName().View()));
    // Takes a copy, because the listed object itself is deleted before the file is opened.
    if (files[i]->GetFileName() == u"caf\xDCE9.txt") listed = *files[i];
  }
  EXPECT_EQ(names, (std::set<std::u16string>{u"caf\xDCE9.txt", u"\xDCFC" u"ber.txt"}));
  DeleteAll(files);
  DeleteAll(folders);

  tCFile file;
  // Opening works only if the name is turned back into its original bytes; the length 3 is that of
  // "old".
  ASSERT_EQ(file.OpenExisting(&listed, kFileRead), 0);
  EXPECT_EQ(file.GetLength(), 3);
  ASSERT_EQ(file.Open(&listed, kFileWrite), 0);
  ASSERT_EQ(file.Write("saved over", 10), 0);
  // Closing comes before the check, so that what was written is in the file when it is read back.
  file.Close();
  EXPECT_EQ(FileContent(latin + "caf\xE9.txt"), "saved over");

  // The new name mixes a kept byte with ordinary characters, and both must reach the disk
  // unchanged.
  const tCFRef renamed(WidePath(latin) + u"caf\xDCE9 (2).txt");
  ASSERT_EQ(MoveFileRef(listed, renamed), 0);
  // The set holds raw bytes: the old name is gone, and saving has left no extra file or second
  // spelling of the name.
  EXPECT_EQ(NamesIn(latin), (std::set<std::string>{"caf\xE9 (2).txt", "\xC4rger", "link"}));
  ASSERT_EQ(ListFolder(tCFolderRef(WidePath(latin)), &files, nullptr), 0);
  // The set still holds the names from the first listing; without this the old name would stay in
  // it and the comparison would fail.
  names.clear();
  for (int i = 0; i < files.GetCount(); ++i)
    names.insert(std::u16string(files[i]->GetFileName().View()));
  EXPECT_EQ(names, (std::set<std::u16string>{u"caf\xDCE9 (2).txt", u"\xDCFC" u"ber.txt"}));
  DeleteAll(files);
}

}  // namespace
