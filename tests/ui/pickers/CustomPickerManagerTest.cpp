/*
 * Drives the custom picker manager through imports, loads and the saving of settings, on real
 * folders and picture files. A test makes a category folder and has it listed, puts a path into
 * `chooser.chosen` and calls the manager, then compares four traces: the files on disk, the
 * category's item count, the message boxes told and what `listener` received. Refused pictures and
 * cancelled dialogs still return 0, so these traces tell the outcomes apart. A rescan of the
 * collection replaces its categories, while `ScanFiles` refreshes one category and leaves its
 * pointer usable.
 */
#include "ui/pickers/CustomPickerManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "content/library/ResourceCollection.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "tests/ui/pickers/CustomPickerTesting.h"

namespace {

namespace fs = std::filesystem;
using Manager = CTN3CustomPickerManager;
using picker_test::FakeChooser;
using picker_test::PickerTest;
using picker_test::Wide;

class CustomPickerManagerTest : public PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    manager.SetFileChooser(&chooser);
    // Made once the interface is there, which it joins.
    made = std::make_unique<Manager>();
    ASSERT_EQ(pickers().Init(), 0);
    // `UserRoot` and `Category` use the collection unchecked; a fatal failure here keeps the test
    // body from running.
    ASSERT_NE(pickers().GetCollection(), nullptr);
  }
  void TearDown() override {
    // The manager under test joined the interface, so it goes while the interface still stands.
    // `chooser` belongs to this class and dies before the inherited members, hence its pointer is
    // taken back before the base is torn down.
    made.reset();
    manager.SetFileChooser(nullptr);
    PickerTest::TearDown();
  }
  fs::path UserRoot() {
    return fs::path(pickers().GetCollection()->GetUserRoot()->GetPath().ToNarrow());
  }
  // A category of the user root, listed afresh.
  CTN3ResourceCategory* Category(const std::string& name) {
    // An existing folder is left as it is. The rescan is what makes a new folder findable, and it
    // also outdates category pointers and serials obtained earlier.
    fs::create_directories(UserRoot() / name);
    pickers().GetCollection()->Rescan();
    return pickers().GetCollection()->FindCategoryByName(Wide(name));
  }

  Manager& pickers() { return *made; }

  FakeChooser chooser;
  std::unique_ptr<Manager> made;
};

TEST_F(CustomPickerManagerTest, AnImportedPictureIsCopiedIntoTheCategorysUserFolderAndAnnounced) {
  CTN3ResourceCategory* category = Category("Gradients");
  ASSERT_NE(category, nullptr);
  EXPECT_EQ(category->GetItemCount(), 0);
  chooser.chosen = WritePicture("elsewhere/Sky.png", 20, 10);
  EXPECT_EQ(pickers().ImportPicker(category->GetSerial()), 0);
  EXPECT_TRUE(Told().empty());
  EXPECT_TRUE(fs::exists(UserRoot() / "Gradients" / "Sky.png"));
  // The import itself relists the category: nothing here scans again, yet the count goes from 0 to
  // 1.
  EXPECT_EQ(category->GetItemCount(), 1);
  ASSERT_EQ(listener.changes.size(), 1u);
  EXPECT_EQ(listener.changes[0], static_cast<int64_t>(category->GetSerial()));
  EXPECT_EQ(chooser.kinds, std::vector<uint32_t>{Manager::kContentKind});

  // Cancelling the dialog ends the import silently; an unknown category is
  // refused before anything is asked.
  chooser.chosen.clear();
  // With no path set the fake chooser answers `kResultHandled`, which the import turns into a
  // plain 0.
  EXPECT_EQ(pickers().ImportPicker(category->GetSerial()), 0);
  EXPECT_EQ(pickers().ImportPicker(-77), kResultCreateFailed);
  // One question from the first import, one from the cancelled one and none for serial -77 make 2.
  EXPECT_EQ(chooser.kinds.size(), 2u);
  EXPECT_TRUE(Told().empty());
  EXPECT_EQ(listener.changes.size(), 1u);
}

TEST_F(CustomPickerManagerTest, ACopyOntoAnExistingNameKeepsThatFileAndNeitherRelistsNorAnnounces) {
  CTN3ResourceCategory* category = Category("Mine");
  ASSERT_NE(category, nullptr);
  const fs::path taken = UserRoot() / "Mine" / "Sky.png";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // import looks.
  std::ofstream(taken) << "kept";
  chooser.chosen = WritePicture("elsewhere/Sky.png", 4, 4);
  EXPECT_EQ(pickers().ImportPicker(category->GetSerial()), 0);
  ASSERT_EQ(Told().size(), 1u);
  EXPECT_TRUE(LastToldHas(Manager::kNameTakenString));
  std::ifstream kept(taken);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
  EXPECT_TRUE(listener.changes.empty());
  // The file of no picture there was never listed.
  EXPECT_EQ(category->GetItemCount(), 0);
}

TEST_F(CustomPickerManagerTest, ACopyOntoAPickersNameInOtherLetterCaseMakesNoTwin) {
  CTN3ResourceCategory* category = Category("Mine");
  ASSERT_NE(category, nullptr);
  // Where file names are case-sensitive, sky.png and Sky.png could lie side by side, so asking the
  // disk for the exact name would not find the clash.
  fs::copy_file(WritePicture("elsewhere/lower/sky.png", 4, 4), UserRoot() / "Mine" / "sky.png");
  category->ScanFiles(0);
  ASSERT_EQ(category->GetItemCount(), 1);
  chooser.chosen = WritePicture("elsewhere/Sky.png", 4, 4);
  EXPECT_EQ(pickers().ImportPicker(category->GetSerial()), 0);
  ASSERT_EQ(Told().size(), 1u);
  EXPECT_TRUE(LastToldHas(Manager::kNameTakenString));
  // This holds only on a case-sensitive file system; elsewhere the lookup would find sky.png.
  EXPECT_FALSE(fs::exists(UserRoot() / "Mine" / "Sky.png"));
  EXPECT_TRUE(listener.changes.empty());
}

TEST_F(CustomPickerManagerTest, PicturesTheDecodersRefuseAreNeitherImportedNorListedNorActivated) {
  CTN3ResourceCategory* category = Category("Odd");
  ASSERT_NE(category, nullptr);
  const std::string fake = scratch.WriteFile("elsewhere/Fake.png", "not a picture at all");
  // One pixel past the largest side accepted, 8192, which Tall.png has further down.
  const std::string wide = WritePicture("elsewhere/Wide.png", 8193, 1);
  for (const std::string& path : {fake, wide}) {
    SCOPED_TRACE(path);
    // Boxes add up over both rounds, two in each: the count goes 0, 1, 2 for the fake and 2, 3, 4
    // for the wide picture.
    const size_t before = Told().size();
    chooser.chosen = path;
    EXPECT_EQ(pickers().ImportPicker(category->GetSerial()), 0);
    EXPECT_EQ(Told().size(), before + 1);
    EXPECT_TRUE(LastToldHas(Manager::kNoPictureString));
    // Loaded as a picker, the same file is refused with the same text.
    const tCFRef file(Wide(path));
    EXPECT_EQ(pickers().LoadPicker(&file), 0);
    EXPECT_EQ(Told().size(), before + 2);
    EXPECT_TRUE(LastToldHas(Manager::kNoPictureString));
  }
  EXPECT_TRUE(fs::is_empty(UserRoot() / "Odd"));
  EXPECT_TRUE(listener.sizes.empty());
  // Put there by hand, a file with a picture's name but other content is
  // not an item; a picture at the largest side is.
  fs::copy_file(fake, UserRoot() / "Odd" / "Fake.png");
  WritePicture("edge/Tall.png", 1, 8192);
  fs::copy_file(scratch.Path("edge/Tall.png"), UserRoot() / "Odd" / "Tall.png");
  category->ScanFiles(0);
  ASSERT_EQ(category->GetItemCount(), 1);
  EXPECT_EQ(category->GetItem(0)->GetName().ToNarrow(), "Tall");
}

TEST_F(CustomPickerManagerTest, ImportsGoToTheUserFolderMadeOnDemandEvenForABuiltInCategory) {
  // A category that only the built-in root holds.
  const fs::path builtIn(pickers().GetCollection()->GetBuiltInRoot()->GetPath().ToNarrow());
  // With an empty root the paths below would be relative, and the folder would be made and removed
  // in the working directory.
  ASSERT_FALSE(builtIn.empty());
  fs::create_directories(builtIn / "Shipped");
  pickers().GetCollection()->Rescan();
  CTN3ResourceCategory* category = pickers().GetCollection()->FindCategoryByName(Wide("Shipped"));
  ASSERT_NE(category, nullptr);
  chooser.chosen = WritePicture("elsewhere/Dots.png", 3, 3);
  EXPECT_EQ(pickers().ImportPicker(category->GetSerial()), 0);
  EXPECT_TRUE(Told().empty());
  // The test never makes this folder under the user root; the import does.
  EXPECT_TRUE(fs::exists(UserRoot() / "Shipped" / "Dots.png"));
  EXPECT_FALSE(fs::exists(builtIn / "Shipped" / "Dots.png"));
  // The program folder's Resources is a link into the build folder, so anything left beneath it
  // would outlast the test's scratch folder.
  fs::remove_all(builtIn / "Shipped");
}

TEST_F(CustomPickerManagerTest, ALoadedPickerIsActivatedAndAVanishedOneRescansWithoutABox) {
  CTN3ResourceCategory* category = Category("Set");
  ASSERT_NE(category, nullptr);
  const std::string path = WritePicture("elsewhere/Quad.png", 2, 2);
  fs::copy_file(path, UserRoot() / "Set" / "Quad.png");
  category->ScanFiles(0);
  ASSERT_EQ(category->GetItemCount(), 1);
  // A copy, because the rescan further down drops the item it is taken from.
  const tCFRef item = *category->GetItem(0);
  EXPECT_EQ(pickers().LoadPicker(&item), 0);
  ASSERT_EQ(listener.sizes.size(), 1u);
  EXPECT_EQ(listener.sizes[0].width, 2);
  // Row by row from `WritePicture`: x adds 0x010000 and y adds 0x000100, so (1, 0) is 0xFF010000
  // and (0, 1) is 0xFF000100.
  EXPECT_EQ(listener.pixels, (std::vector<uint32_t>{0xFF000000u, 0xFF010000u, 0xFF000100u,
                                                    0xFF010100u}));
  EXPECT_EQ(pickers().GetCollection()->recentItems.GetItemCount(), 1);

  fs::remove(UserRoot() / "Set" / "Quad.png");
  // Read before the load, whose rescan leaves `category` outdated.
  const int32_t before = category->GetSerial();
  EXPECT_EQ(pickers().LoadPicker(&item), 0);
  // Still the one picture from the first load; the vanished file sent none.
  EXPECT_EQ(listener.sizes.size(), 1u);
  EXPECT_TRUE(Told().empty());
  // The rescan made the categories anew.
  EXPECT_EQ(pickers().GetCollection()->FindCategoryById(before), nullptr);
  CTN3ResourceCategory* listed = pickers().GetCollection()->FindCategoryByName(Wide("Set"));
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->GetItemCount(), 0);

  // Without a file: code 6 and the text of a picker that does not load.
  EXPECT_EQ(pickers().LoadPicker(nullptr), 0);
  EXPECT_TRUE(LastToldHas(Manager::kNotLoadedString));
}

TEST_F(CustomPickerManagerTest, TheRecentPickersChunkIsWrittenOnlyWhenThereAreRecentPickers) {
  tCMemFile empty;
  EXPECT_EQ(pickers().OnMessage(Manager::kMessageSaveSettings, nullptr, PayloadOf(&empty), 0), 0);
  EXPECT_EQ(empty.GetLength(), 0);

  CTN3ResourceCategory* category = Category("Set");
  fs::copy_file(WritePicture("elsewhere/One.png", 1, 1), UserRoot() / "Set" / "One.png");
  category->ScanFiles(0);
  const tCFRef item = *category->GetItem(0);
  // A successful load is what enters the picker among the recent ones, giving the next save
  // something to write.
  ASSERT_EQ(pickers().LoadPicker(&item), 0);
  tCMemFile settings;
  EXPECT_EQ(pickers().OnMessage(Manager::kMessageSaveSettings, nullptr, PayloadOf(&settings), 0), 0);
  ASSERT_GT(settings.GetLength(), 0);
  // Writing leaves the position at the end, so the walker would find no chunk without this.
  ASSERT_EQ(settings.SeekToStart(), 0);
  tCChunkWalker walk(&settings);
  ASSERT_TRUE(walk.Next());
  EXPECT_EQ(walk.Tag(), Manager::kStateTag);
  // Other messages write nothing.
  tCMemFile other;
  // A recent picker exists by now, so the empty file is due to the message code and not to an
  // empty list.
  EXPECT_EQ(pickers().OnMessage(0xFF0010EFu, nullptr, PayloadOf(&other), 0), 0);
  EXPECT_EQ(other.GetLength(), 0);
}

}  // namespace
