// A headless program's library owner: its collection's category menu shown
// by the menu manager, the user's choice coming back through the message
// loop to the owner and on to its selection callback.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/library/ResourceCollection.h"
#include "framework/base/File.h"
#include "framework/base/FolderRef.h"
#include "framework/base/StringFileWriter.h"
#include "framework/base/StringTable.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/ui/kit/MenuTesting.h"
#include "ui/kit/MenuInfo.h"

namespace {

// The literal is four bytes and a terminating NUL; the filter takes the NUL off, or it would ask a
// file for a fifth byte.
constexpr char kSignature[] = "TNTS";

// Accepts a file only when the read succeeds and its first four bytes match. The buffer starts
// zeroed, so a shorter file leaves no undefined bytes for the comparison.
int SignatureFilter(tCFile* file, CTN3ResourceCategory*) {
  char head[sizeof(kSignature) - 1] = {};
  return file->Read(head, sizeof(head)) == 0 && std::memcmp(head, kSignature, sizeof(head)) == 0;
}

tCString Text(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}

struct Selected {
  int32_t serial;
  int32_t index;
};
// The callback is a plain function with no place for test state, so the choices gather here. The
// list outlives each test, which is why SetUp clears it.
std::vector<Selected> g_selected;

int RememberSelection(CTN3ResourceCollection*, int32_t serial, int32_t index) {
  g_selected.push_back({serial, index});
  return 0;
}

// What a stencil or sticker owner does with its library's menu: builds it
// after its own entries, shows it, and turns the choice of an item list's
// entry into the item's selection.
class LibraryOwner : public CTN3UIBaseObject {
 public:
  // The filter, callback and root setting are in place before Init, which finds the categories:
  // the first test looks up Own as soon as the owner is constructed.
  LibraryOwner(CTN3MenuManager* menus, const std::string& builtIn, const std::string& user)
      : m_menus(menus) {
    m_collection.SetFileFilter(SignatureFilter)->SetSelectionCallback(RememberSelection);
    m_collection.SetRootIsCategory(0);
    const tCFolderRef builtInRoot(Text(builtIn));
    const tCFolderRef userRoot(Text(user));
    EXPECT_EQ(m_collection.Init(0, this, &builtInRoot, &userRoot, 1, -1), 0);
  }
  // Covers a menu that ended without an item choice, where OnMessage does not get to its own
  // release.
  ~LibraryOwner() override { m_collection.ReleaseMenuStrings(); }

  // Builds a new list on each call, so a category added since the last one shows up. The request
  // holds a bare pointer to the list, so m_popup keeps it alive after this returns, while the
  // choice is still to be delivered.
  void ShowMenu() {
    m_popup = std::make_unique<CTextList>();
    m_popup->SetId(kOwnerMenu);
    ASSERT_EQ(m_collection.BuildCategoryMenu(m_popup.get()), 0);
    CTN3MenuInfo request;
    request.prebuiltMenu = m_popup.get();
    request.descriptionId = kOwnerMenu;
    request.screenPosition = {10, 20};
    m_menus->ShowPopupMenu(&request, this);
  }
  // For an item list, the sender's menu id and the payload both carry kMenuValueOffset: a payload
  // of the offset plus 1 selects item 1. A choice from the owner's own list, 7001, is answered
  // with 0, as its entries are categories and not items.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) override {
    if (code != CTN3MenuManager::kMessageMenuChoice) return 0;
    const int32_t list = CTN3MenuManager::MenuIdOfSender(sender);
    if (list == kOwnerMenu) return 0;
    const int result = m_collection.SelectItem(
        list - CTN3ResourceCollection::kMenuValueOffset,
        static_cast<int32_t>(payload) - CTN3ResourceCollection::kMenuValueOffset);
    m_collection.ReleaseMenuStrings();
    return result == 0 ? kResultHandled : result;
  }
  CTN3ResourceCollection& Collection() { return m_collection; }
  CTextList* Popup() { return m_popup.get(); }

 private:
  static constexpr int32_t kOwnerMenu = 7001;
  CTN3MenuManager* m_menus;
  CTN3ResourceCollection m_collection;
  std::unique_ptr<CTextList> m_popup;
};

class CollectionMenuProgramTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    ASSERT_TRUE(scratch.IsReady());
    g_selected.clear();
    // The interface's separator text, as the menu manager knows it.
    auto texts = std::make_unique<tCStringTable>();
    tCMemFile file;
    tCStringFileWriter writer(&file);
    writer.WriteEntry(static_cast<int>(0xB2DFA190u), u"", u"-");
    file.SetPosition(0);
    texts->Load(&file, 1);
    ui.SetStringTable(std::move(texts));
  }
  std::string BuiltIn() { return scratch.Path("program/Stencils/"); }
  std::string User() { return scratch.Path("home/user/Stencils/"); }
  void Item(const std::string& below) { scratch.WriteFile(below, kSignature); }

  ScratchFolder scratch;
};

TEST_F(CollectionMenuProgramTest, AChosenItemOfAUserCategoryReachesTheSelectionCallback) {
  Item("program/Stencils/Ink/Blot.png");
  Item("home/user/Stencils/Own/A.png");
  Item("home/user/Stencils/Own/B.png");
  scratch.WriteFile("home/user/Stencils/Own/Foreign.png", "PNG");
  LibraryOwner owner(menus.get(), BuiltIn(), User());
  CTN3ResourceCategory* own = owner.Collection().FindCategoryByName(u"Own");
  ASSERT_NE(own, nullptr);
  // The script goes by menu position: this entry first, then 1 for the second item of its submenu,
  // which the path check below expects to be B.png. Foreign.png lacks the signature and is there
  // to be turned away by the filter.
  const int ownEntry = owner.Collection().IndexOfCategoryByName(u"Own");

  scripted().ScriptChoice({ownEntry, 1});
  owner.ShowMenu();
  EXPECT_EQ(DeliverChoices(), 1);
  ASSERT_EQ(g_selected.size(), 1u);
  EXPECT_EQ(g_selected[0].serial, own->GetSerial());
  EXPECT_EQ(g_selected[0].index, 1);
  EXPECT_EQ(owner.Collection().GetCurrentItemPath(), Text(User() + "Own/B.png"));
  EXPECT_TRUE(ui.ran.empty()) << "the owner took the choice; no command ran";
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CollectionMenuProgramTest, ACategoryCreatedThenFilledIsInTheNextMenu) {
  Item("program/Stencils/Ink/Blot.png");
  LibraryOwner owner(menus.get(), BuiltIn(), User());
  scripted().ScriptDismissal();
  owner.ShowMenu();
  DeliverChoices();
  ASSERT_EQ(owner.Popup()->GetCount(), 1);

  ASSERT_EQ(owner.Collection().CreateCategory(u"Mine", 1), 0);
  Item("home/user/Stencils/Mine/Drop.png");
  CTN3ResourceCategory* mine = owner.Collection().FindCategoryByName(u"Mine");
  ASSERT_NE(mine, nullptr);
  // The file was written straight to disk after the category was made, so the category has to scan
  // before the next menu is built.
  mine->ScanFiles(0);

  scripted().ScriptChoice({1, 0});
  owner.ShowMenu();
  ASSERT_EQ(owner.Popup()->GetCount(), 2);
  // An entry is its caption, then '>' and its submenu's name, made from the collection's serial
  // and the category's name: serial 5 would give Mine>TN3RCMG_5_Mine.
  EXPECT_EQ(owner.Popup()->GetString(1).ToNarrow(),
            "Mine>TN3RCMG_" + std::to_string(owner.Collection().GetSerial()) + "_Mine");
  EXPECT_EQ(DeliverChoices(), 1);
  ASSERT_EQ(g_selected.size(), 1u);
  EXPECT_EQ(g_selected[0].serial, mine->GetSerial());
  EXPECT_EQ(g_selected[0].index, 0);
}

}  // namespace
