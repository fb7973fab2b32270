/*
 * Exercises a resource collection on real files in a scratch folder, with one root beside the
 * program and one in the user's home. A test lays out files, calls Open to build the collection,
 * and then looks at its categories, items or recent items. Categories are known after opening,
 * while their items are listed only on demand. Recent items also pass through the settings: they
 * are written as a chunk of path records, and a later Open restores them, so settings content has
 * to be in place before Open.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "content/library/CollectionState.h"
#include "content/library/ResourceCollection.h"
#include "framework/base/Chunks.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "settings/PersistencyManager.h"
#include "tests/content/library/CollectionFixture.h"
#include "ui/manager/UIBaseObject.h"

namespace collection_test {
namespace {

using Strings = std::vector<std::string>;

class ResourceCollectionTest : public CollectionTest {
 protected:
  // The usual library: Pencil and Ink built in, the user's ink and Mine.
  void MakeLibrary() {
    // Loose lies directly in the root and so belongs to no subfolder. It shows up only when the
    // root itself is a category.
    Item("program/Stencils/Loose.png");
    Item("program/Stencils/Pencil/Hatch.png");
    Item("program/Stencils/Ink/Big.png");
    // The folder is spelled "ink" on purpose: it has to pair with the built-in "Ink" although the
    // case differs.
    Item("home/user/Stencils/ink/apple.png");
    Item("home/user/Stencils/Mine/Own.png");
  }
  // Recent items are made from files of the user's Mine folder.
  tCFRef RecentFile(int number) {
    // The file is really created, because a recent item has to pass the file filter. Calling this
    // again with the same number gives the same path, which is how a test makes a repeat.
    return tCFRef(Text(Item("home/user/Stencils/Mine/r" + std::to_string(number) + ".png")));
  }
  Strings RecentNames() { return ItemNames(&collection->recentItems); }
};

TEST_F(ResourceCollectionTest, CategoriesMergeTheRootsRootFirstBuiltInThenUserOnly) {
  MakeLibrary();
  Open();
  const Strings names = Names();
  // Five folders hold files, but Ink and ink merge into one category, which leaves the root,
  // Pencil, Ink and Mine.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "Stencils");
  // The built-in folders come in the system's listing order.
  EXPECT_TRUE((names[1] == "Pencil" && names[2] == "Ink") ||
              (names[1] == "Ink" && names[2] == "Pencil"));
  EXPECT_EQ(names[3], "Mine");

  CTN3ResourceCategory* root = collection->GetCategory(0);
  EXPECT_EQ(ItemNames(root), Strings{"Loose"});
  ASSERT_NE(root->GetUserFolder(0), nullptr);
  EXPECT_EQ(Narrow(root->GetUserFolder(0)->GetPath()), User());

  CTN3ResourceCategory* ink = Category("INK");
  ASSERT_NE(ink, nullptr);
  ASSERT_NE(ink->GetUserFolder(0), nullptr);
  EXPECT_EQ(Narrow(ink->GetUserFolder(0)->GetPath()), User("ink/"));
  // Plain code order would put "Big" first, since 'B' is 0x42 and 'a' is 0x61. The list also mixes
  // both folders of the category, Big from the program's and apple from the user's.
  EXPECT_EQ(ItemNames(ink), (Strings{"apple", "Big"})) << "sorted by name ignoring case";

  CTN3ResourceCategory* mine = Category("Mine");
  EXPECT_EQ(Narrow(mine->GetMainFolder()->GetPath()), User("Mine/"));
  // For a category that only the user has, the user's folder is the main one, so there is no
  // separate user folder to give.
  EXPECT_EQ(mine->GetUserFolder(0), nullptr);
}

TEST_F(ResourceCollectionTest, WithoutTheRootCategoryLooseFilesAreNoItems) {
  MakeLibrary();
  Open(0);
  EXPECT_EQ(Names().size(), 3u);
  EXPECT_EQ(Category("Stencils"), nullptr);
  tCArray<tCFRef*> found;
  // The search by name must agree with the category list: a file that belongs to no category
  // cannot be found either.
  collection->FindItemsByName(u"Loose", &found);
  EXPECT_EQ(found.GetCount(), 0);
}

TEST_F(ResourceCollectionTest, AMissingBuiltInRootIsNotMadeAndTheUsersCategoriesStillShow) {
  Item("home/user/Stencils/Mine/Own.png");
  Open(0);
  EXPECT_EQ(Names(), Strings{"Mine"});
  EXPECT_TRUE(collection->IsScanned());
  EXPECT_FALSE(std::filesystem::exists(BuiltIn())) << "the installation may be read-only";
}

TEST_F(ResourceCollectionTest, AnUnsetBuiltInRootListsNothingOfTheFileSystemsRootAndOwnsNoFile) {
  Item("home/user/Stencils/Mine/Own.png");
  // Init is called directly here because the built-in root has to be an unset reference. Both
  // settings of the root category are tried, as the root itself could otherwise be listed with an
  // empty path.
  for (const int rootIsCategory : {0, 1}) {
    collection = std::make_unique<CTN3ResourceCollection>();
    collection->SetRootIsCategory(rootIsCategory);
    collection->SetFileFilter(SignatureFilter);
    const tCFolderRef unset;
    const tCFolderRef user(Text(User()));
    ASSERT_EQ(collection->Init(0, &backbone, &unset, &user, 1, kStateTag), 0);
    for (int i = 0; i < collection->GetCategoryCount(); ++i) {
      const tCFolderRef* main = collection->GetCategory(i)->GetMainFolder();
      ASSERT_NE(main, nullptr);
      // An empty root path must not be taken as "/", so every category's main folder has to lie
      // below the user's root.
      EXPECT_TRUE(Narrow(main->GetPath()).starts_with(User())) << Narrow(main->GetPath());
    }
    EXPECT_EQ(Category("Mine") != nullptr, true) << "root is category: " << rootIsCategory;
    const tCFRef own(Text(User("Mine/Own.png")));
    // Taken as a prefix, an empty built-in root would match every path, and the user's files would
    // count as built in.
    EXPECT_EQ(collection->IsBuiltInFile(&own), 0) << "the user's own file stays the user's";
  }
}

TEST_F(ResourceCollectionTest, InitMakesTheUserRoot) {
  Open();
  EXPECT_TRUE(std::filesystem::is_directory(User()));
}

TEST_F(ResourceCollectionTest, AUserFolderMatchingABuiltInOneOnlyByCaseIsItsOwnCategory) {
  Item("program/Stencils/Ink/Big.png");
  // Ink and ink side by side need a file system that tells case apart.
  Item("home/user/Stencils/Ink/Exact.png");
  Item("home/user/Stencils/ink/Lower.png");
  Open(0);
  ASSERT_EQ(Names().size(), 2u);
  // An exact match goes before one that ignores case. Ink pairs with Ink and gives Big and Exact,
  // and the ink folder left over becomes a category of its own instead of being merged as a second
  // user folder.
  CTN3ResourceCategory* paired = collection->GetCategory(0);
  EXPECT_EQ(ItemNames(paired), (Strings{"Big", "Exact"})) << "the exact spelling pairs";
  CTN3ResourceCategory* own = collection->GetCategory(1);
  EXPECT_EQ(Narrow(own->GetMainFolder()->GetPath()), User("ink/"));
  EXPECT_EQ(ItemNames(own), Strings{"Lower"}) << "the other is not dropped";
}

TEST_F(ResourceCollectionTest, WithoutAFileFilterThereAreNoItemsAndNoRecentItems) {
  MakeLibrary();
  Open();
  const tCFRef file(Text(User("Mine/Own.png")));
  collection->AddRecentItem(&file, 0);
  ASSERT_EQ(collection->recentItems.GetItemCount(), 1);
  ASSERT_EQ(ui->SavePreferences(CTN3PersistencyManager::kSettingsFileName, 1), 0);

  Open(1, kStateTag, false);
  EXPECT_EQ(collection->GetTotalItemCount(), 0);
  EXPECT_EQ(collection->recentItems.GetItemCount(), 0);
}

TEST_F(ResourceCollectionTest, NoFileIsOpenedBeforeItsCategorysItemsAreAskedFor) {
  MakeLibrary();
  Open();
  ASSERT_EQ(collection->GetCategoryCount(), 4);
  // The filter has to open a file to judge it, so listing the categories must not run it. Asking
  // for Ink's count then runs it on Big and apple alone.
  EXPECT_EQ(g_filterCalls, 0);
  Category("Ink")->GetItemCount();
  EXPECT_EQ(g_filterCalls, 2) << "only the two files of Ink";
}

TEST_F(ResourceCollectionTest, FilesTheFilterRefusesAreLeftOut) {
  Item("program/Stencils/Ink/Big.png");
  // The name and extension look right, but the content is not what the filter accepts, so the
  // decision rests on the bytes.
  scratch.WriteFile("program/Stencils/Ink/Foreign.png", "PNG");
  Open(0);
  EXPECT_EQ(ItemNames(Category("Ink")), Strings{"Big"});
}

TEST_F(ResourceCollectionTest, ANamedPipeIsSkippedWithoutBlocking) {
  Item("program/Stencils/Ink/Big.png");
  const std::string pipe = BuiltIn("Ink/Pipe.png");
  // Opening a pipe for reading blocks until some process opens it for writing, so a listing that
  // opened every entry would hang here.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  Open(0);
  // The listing runs on its own thread so that a hang becomes a failure after ten seconds. The
  // future waits for its thread when it is destroyed, so a blocked thread has to be released and
  // not just abandoned.
  auto listing = std::async(std::launch::async, [this] { return ItemNames(Category("Ink")); });
  if (listing.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // A writer lets the blocked open go on, so that the test can end.
    close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    ADD_FAILURE() << "listing blocked on the pipe";
  }
  EXPECT_EQ(listing.get(), Strings{"Big"});
}

TEST_F(ResourceCollectionTest, ALinkLeadingOutOfTheLibraryIsNotFollowed) {
  const std::string outside = Item("elsewhere/Secret.png");
  Item("program/Stencils/Ink/Big.png");
  // One link points outside both roots and is left out. The other points to Big in the same folder
  // and is kept under its target's name, which is why Big is expected twice.
  std::filesystem::create_symlink(outside, BuiltIn("Ink/Outside.png"));
  std::filesystem::create_symlink(BuiltIn("Ink/Big.png"), BuiltIn("Ink/Inside.png"));
  Open(0);
  EXPECT_EQ(ItemNames(Category("Ink")), (Strings{"Big", "Big"}))
      << "the link inside lists its target";
}

TEST_F(ResourceCollectionTest, AnOldSerialFindsNothingAfterARescan) {
  MakeLibrary();
  Open();
  const int32_t serial = Category("Ink")->GetSerial();
  EXPECT_NE(collection->FindCategoryById(serial), nullptr);
  // A rescan builds the categories anew with new serials. Code that kept an old serial gets null
  // or -1 instead of some other category, and pointers to categories have to be fetched again as
  // well.
  ASSERT_EQ(collection->Rescan(), 0);
  EXPECT_EQ(collection->FindCategoryById(serial), nullptr);
  EXPECT_EQ(collection->IndexOfCategoryById(serial), -1);
  EXPECT_NE(Category("Ink")->GetSerial(), serial);
}

TEST_F(ResourceCollectionTest, GetUserFolderMakesTheBuiltInCategorysFolderAndGivesAUserOnesMain) {
  MakeLibrary();
  Open();
  CTN3ResourceCategory* pencil = Category("Pencil");
  // With 0 the call only looks and gives null when the folder is missing. With 1 it creates the
  // folder on disk and gives a reference to it.
  EXPECT_EQ(pencil->GetUserFolder(0), nullptr);
  const tCFolderRef* made = pencil->GetUserFolder(1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Narrow(made->GetPath()), User("Pencil/"));
  EXPECT_TRUE(std::filesystem::is_directory(User("Pencil")));

  CTN3ResourceCategory* mine = Category("Mine");
  // The user's own category gives its main folder itself, the same pointer and not an equal copy.
  EXPECT_EQ(mine->GetUserFolder(1), mine->GetMainFolder());
  EXPECT_EQ(mine->GetUserFolder(0), nullptr) << "no second reference was kept";
}

TEST_F(ResourceCollectionTest, IsBuiltInFileHoldsBelowTheRootInAnyCase) {
  Open();
  std::string upper = BuiltIn("Pencil/Deep/X.png");
  // The search runs from the end so that only the library folder's own name is changed, even if
  // the scratch path holds the same word earlier. The 8 is the length of "Stencils".
  const size_t at = upper.rfind("Stencils");
  upper.replace(at, 8, "STENCILS");
  const struct {
    std::string path;
    int builtIn;
  } cases[] = {
      {BuiltIn("Loose.png"), 1},
      {BuiltIn("Pencil/Deep/X.png"), 1},
      {upper, 1},
      {User("Mine/Own.png"), 0},
  };
  for (const auto& c : cases) {
    // None of these files exists on disk; the answer comes from the path alone.
    const tCFRef file(Text(c.path));
    EXPECT_EQ(collection->IsBuiltInFile(&file), c.builtIn) << c.path;
  }
  EXPECT_EQ(collection->IsBuiltInFile(nullptr), 0);
}

TEST_F(ResourceCollectionTest, RecentItemsKeepTenNewestFirstWithoutRepeatsOrRefusedFiles) {
  Open();
  // Ten items fill the list exactly, so the next new one has to push another out.
  for (int i = 1; i <= 10; ++i) {
    const tCFRef file = RecentFile(i);
    collection->AddRecentItem(&file, 0);
  }
  EXPECT_EQ(RecentNames().front(), "r10");
  EXPECT_EQ(RecentNames().back(), "r1");

  // A repeat leaves r4 where it is, so the list is ordered by when an item was first added and not
  // by its last use.
  const tCFRef again = RecentFile(4);
  collection->AddRecentItem(&again, 0);
  EXPECT_EQ(RecentNames().front(), "r10") << "a repeated item keeps the order";

  // The filter refuses this content, so the full list must neither take the file nor drop an item
  // for it.
  const tCFRef refused(Text(scratch.WriteFile("home/user/Stencils/Mine/Foreign.png", "PNG")));
  collection->AddRecentItem(&refused, 0);
  EXPECT_EQ(RecentNames().front(), "r10");

  const tCFRef eleventh = RecentFile(11);
  // The list was r10 down to r1. The new item goes to the front and r1 falls off the end, leaving
  // r11 down to r2.
  collection->AddRecentItem(&eleventh, 1);
  const Strings names = RecentNames();
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names.front(), "r11");
  EXPECT_EQ(names.back(), "r2") << "the oldest dropped";
}

// The owner writes the collection's chunk when the settings are saved.
class StateOwner : public CTN3UIBaseObject {
 public:
  // The pointer is borrowed, so the collection has to outlive the owner.
  explicit StateOwner(CTN3ResourceCollection* collection) : m_collection(collection) {}
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    // The payload is the address of the stream being written, carried as an integer. It is turned
    // back into a stream only for this message and only with the set flag on; for other messages
    // it may mean something else.
    if (code == CTN3UIManager::kMessageSaveSettings && set)
      m_collection->WriteState(PointerOf<tCStream>(payload));
    return 0;
  }

 private:
  CTN3ResourceCollection* m_collection;
};

TEST_F(ResourceCollectionTest, RecentItemsSavedAtExitAreBackInOrderAfterARestart) {
  Open();
  for (int i : {1, 2, 3}) {
    const tCFRef file = RecentFile(i);
    collection->AddRecentItem(&file, 0);
  }
  {
    // The owner has to be alive while the settings are saved, since it answers the save message.
    // The block ends its life before StartInterface puts a new interface in place.
    StateOwner owner(collection.get());
    ASSERT_EQ(ui->SavePreferences(CTN3PersistencyManager::kSettingsFileName, 1), 0);
  }
  // The file goes after the save and before the restart, so its path is in the settings but leads
  // nowhere. The other two keep their order around the gap.
  std::filesystem::remove(User("Mine/r2.png"));
  StartInterface();
  Open();
  EXPECT_EQ(RecentNames(), (Strings{"r3", "r1"})) << "a deleted file is not restored";
}

TEST_F(ResourceCollectionTest, StateTagMinusOneWritesAndReadsNothing) {
  Open(1, -1);
  const tCFRef file = RecentFile(1);
  collection->AddRecentItem(&file, 0);
  tCMemFile stream;
  EXPECT_EQ(collection->WriteState(&stream), 0);
  EXPECT_EQ(stream.GetDataSize(), 0);

  // The second half puts a chunk with tag -1 into the settings, holding the path of a file that
  // exists. Only the rule that -1 means "no state" keeps it from being restored.
  tCMemFile saved;
  ASSERT_EQ(WriteRecentItemPaths(&saved, -1, {file.GetPath()}), 0);
  ui->GetPersistencyManager()->TakeContent(saved.GetData(), saved.GetDataSize(), tCString());
  Open(1, -1);
  EXPECT_EQ(collection->recentItems.GetItemCount(), 0);
}

TEST_F(ResourceCollectionTest, AnEmptyRecentListWritesNoChunk) {
  // Here the tag is a valid one, so it is the empty list alone that holds the chunk back. Writing
  // nothing still counts as success.
  Open();
  tCMemFile stream;
  EXPECT_EQ(collection->WriteState(&stream), 0);
  EXPECT_EQ(stream.GetDataSize(), 0);
}

// A settings file holding the collection's chunk with the payload.
void AppendChunk(tCMemFile& file, int tag, tCMemFile& payload) {
  // An ASSERT needs a function returning void, and it leaves only this helper: the calling test
  // goes on after a failure.
  ASSERT_EQ(WriteChunkData(&file, tag, payload.GetData(), static_cast<int>(payload.GetDataSize())),
            0);
}
void AppendHeader(tCMemFile& file, int32_t tag, int64_t size) {
  // Only the 12 header bytes are written and the size is not checked, so a case can declare a
  // length that is negative or far beyond the payload.
  file.Write(&tag, sizeof(tag));
  file.Write(&size, sizeof(size));
}

TEST_F(ResourceCollectionTest, DamagedStateRestoresAtMostTenWholeEntries) {
  std::vector<tCFRef> files;
  // Twelve files give two more than the list holds. Index 0 is r1, so record(p, 4) writes r5.
  for (int i = 1; i <= 12; ++i) files.push_back(RecentFile(i));
  const auto record = [&](tCMemFile& payload, int i) {
    WriteChunkString(&payload, kRecentItemRecordTag, files[static_cast<size_t>(i)].GetPath());
  };
  struct Case {
    const char* what;
    std::function<void(tCMemFile&)> payload;
    Strings restored;
  };
  const Case cases[] = {
      {"a negative size ends the walk",
       [&](tCMemFile& p) {
         record(p, 0);
         AppendHeader(p, kRecentItemRecordTag, -5);
         // This record is whole, but it must not come back: after a negative size the reader
         // cannot tell where the next record starts.
         record(p, 1);
       },
       {"r1"}},
      {"an oversized record ends the walk",
       [&](tCMemFile& p) {
         record(p, 0);
         // The size of 2^40 bytes must be compared with what is left in the payload before any
         // memory is set aside for it.
         AppendHeader(p, kRecentItemRecordTag, int64_t{1} << 40);
       },
       {"r1"}},
      {"a truncated header ends the walk",
       [&](tCMemFile& p) {
         record(p, 0);
         // Three bytes cannot hold a 12-byte header, so the walk ends here and keeps r1.
         p.Write("\x64\0\0", 3);
       },
       {"r1"}},
      {"other tags and blanks are skipped",
       [&](tCMemFile& p) {
         // A well-formed chunk with another tag, or a path of nothing but blanks, is stepped over,
         // so r3 behind them is still reached.
         WriteChunkInt32(&p, 7, 1);
         WriteChunkString(&p, kRecentItemRecordTag, u"  \r\n");
         record(p, 2);
       },
       {"r3"}},
      {"10000 records keep ten distinct",
       [&](tCMemFile& p) {
         // The indices run 0 to 11 again and again. The first ten distinct paths fill the list,
         // and r11 and r12 are then refused. When restoring, the first records win, whereas
         // AddRecentItem drops the oldest.
         for (int i = 0; i < 10000; ++i) record(p, i % 12);
       },
       {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10"}},
      {"repeats are kept once",
       [&](tCMemFile& p) {
         record(p, 4);
         record(p, 4);
         record(p, 5);
       },
       {"r5", "r6"}},
  };
  for (const Case& c : cases) {
    tCMemFile payload;
    c.payload(payload);
    tCMemFile settings;
    AppendChunk(settings, kStateTag, payload);
    // The content has to be handed over before Open, since the collection takes its recent items
    // from the settings while it opens.
    ui->GetPersistencyManager()->TakeContent(settings.GetData(), settings.GetDataSize(),
                                             tCString());
    Open();
    EXPECT_EQ(RecentNames(), c.restored) << c.what;
  }
}

}  // namespace
}  // namespace collection_test
