/*
 * Tests how a resource collection is edited: categories are created, items renamed or deleted by
 * position or by name, and a popup menu is built that leads to the items of the categories. A test
 * lays out files under the built-in and the user root, opens the collection over them, edits it,
 * and then compares the disk, the collection's own lists and the messages that reached the
 * backbone. Files added after Open need a ScanFiles before they are listed. Questions to the user
 * are recorded instead of shown, because a refused rename can return 0 and be visible only there.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/library/ResourceCollection.h"
#include "framework/base/AppResources.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "tests/content/library/CollectionFixture.h"
#include "ui/kit/YesNoDialogSetup.h"

namespace collection_test {
namespace {

using Strings = std::vector<std::string>;

// The command that brings a CTN3YesNoDialogSetup along; the recorder keeps nothing from other
// commands.
constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;

// Keeps the questions asked instead of showing them.
class QuestionRecorder : public CTN3UIManager {
 public:
  // Commands are all answered with 0 and none is passed on to the base class, so nothing opens
  // during a test. The fields are copied out because the setup record is the caller's and need not
  // outlive the call.
  int ExecuteCommand(uint32_t id, const CommandParameter& parameter,
                     tCCmdTarget* requester) override {
    const CTN3YesNoDialogSetup* setup = parameter.GetRecord<CTN3YesNoDialogSetup>();
    if (id == kShowYesNoDialog && setup) {
      questions.push_back({setup->captionId, Narrow(setup->message), setup->yesLabelId,
                           setup->singleButton, setup->thirdLabelId, requester});
    }
    return 0;
  }
  struct Question {
    int32_t caption;
    std::string message;
    int32_t yesLabel;
    int32_t singleButton;
    int32_t thirdLabel;
    tCCmdTarget* requester;
  };
  std::vector<Question> questions;
};

class CollectionEditingTest : public CollectionTest {
 protected:
  // StartInterface calls this and takes ownership. The bare pointer kept here is good as long as
  // that interface lives and is renewed whenever another one is made.
  std::unique_ptr<CTN3UIManager> MakeInterface() override {
    auto made = std::make_unique<QuestionRecorder>();
    questions = made.get();
    return made;
  }
  // Lays out three kinds of category: Pencil is built in only, Ink is built in and has a user
  // folder spelled ink, and Empty is a user folder without files. It has to run before Open, which
  // reads the folders.
  void MakeLibrary() {
    Item("program/Stencils/Pencil/Hatch.png");
    Item("program/Stencils/Ink/Blot.png");
    Item("home/user/Stencils/ink/Wash.png");
    Item("home/user/Stencils/ink/Blot2.png");
    std::filesystem::create_directories(User("Empty"));
  }
  // The category must exist, as the result of the search is used without a check.
  int32_t Serial(const std::string& name) { return Category(name)->GetSerial(); }

  QuestionRecorder* questions = nullptr;
};

TEST_F(CollectionEditingTest, ABuiltInOnlyCategoryGainsItsUserFolderAndIsAnnounced) {
  MakeLibrary();
  Open(0);
  const size_t before = Names().size();
  const int32_t pencil = Serial("Pencil");
  // The name is matched ignoring case, so the existing Pencil is given a user folder instead of a
  // second category being made.
  EXPECT_EQ(collection->CreateCategory(u"PENCIL", 1), 0);
  EXPECT_EQ(Names().size(), before) << "no second category";
  EXPECT_TRUE(std::filesystem::is_directory(User("Pencil"))) << "in the category's spelling";
  EXPECT_FALSE(std::filesystem::exists(User("PENCIL")));
  ASSERT_NE(Category("Pencil")->GetUserFolder(0), nullptr);
  EXPECT_EQ(backbone.CountOf(CTN3ResourceCollection::kMessageCategoryChanged, pencil), 1);

  // Items the user puts there now belong to it.
  Item("home/user/Stencils/Pencil/Mine.png");
  // The file was written directly to disk, so the category has to look at its folders again before
  // it lists both the built-in and the user's item.
  Category("Pencil")->ScanFiles(0);
  EXPECT_EQ(ItemNames(Category("Pencil")), (Strings{"Hatch", "Mine"}));
}

TEST_F(CollectionEditingTest, ACategoryWithAUserFolderKeepsItWhateverTheCaseAsked) {
  MakeLibrary();
  Open(0);
  const int32_t ink = Serial("Ink");
  EXPECT_EQ(collection->CreateCategory(u"INK", 1), 0);
  EXPECT_FALSE(std::filesystem::exists(User("INK")));
  EXPECT_EQ(ItemNames(Category("Ink")), (Strings{"Blot", "Blot2", "Wash"}));
  // One message is sent even though the user folder was there already and nothing was made.
  EXPECT_EQ(backbone.CountOf(CTN3ResourceCollection::kMessageCategoryChanged, ink), 1);

  EXPECT_EQ(collection->CreateCategory(u"empty", 0), 0);
  EXPECT_FALSE(std::filesystem::exists(User("empty")))
      << "a user-only category is not hidden by a second folder";
}

TEST_F(CollectionEditingTest, NamesThatWouldLeaveTheUserRootAreRefusedAndReservedOnesMakeNothing) {
  MakeLibrary();
  Open(0);
  const size_t before = Names().size();
  // The first eight names are refused with an error: empty, dots only, holding a separator or a
  // null, or stepping upwards behind colons. The reserved name passes with 0 in either letter
  // case, so for it only the checks after the loop show that nothing was made. The length 3 is
  // needed because a plain literal would end at the null and read as "a".
  const struct {
    tCString name;
    int result;
  } cases[] = {
      {u"", kResultBadParameter},
      {u".", kResultBadParameter},
      {u"..", kResultBadParameter},
      {u"../Escaped", kResultBadParameter},
      {u"a/b", kResultBadParameter},
      {tCString(u"a\0b", 3), kResultBadParameter},
      {u"::", kResultBadParameter},
      {u"Deep:..:..", kResultBadParameter},
      {u"recent", 0},
      {u"RECENT", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(collection->CreateCategory(c.name, 1), c.result) << Narrow(c.name);
  }
  EXPECT_EQ(Names().size(), before);
  EXPECT_FALSE(std::filesystem::exists(User("recent")));
  // Taken from the user root, "../Escaped" would have landed here, one folder above it.
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("home/user/Escaped")));
  // The recorder was in place before Open, so neither opening the library nor any of the ten calls
  // sent a message.
  EXPECT_TRUE(backbone.messages.empty());
}

TEST_F(CollectionEditingTest, ANewCategoryComesLastAndIsAnnounced) {
  MakeLibrary();
  Open(0);
  EXPECT_EQ(collection->CreateCategory(u"Fresh", 1), 0);
  EXPECT_EQ(Names().back(), "Fresh");
  EXPECT_TRUE(std::filesystem::is_directory(User("Fresh")));
  EXPECT_EQ(backbone.CountOf(CTN3ResourceCollection::kMessageCategoryChanged, Serial("Fresh")), 1);
}

TEST_F(CollectionEditingTest, ACategoryNameCheckCanRefuse) {
  Open(0);
  // The check answers 1 to allow a name and 0 to refuse it. A refused name still gives 0 from
  // CreateCategory, so only the disk tells the two apart.
  collection->SetNameCheck([](tCString name) { return name == u"Allowed" ? 1 : 0; });
  EXPECT_EQ(collection->CreateCategory(u"Other", 0), 0);
  EXPECT_FALSE(std::filesystem::exists(User("Other")));
  EXPECT_EQ(collection->CreateCategory(u"Allowed", 0), 0);
  EXPECT_TRUE(std::filesystem::exists(User("Allowed")));
}

TEST_F(CollectionEditingTest, BuiltInItemsAreNeverDeletedUserItemsAre) {
  MakeLibrary();
  Open(0);
  const int32_t ink = Serial("Ink");
  // Blot is listed in the category but lies under the built-in root, so the request is refused and
  // the file stays.
  EXPECT_EQ(collection->DeleteItemByName(ink, u"Blot"), kResultBadParameter);
  EXPECT_TRUE(std::filesystem::exists(BuiltIn("Ink/Blot.png")));
  EXPECT_EQ(collection->DeleteItemByName(ink, u"wash"), 0);
  EXPECT_FALSE(std::filesystem::exists(User("ink/Wash.png")));
  EXPECT_EQ(ItemNames(Category("Ink")), (Strings{"Blot", "Blot2"}));
  // The same item was deleted two steps before under another letter case, so the name no longer
  // answers to anything.
  EXPECT_EQ(collection->DeleteItemByName(ink, u"Wash"), kResultBadParameter);
  EXPECT_EQ(collection->DeleteItem(ink + 1000, 0), kResultBadParameter);
}

// The user may keep an item beside a built-in one of the same name: asked
// by that name, only the user's item changes.
TEST_F(CollectionEditingTest, ByNameOnlyTheUsersItemIsRenamedOrDeletedBesideABuiltInOne) {
  for (const bool renamed : {true, false}) {
    SCOPED_TRACE(renamed ? "renamed" : "deleted");
    // The previous round renamed or deleted the user's file, so the user root is built anew. Open
    // then replaces the collection and reads both roots afresh.
    std::filesystem::remove_all(scratch.Path("home/user/Stencils"));
    Item("program/Stencils/Ink/Blot.png");
    Item("home/user/Stencils/Ink/Blot.png");
    Open(0);
    const int32_t ink = Serial("Ink");
    ASSERT_EQ(ItemNames(Category("Ink")), (Strings{"Blot", "Blot"}));
    const int changed = renamed ? collection->RenameItemByName(ink, u"Blot", u"Splash")
                                : collection->DeleteItemByName(ink, u"Blot");
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(std::filesystem::exists(BuiltIn("Ink/Blot.png")));
    EXPECT_FALSE(std::filesystem::exists(User("Ink/Blot.png")));
    // Splash.png may exist only in the renaming round, and it lies in the user's folder with the
    // old extension kept.
    EXPECT_EQ(std::filesystem::exists(User("Ink/Splash.png")), renamed);
    // Left alone, it is refused by its position too.
    const int builtIn = Category("Ink")->IndexOfItemByName(u"Blot");
    // The user's Blot is gone by now, so the search by name can only give the position of the
    // built-in one.
    EXPECT_EQ(collection->RenameItem(ink, builtIn, u"Other"), kResultBadParameter);
    EXPECT_TRUE(std::filesystem::exists(BuiltIn("Ink/Blot.png")));
  }
}

// Names compare ignoring case and extension, so one name may answer for
// several of the user's files: it means the only one answering, else the
// only one of exactly that name; else it is refused and nothing changes.
TEST_F(CollectionEditingTest, ByNameOnlyTheOneItemTheNameMeansChanges) {
  // Blot.png and blot.png are two files only on a disk that tells case apart, which this test
  // relies on.
  const char* files[] = {"Blot.png", "blot.png", "Wash.png", "Wash.jpg", "Ink.png"};
  // "Blot" and "blot" each answer for two files, and the exact spelling settles it. "BLOT" answers
  // for the same two and matches neither exactly, so it is refused. "Wash" is the exact name of
  // both the .png and the .jpg, and "wash" of neither, so both are refused. "INK" answers for one
  // file only, so its letter case does not matter.
  const struct {
    const char16_t* name;
    const char* changed;  // null: refused
  } cases[] = {{u"Blot", "Blot.png"}, {u"blot", "blot.png"}, {u"BLOT", nullptr},
               {u"Wash", nullptr},    {u"wash", nullptr},    {u"INK", "Ink.png"}};
  for (const auto& c : cases)
    for (const bool renamed : {true, false}) {
      SCOPED_TRACE(Narrow(c.name) + (renamed ? " renamed" : " deleted"));
      // Each round changes or keeps files, so all five are written again and the collection is
      // opened anew.
      std::filesystem::remove_all(scratch.Path("home/user/Stencils"));
      for (const char* file : files) Item(std::string("home/user/Stencils/Mine/") + file);
      Open(0);
      const int32_t mine = Serial("Mine");
      const int result = renamed ? collection->RenameItemByName(mine, c.name, u"Splash")
                                 : collection->DeleteItemByName(mine, c.name);
      EXPECT_EQ(result, c.changed ? 0 : kResultBadParameter);
      // Every file has to be there still except the one the case names; for a refused case that
      // means all five.
      for (const char* file : files)
        EXPECT_EQ(std::filesystem::exists(User("Mine/") + file),
                  !c.changed || std::string(file) != c.changed)
            << file;
      // Splash.png appears only when the round renames and the name was accepted.
      EXPECT_EQ(std::filesystem::exists(User("Mine/Splash.png")), renamed && c.changed);
    }
}

// A name differing only in case is the other item's too: on a disk that
// tells case apart the two files would stand side by side.
TEST_F(CollectionEditingTest, RenamingOntoAnExistingNameShowsTheMessageAndKeepsBoth) {
  for (const char16_t* name : {u"Wash", u"wASH"}) {
    SCOPED_TRACE(Narrow(name));
    std::filesystem::remove_all(scratch.Path("home/user/Stencils"));
    // The recorder lives through both rounds, so it is emptied to let each round count its own
    // single question.
    questions->questions.clear();
    Item("home/user/Stencils/Mine/Blot.png");
    Item("home/user/Stencils/Mine/Wash.png");
    Open(0);
    // Position 0 is Blot, as items are listed by name. The call returns 0 although the rename is
    // turned down; the recorded question is the only sign.
    EXPECT_EQ(collection->RenameItem(Serial("Mine"), 0, name), 0);
    // Counting the folder's entries also rules out a third file, such as one spelled wASH.png.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(User("Mine")),
                            std::filesystem::directory_iterator()),
              2);
    EXPECT_TRUE(std::filesystem::exists(User("Mine/Blot.png")));
    EXPECT_TRUE(std::filesystem::exists(User("Mine/Wash.png")));
    EXPECT_EQ(questions->questions.size(), 1u);
  }
  // ASSERT, because the next line takes element 0 and must not run on an empty list.
  ASSERT_EQ(questions->questions.size(), 1u);
  const QuestionRecorder::Question& asked = questions->questions[0];
  // Ids of this size do not fit a signed 32-bit integer, so they are kept as negative numbers:
  // 3000000645 becomes -1294966651. The cast brings the expected value into the same form.
  EXPECT_EQ(asked.caption, static_cast<int32_t>(3000000645u));
  // The string table holds "Taken.@Choose another.": the @ turns into a line break on the way to
  // the dialog.
  EXPECT_EQ(asked.message, "Taken.\nChoose another.");
  EXPECT_EQ(asked.yesLabel, static_cast<int32_t>(3000000016u));
  EXPECT_EQ(asked.singleButton, 1);
  EXPECT_EQ(asked.thirdLabel, -1);
  EXPECT_EQ(asked.requester, collection.get());
}

TEST_F(CollectionEditingTest, RenamingMovesTheFileAndKeepsTheItemsPlace) {
  Item("home/user/Stencils/Mine/Blot.png");
  Item("home/user/Stencils/Mine/Wash.png");
  Open(0);
  const int32_t mine = Serial("Mine");
  // The new name is given without an extension; the file keeps its .png.
  EXPECT_EQ(collection->RenameItem(mine, 0, u"Splash"), 0);
  EXPECT_FALSE(std::filesystem::exists(User("Mine/Blot.png")));
  EXPECT_TRUE(std::filesystem::exists(User("Mine/Splash.png")));
  EXPECT_EQ(ItemNames(Category("Mine")), (Strings{"Splash", "Wash"}));
  // Its own name in another case is no other item's.
  EXPECT_EQ(collection->RenameItem(mine, 0, u"SPLASH"), 0);
  EXPECT_FALSE(std::filesystem::exists(User("Mine/Splash.png")));
  EXPECT_TRUE(std::filesystem::exists(User("Mine/SPLASH.png")));
  // Neither rename met another item's name, the change of letter case included, so no question was
  // asked.
  EXPECT_TRUE(questions->questions.empty());
}

TEST_F(CollectionEditingTest, RenamingToANameThatIsNoPlainFileNameIsRefused) {
  Item("home/user/Stencils/Mine/Blot.png");
  Open(0);
  const int32_t mine = Serial("Mine");
  // As with category names, the null inside "x\0y" is kept only because the length is passed
  // along.
  for (const tCString& name : {tCString(u""), tCString(u".."), tCString(u"../Out"),
                               tCString(u"a/b"), tCString(u"x\0y", 3)}) {
    EXPECT_EQ(collection->RenameItem(mine, 0, name), kResultBadParameter) << Narrow(name);
  }
  EXPECT_TRUE(std::filesystem::exists(User("Mine/Blot.png")));
  // Mine must remain the only entry of the user root: "../Out", taken from Mine, would have come
  // to lie beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(User()),
                          std::filesystem::directory_iterator()),
            1);
}

class CategoryMenuTest : public CollectionEditingTest {
 protected:
  // Registered by name in pool 0, as the menu manager finds it.
  CTextList* Pooled(const std::string& name) {
    // Null stands both for a name that is not in the pool and for a resource of another kind. The
    // tests use that to see whether the lists were released.
    return dynamic_cast<CTextList*>(resources.FindResource(kTextListPool, Text(name)));
  }
  // Joins the collection's serial and the category name: with serial 3, Mine gives
  // "TN3RCMG_3_Mine". The serial keeps the lists of two collections apart when their categories
  // share names. Call it only after Open.
  std::string ListName(const std::string& category) {
    return "TN3RCMG_" + std::to_string(collection->GetSerial()) + "_" + category;
  }
};

TEST_F(CategoryMenuTest, EachCategoryWithItemsOpensAListOfItsItems) {
  Item("home/user/Stencils/Mine/A.png");
  Item("home/user/Stencils/Mine/B.png");
  Item("home/user/Stencils/Mine/C.png");
  std::filesystem::create_directories(User("Empty"));
  Open(0);
  CTextList popup;
  ASSERT_EQ(collection->BuildCategoryMenu(&popup), 0);
  ASSERT_EQ(popup.GetCount(), 1) << "an empty category has no entry, nor a separator first";
  const int32_t serial = Serial("Mine");
  // An entry consists of the label, a ">" and the name under which the list of items was
  // registered; through that name the menu finds the list.
  EXPECT_EQ(Narrow(popup.GetString(0)), "Mine>" + ListName("Mine"));
  // Values are shifted by 100: the category's serial here and in the list's id, and the item's
  // position inside the list, so position 2 is stored as 102. Whoever handles a choice has to take
  // the 100 off both.
  EXPECT_EQ(popup.GetValue(0), serial + 100);

  CTextList* items = Pooled(ListName("Mine"));
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->GetId(), serial + 100);
  ASSERT_EQ(items->GetCount(), 3);
  EXPECT_EQ(Narrow(items->GetString(2)), "C");
  EXPECT_EQ(items->GetValue(2), 102);

  // A choice decodes back to the category and the item.
  static int32_t chosenSerial = 0;
  static int32_t chosenIndex = 0;
  // The callback captures nothing and writes to the two static locals, which a lambda may use
  // without a capture.
  collection->SetSelectionCallback([](CTN3ResourceCollection*, int32_t category, int32_t index) {
    chosenSerial = category;
    chosenIndex = index;
    return 0;
  });
  EXPECT_EQ(collection->SelectItem(items->GetId() - 100, items->GetValue(2) - 100), 0);
  EXPECT_EQ(chosenSerial, serial);
  EXPECT_EQ(chosenIndex, 2);
  // Selecting also makes the item the current one, so its path and category can be asked for
  // afterwards.
  EXPECT_EQ(Narrow(collection->GetCurrentItemPath()), User("Mine/C.png"));
  EXPECT_EQ(Narrow(collection->GetCurrentCategoryName()), "Mine");

  // From here on the pool no longer finds the list by name, and items is not used again.
  EXPECT_EQ(collection->ReleaseMenuStrings(), 0);
  EXPECT_EQ(Pooled(ListName("Mine")), nullptr);
}

TEST_F(CategoryMenuTest, AListWithEntriesGetsTheSeparatorFirstAndASecondBuildReleasesTheFirst) {
  Item("home/user/Stencils/Mine/A.png");
  Open(0);
  CTextList popup;
  popup.Add(u"Own entry", 7);
  ASSERT_EQ(collection->BuildCategoryMenu(&popup), 0);
  // The list's own entry, the separator and Mine. The separator is added because the list was not
  // empty at the start.
  ASSERT_EQ(popup.GetCount(), 3);
  EXPECT_EQ(Narrow(popup.GetString(1)), "-");
  EXPECT_EQ(static_cast<uint32_t>(popup.GetValue(1)), 0xB2DFA190u);
  CTextList* first = Pooled(ListName("Mine"));
  ASSERT_NE(first, nullptr);

  CTextList again;
  // No release stands between the two builds, so the second has to clear away the first one's list
  // itself. From here on first is not used again.
  ASSERT_EQ(collection->BuildCategoryMenu(&again), 0);
  CResourcePool* pool = resources.GetPool(kTextListPool);
  // Counts the lists with this name by walking the pool, since a search by name would not reveal a
  // duplicate.
  int lists = 0;
  for (int i = 0; i < pool->GetCount(); ++i)
    lists += pool->GetAt(i)->GetName() == Text(ListName("Mine"));
  EXPECT_EQ(lists, 1) << "one menu's lists at a time";
}

TEST_F(CategoryMenuTest, AnAllEmptyLibraryAddsNothingAndANullListIsRefused) {
  std::filesystem::create_directories(User("Empty"));
  Open(0);
  CTextList popup;
  ASSERT_EQ(collection->BuildCategoryMenu(&popup), 0);
  EXPECT_EQ(popup.GetCount(), 0);
  popup.Add(u"Own entry", 7);
  // The separator depends only on the list having entries already, not on a category following it,
  // so here it comes last.
  ASSERT_EQ(collection->BuildCategoryMenu(&popup), 0);
  EXPECT_EQ(popup.GetCount(), 2) << "only the separator";
  EXPECT_EQ(collection->BuildCategoryMenu(nullptr), kResultBadParameter);
}

}  // namespace
}  // namespace collection_test
