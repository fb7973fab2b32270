// The swatch pane as the program ships it, over a swatch manager of its
// own: the lists' layout in rows and in the grid, names that shrink to fit,
// picking, deleting and renaming, and following the manager's notices.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "content/library/SwatchManager.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/TxWidget.h"
#include "platform/VirtualKeys.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuManager.h"
#include "ui/panes/SwatchPane.h"

namespace {

using Pane = CTN3SwatchPane;
constexpr int kGlobal = CTN3SwatchManager::kListGlobal;
constexpr int kLocal = CTN3SwatchManager::kListLocal;

// Keeps the colours the pane sets.
class ColourBackbone : public tCCmdTarget {
 public:
  // The colour travels as the payload itself, not behind a pointer. Everything else is answered
  // with 0 and forgotten.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (set && code == Pane::kMessageSetColour) colours.push_back(static_cast<uint32_t>(payload));
    return 0;
  }
  std::vector<uint32_t> colours;
};

// The interface with a swatch manager among its managers and its commands
// only recorded.
class SwatchInterface : public AnswerLog {
 public:
  // Nothing is carried out, so pressing an add button leaves the lists as they were and only the
  // command's id can be checked.
  int ExecutePlainCommand(uint32_t id, tCCmdTarget*) override {
    ran.push_back(id);
    return 0;
  }
  std::vector<uint32_t> ran;
};

// The pane runs under an interface of its own, not the base fixture's manager, because it needs a
// real swatch manager. Swatches are added quietly before Open; the tests then act through messages
// and compare the pane's widgets with what the manager holds.
class SwatchPaneTest : public DialogTest {
 protected:
  // The interface takes the manager's place as UI manager and backdrop target before any manager
  // is created. The factories must all be set before CreateManagers runs.
  void SetUp() override {
    DialogTest::SetUp();
    // The text shown for a swatch whose stored name is the default; the rename test relies on it.
    SetString(3000000285, "No name");
    tCCmdTarget::SetBackboneTarget(&backbone);
    SetUIManager(&ui);
    tCCmdTarget::SetBackdropTarget(&ui);
    ui.SetBackdrop(backdrop);
    for (int slot = 0; slot < static_cast<int>(InterfaceManager::kCount); ++slot) {
      const auto which = static_cast<InterfaceManager>(slot);
      // Only the swatch slot gets its real manager. The others are filled with plain base objects,
      // so creation succeeds without bringing in their work.
      if (which == InterfaceManager::kSwatches)
        ui.SetManagerFactory(which, {[] { return new (std::nothrow) CTN3SwatchManager(); }, {}});
      else
        ui.SetManagerFactory(which, {[] { return new (std::nothrow) CTN3UIBaseObject(); }, {}});
    }
    ASSERT_EQ(ui.CreateManagers(), 0);
    swatches = dynamic_cast<CTN3SwatchManager*>(ui.GetManager(InterfaceManager::kSwatches));
    ASSERT_NE(swatches, nullptr);
    ui.SetMenuManager(&menus);
  }
  // The pane is released while the interface and its managers still exist. Afterwards the global
  // targets go back to the base fixture's manager, which its own TearDown expects to find, and
  // before the interface is destroyed as a member.
  void TearDown() override {
    if (pane) ui.ReleasePane(pane);
    pane = nullptr;
    ui.SetMenuManager(nullptr);
    ui.ShutDown();
    ui.SetBackdrop(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    tCCmdTarget::SetBackdropTarget(&manager);
    SetUIManager(&manager);
    // Lifts Alt whatever the test left behind, so that a held key does not turn a later click into
    // a deletion.
    backend().InjectKey(GetMainWindow()->GetHandle(), platform::kKeyMenu, false);
    DialogTest::TearDown();
  }
  // The setting for names is made before the pane is built, as it decides the layout the pane
  // opens in: 0 opens it as a grid.
  Pane& Open(int withNames = 1) {
    ui.SetSwatchNames(withNames);
    pane = new Pane();
    EXPECT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    ui.AddOpenPane(pane);
    EXPECT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
    return *pane;
  }
  // A swatch added quietly, before the pane opens or rebuilds.
  int Add(int list, uint32_t colour, const char16_t* name = u"%%") {
    int id = -1;
    EXPECT_EQ(swatches->AddSwatch(list, colour, tCString(name), 0, &id), 0);
    return id;
  }
  // Gives null for a swatch without a control, for instance after its deletion.
  CWidget* SwatchWidget(int id) {
    CTN2Button* control = pane->FindSwatchControl(id);
    return control ? control->GetWidget() : nullptr;
  }
  // The swatch must be shown in the pane, as its widget is used without a check.
  CTxWidget* Name(int id) {
    return dynamic_cast<CTxWidget*>(SwatchWidget(id)->FindChildById(Pane::kNameId));
  }
  CWidget* Header(int id) { return pane->GetContent()->FindChildById(id); }
  bool HeaderShown(int id) { return Header(id) && Header(id)->IsVisible(); }
  // Passes back the pane's answer to the message, which is 2 for a click on a swatch.
  int Click(int id) {
    return pane->OnMessage(CTN3ControlPane::kMessageControlClicked, pane->FindSwatchControl(id), 0,
                           1);
  }
  // Sends one key per character. The rename text is fetched again for each, and an Enter or Escape
  // must come last because it ends the rename.
  void Type(const std::u16string& keys) {
    for (const char16_t key : keys) {
      CWidget* handled = nullptr;
      pane->GetRenameText()->DispatchKeyDown(&handled, key);
    }
  }
  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }

  SwatchInterface ui;
  CTN3MenuManager menus;
  ColourBackbone backbone;
  CTN3SwatchManager* swatches = nullptr;
  Pane* pane = nullptr;
};

TEST_F(SwatchPaneTest, EmptyListsShowNoHeaderAndNoHeight) {
  Open();
  EXPECT_FALSE(HeaderShown(Pane::kLocalHeaderId));
  EXPECT_FALSE(HeaderShown(Pane::kGlobalHeaderId));
  EXPECT_EQ(pane->GetContent()->GetHeight(), 0);
  // Only the global list: its header at the top, the local one hidden.
  const int id = Add(kGlobal, 0xFF112233u);
  // The swatch was added without a notice, so the pane learns of it only here.
  pane->RebuildLists(2, 0);
  EXPECT_FALSE(HeaderShown(Pane::kLocalHeaderId));
  ASSERT_TRUE(HeaderShown(Pane::kGlobalHeaderId));
  EXPECT_EQ(Header(Pane::kGlobalHeaderId)->GetTopLeft().y, 0);
  // The hidden local header takes up no room: the global list begins at 0 and its first swatch
  // directly below its header.
  EXPECT_EQ(SwatchWidget(id)->GetTopLeft().y, Header(Pane::kGlobalHeaderId)->GetHeight());
}

TEST_F(SwatchPaneTest, TheLocalListComesFirstInRowsWithItsChipAtFive) {
  const int local = Add(kLocal, 0xFF0000FFu, u"Sea");
  const int global[] = {Add(kGlobal, 0xFFFF0000u, u"Red"), Add(kGlobal, 0xFF00FF00u, u"Green")};
  Open();
  const int header = Header(Pane::kLocalHeaderId)->GetHeight();
  const int row = SwatchWidget(local)->GetHeight();
  EXPECT_EQ(SwatchWidget(local)->GetTopLeft(), tCPoint(0, header));
  EXPECT_EQ(SwatchWidget(local)->GetWidth(), pane->GetContent()->GetWidth());
  // Each list is its header followed by its rows. With a header of 20 and a row of 24, the local
  // swatch would be at 20, the second header at 44, the global swatches at 64 and 88, and the
  // content 112 high.
  EXPECT_EQ(Header(Pane::kGlobalHeaderId)->GetTopLeft().y, header + row);
  EXPECT_EQ(SwatchWidget(global[0])->GetTopLeft().y, 2 * header + row);
  EXPECT_EQ(SwatchWidget(global[1])->GetTopLeft().y, 2 * header + 2 * row);
  EXPECT_EQ(pane->GetContent()->GetHeight(), 2 * header + 3 * row);
  EXPECT_EQ(SwatchWidget(local)->FindChildById(Pane::kChipId)->GetTopLeft().x, 5);
  EXPECT_EQ(Name(local)->GetText(), tCString(u"Sea"));
  EXPECT_EQ(Name(local)->IsVisible(), 1);
}

TEST_F(SwatchPaneTest, TwelveSwatchesInTheGridMakeRowsOfFiveFiveAndTwo) {
  std::vector<int> local;
  // The steps of 20 end at 220 and stay within the lowest byte, so every colour remains opaque and
  // distinct.
  for (int i = 0; i < 12; ++i) local.push_back(Add(kLocal, 0xFF000000u | (i * 20), u"Chip"));
  const int global = Add(kGlobal, 0xFFFFFFFFu, u"White");
  Open(0);
  EXPECT_EQ(pane->GetDisplayMode(), Pane::kGrid);
  const int header = Header(Pane::kLocalHeaderId)->GetHeight();
  const int cellWidth = SwatchWidget(local[0])->GetWidth();
  const int cellHeight = SwatchWidget(local[0])->GetHeight();
  // A cell is a fifth of the content's width in whole pixels; any remainder stays empty at the
  // right.
  EXPECT_EQ(cellWidth, pane->GetContent()->GetWidth() / 5);
  for (int i = 0; i < 12; ++i) {
    // The remainder by five gives the column and the quotient the row: swatch 7 lies in column 2
    // of row 1, swatch 11 in column 1 of row 2.
    EXPECT_EQ(SwatchWidget(local[i])->GetTopLeft(),
              tCPoint((i % 5) * cellWidth, header + (i / 5) * cellHeight))
        << i;
    EXPECT_EQ(Name(local[i])->IsVisible(), 0);
    // The name is the cell's tool tip.
    EXPECT_EQ(pane->FindSwatchControl(local[i])->GetToolTipText(), tCString(u"Chip"));
  }
  // The next list starts on a new row under its own header.
  EXPECT_EQ(Header(Pane::kGlobalHeaderId)->GetTopLeft().y, header + 3 * cellHeight);
  EXPECT_EQ(SwatchWidget(global)->GetTopLeft(), tCPoint(0, 2 * header + 3 * cellHeight));
  EXPECT_EQ(pane->GetContent()->GetHeight(), 2 * header + 4 * cellHeight);
  // Back to rows: the names show again, the tips go.
  int32_t rows = Pane::kRows;
  // The mode is handed over by pointer and the pane lays itself out again without being reopened.
  pane->OnMessage(Pane::kMessageDisplayMode, nullptr, PayloadOf(&rows), 1);
  EXPECT_EQ(Name(local[0])->IsVisible(), 1);
  EXPECT_TRUE(pane->FindSwatchControl(local[0])->GetToolTipText().IsEmpty());
}

TEST_F(SwatchPaneTest, ANameTooWideShrinksFromFourteenToNineAtTheSmallest) {
  const char16_t* names[] = {u"Red", u"A rather longer swatch name here",
                             u"A name far too long ever to fit the row at all, whatever its size"};
  std::vector<int> ids;
  for (const char16_t* name : names) ids.push_back(Add(kLocal, 0xFF808080u, name));
  Open();
  // The width left for a name once the layout's fixed share of the row is taken off.
  const int room = pane->GetContent()->GetWidth() - Pane::kNameRoom;
  // The first fits at 14 where the layout put it.
  EXPECT_EQ(Name(ids[0])->GetPointSize(), 14.0f);
  EXPECT_EQ(Name(ids[0])->GetTopLeft().y, 5);
  for (size_t i = 1; i < ids.size(); ++i) {
    CTxWidget* name = Name(ids[i]);
    const float size = name->GetPointSize();
    EXPECT_GE(size, 9.0f) << i;
    EXPECT_LT(size, 14.0f) << i;
    // A name must fit at the size it was given unless that is already the smallest, where it may
    // run over.
    EXPECT_TRUE(size == 9.0f || name->GetWidth() <= room) << i;
    // The smaller the text, the lower its top, to keep it level in the row: a size of 11 puts it
    // at 7, a size of 13 at 6. The size is read from the widget because it depends on the measured
    // width of the text.
    const int expectedTop = size <= 10.0f ? 9 : size <= 12.0f ? 7 : 6;
    EXPECT_EQ(name->GetTopLeft().y, expectedTop) << i;
  }
  // The longest name ends at the limit and still does not fit, which shows that the shrinking
  // stops there and does not go on until there is room.
  EXPECT_EQ(Name(ids[2])->GetPointSize(), 9.0f);
  EXPECT_GT(Name(ids[2])->GetWidth(), room);
}

TEST_F(SwatchPaneTest, AClickPicksTheColourAnAltClickDeletesWithoutAsking) {
  const int blue = Add(kLocal, 0xFF2040FFu, u"Blue");
  const int unset = Add(kLocal, CTN3SwatchInfo::kNoColour);
  Open();
  // Both clicks count as handled, including the one that gives no colour.
  EXPECT_EQ(Click(blue), 2);
  EXPECT_EQ(Click(unset), 2);
  // A swatch without a colour yet gives none.
  EXPECT_EQ(backbone.colours, std::vector<uint32_t>{0xFF2040FFu});
  // The pane looks at the state of Alt while it handles the click, so the key is held around that
  // one message only.
  backend().InjectKey(GetMainWindow()->GetHandle(), platform::kKeyMenu, true);
  EXPECT_EQ(Click(blue), 2);
  backend().InjectKey(GetMainWindow()->GetHandle(), platform::kKeyMenu, false);
  EXPECT_EQ(swatches->GetSwatch(blue), nullptr);
  EXPECT_EQ(pane->FindSwatchControl(blue), nullptr);
  EXPECT_EQ(backbone.colours.size(), 1u);
  // The remaining swatch has moved up into the first place, so the deletion also laid the list out
  // again.
  EXPECT_EQ(SwatchWidget(unset)->GetTopLeft().y, Header(Pane::kLocalHeaderId)->GetHeight());
}

TEST_F(SwatchPaneTest, ARenameKeepsTheTypedNameAndAnEmptyOrDefaultOneStoresNoName) {
  const int id = Add(kLocal, 0xFF804020u, u"Rust");
  Open();
  // The rows run in order on the same swatch. Escape in the second leaves the Sky of the first. A
  // single backspace empties the whole name in the third, so the rename starts with its text
  // selected. Typing the default text itself stores no name, so the swatch does not keep that text
  // as a name of its own.
  const struct {
    std::u16string keys;
    const char16_t* stored;
    const char16_t* shown;
  } cases[] = {
      {u"Sky\r", u"Sky", u"Sky"},    {u"Sea\x1b", u"Sky", u"Sky"},
      {u"\b\r", u"%%", u"No name"},  {u"No name\r", u"%%", u"No name"},
      {u"Moss\r", u"Moss", u"Moss"},
  };
  for (const auto& c : cases) {
    pane->OnMessage(Pane::kMessageRenameSwatch, nullptr, id, 1);
    ASSERT_EQ(pane->GetRenamedSwatch(), id);
    Type(c.keys);
    EXPECT_EQ(pane->GetRenamedSwatch(), -1);
    // The rename holds the input as the top modal widget; once it ends, nothing may be left there.
    EXPECT_EQ(GetTopModalWidget(), nullptr);
    EXPECT_EQ(swatches->GetSwatch(id)->name, tCString(c.stored));
    EXPECT_EQ(Name(id)->GetText(), tCString(c.shown));
    // A swatch without a name is drawn fainter, at 80 against 200. Comparing with a string object
    // compares the characters, not the two pointers.
    EXPECT_EQ(Name(id)->GetOpacity(), c.stored == std::u16string(u"%%") ? 80 : 200);
  }
  // Closing the pane keeps what was typed and gives the input back.
  pane->OnMessage(Pane::kMessageRenameSwatch, nullptr, id, 1);
  Type(u"Fern");
  ASSERT_EQ(pane->Close(0, 0, 0, 0), 0);
  EXPECT_EQ(GetTopModalWidget(), nullptr);
  EXPECT_EQ(swatches->GetSwatch(id)->name, tCString(u"Fern"));
  // Open again so that the next request reaches a live pane, not a closed one.
  ASSERT_EQ(pane->Open(0, 0, 0, 0, nullptr), 0);
  // A swatch that went is not renamed.
  pane->OnMessage(Pane::kMessageRenameSwatch, nullptr, id + 100, 1);
  EXPECT_EQ(pane->GetRenamedSwatch(), -1);
}

TEST_F(SwatchPaneTest, WithNamesHiddenTheRenameIsRefusedAndItsMenuItemDisabled) {
  const int id = Add(kGlobal, 0xFF804020u, u"Rust");
  Open(0);
  pane->OnMessage(Pane::kMessageRenameSwatch, nullptr, id, 1);
  EXPECT_EQ(pane->GetRenamedSwatch(), -1);
  // Menus asked for earlier stay in the record, so the new one is recognised by the count going up
  // by one.
  const size_t before = headless.GetMenus().GetAsked().size();
  pane->OnMessage(CTN3ControlPane::kMessageControlRightClicked, pane->FindSwatchControl(id), 0, 1);
  // The right click remembers its swatch, as the menu's answer names only the entry. The choice
  // below acts on it and then clears it to -1.
  EXPECT_EQ(pane->GetMenuTarget(), id);
  const auto asked = headless.GetMenus().GetAsked();
  ASSERT_EQ(asked.size(), before + 1);
  ASSERT_EQ(asked.back().items.size(), 2u);
  // Deleting needs no visible name and stays enabled; only the rename does.
  EXPECT_FALSE(asked.back().items[0].disabled);
  EXPECT_TRUE(asked.back().items[1].disabled);
  // The menu's delete.
  pane->OnMessage(CTN3MenuManager::kMessageMenuChoice,
                  CTN3MenuManager::MenuIdAsSender(Pane::kSwatchMenu), Pane::kDeleteItem, 1);
  EXPECT_EQ(swatches->GetSwatch(id), nullptr);
  EXPECT_EQ(pane->GetMenuTarget(), -1);
}

TEST_F(SwatchPaneTest, ASwatchIsScrolledIntoViewOnlyWhenPartlyOutside) {
  std::vector<int> ids;
  for (int i = 0; i < 30; ++i) ids.push_back(Add(kLocal, 0xFF000000u | i, u"Swatch"));
  Open();
  CWidget* content = pane->GetContent();
  const int view = pane->GetView()->GetHeight();
  // Without more rows than fit, none of the scrolling below could happen.
  ASSERT_GT(content->GetHeight(), view);
  EXPECT_EQ(content->GetTopLeft().y, 0);
  // The last swatch is brought in from below until its bottom meets the view's, which is the
  // smallest move that shows it whole.
  pane->ScrollIntoView(ids.back(), nullptr, 0);
  EXPECT_EQ(content->GetTopLeft().y + SwatchWidget(ids.back())->GetFrame().bottom, view);
  const int scrolled = content->GetTopLeft().y;
  // The one before it is already wholly in view, so the content must not move.
  pane->ScrollIntoView(ids[ids.size() - 2], nullptr, 0);
  EXPECT_EQ(content->GetTopLeft().y, scrolled);
  // Coming from above, the first swatch is aligned by its top instead.
  pane->ScrollIntoView(ids[0], nullptr, 0);
  EXPECT_EQ(content->GetTopLeft().y + SwatchWidget(ids[0])->GetTopLeft().y, 0);
}

TEST_F(SwatchPaneTest, ThePaneFollowsTheManagersNotices) {
  Open();
  int id = -1;
  // The 1 asks for the notice, and no rebuild is called here: the control can only have come from
  // the pane's answer to it.
  ASSERT_EQ(swatches->AddSwatch(kGlobal, 0xFF336699u, tCString(u"Dusk"), 1, &id), 0);
  ASSERT_NE(pane->FindSwatchControl(id), nullptr);
  EXPECT_EQ(Name(id)->GetText(), tCString(u"Dusk"));
  ASSERT_EQ(swatches->UpdateSwatch(id, nullptr, tCString(u"Night")), 0);
  swatches->DeleteSwatch(id, CTN3SwatchManager::kOneSwatch, 1);
  EXPECT_EQ(pane->FindSwatchControl(id), nullptr);
  EXPECT_EQ(pane->GetContent()->GetHeight(), 0);
  // The add buttons run their commands: the pane's own adds to the
  // painting, each header's to its list.
  Add(kLocal, 0xFF000000u);
  Add(kGlobal, 0xFF000000u);
  pane->RebuildLists(2, 0);
  // Returns nothing so that ASSERT may be used; a missing control ends only this lambda, not the
  // test.
  const auto click = [&](CTN2Control* control) {
    ASSERT_NE(control, nullptr);
    pane->OnMessage(CTN3ControlPane::kMessageControlClicked, control, 0, 1);
  };
  click(pane->FindControl(Pane::kAddButtonId));
  for (const int headerId : {Pane::kLocalHeaderId, Pane::kGlobalHeaderId}) {
    // Both headers use the same id for their button, so it is looked up within its header and then
    // matched by widget against the pane's controls. The loop can run on after the click because
    // the command is only recorded and the controls stay as they are.
    CWidget* add = Header(headerId)->FindChildById(Pane::kHeaderAddId);
    const CTN3ControlList& controls = pane->GetControls();
    for (int i = 0; i < controls.GetCount(); ++i)
      if (controls.GetAt(i)->GetWidget() == add) click(controls.GetAt(i));
  }
  EXPECT_EQ(ui.ran, (std::vector<uint32_t>{Pane::kAddLocalCommand, Pane::kAddLocalCommand,
                                           Pane::kAddGlobalCommand}));
}

}  // namespace
