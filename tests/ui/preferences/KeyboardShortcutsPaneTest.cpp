/*
 * Runs the shortcuts pane in a headless program with the shipped texts, a real shortcut manager
 * and scripted mouse input, while dialogs and message boxes are only recorded. A test gives the
 * manager its keys, opens the pane by command, edits through the pane's methods or by clicks, and
 * checks the pane's working list; the manager sees the edits after OK. Questions land in
 * QuestionManager, and an AnsweringDialog built from a recorded question is later sent back as the
 * answer. Question and answer are thus separate steps, so other edits can come between them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/KeyCodes.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/base/StringTable.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/InstalledFonts.h"
#include "platform/headless/HeadlessPlatform.h"
#include "settings/shortcuts/ShortcutKeyData.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/KeyboardShortcutsPane.h"

namespace {

using Pane = CTN3KeyboardShortcutsPane;

// These values have the top bit set, so they turn negative as int32_t, the type the key records
// are compared in. The casts in the tests keep both sides of a comparison signed alike.
constexpr uint32_t kShowShortcuts = 0xB2DFA0B0u;
constexpr uint32_t kToolGroup = 0xB2DFA067u;
constexpr uint32_t kPencil = 0xB2DFA06Au;
constexpr uint32_t kAirbrush = 0xB2DFA06Cu;
constexpr uint32_t kCrayon = 0xB2DFA06Fu;
constexpr uint32_t kUndo = 0xB2DFA095u;
// Kept out of the list by the pane's own table.
constexpr uint32_t kHiddenEgg = 0xB2DFA107u;
// Function key codes run on from F1, so F6 is five past it and F9 eight past it.
constexpr int kF6 = kKeyCodeF1 + 5;
constexpr int kF9 = kKeyCodeF1 + 8;

// A question as the pane asked it: what the dialog would show and return.
struct SAsked {
  uint32_t command;
  int caption;
  std::u16string message;
  std::vector<CTN3YesNoCustomData> data;
};

// Keeps the questions instead of opening the dialogs.
class QuestionManager : public CTN3UIManager {
 public:
  // Catches just the two commands by which the pane asks something; other commands run as in the
  // program. The 0 returned reports success although no dialog opened, so the pane goes on waiting
  // for an answer message that the test may send, repeat or hold back.
  int ExecuteParamCommand(uint32_t id, const CommandParameter& parameter,
                          tCCmdTarget* requester) override {
    if (id != Pane::kYesNoCommand && id != Pane::kAssignShortcutCommand)
      return CTN3UIManager::ExecuteParamCommand(id, parameter, requester);
    if (const auto* setup = parameter.GetRecord<CTN3YesNoDialogSetup>()) {
      // The texts and entries are copied, because the setup is the caller's and the test reads the
      // question after the call has returned.
      SAsked asked{id, setup->captionId, std::u16string(setup->message.View()), {}};
      for (int i = 0; i < setup->customData.GetCount(); ++i)
        asked.data.push_back(setup->customData[i]);
      questions.push_back(asked);
    }
    return 0;
  }
  std::vector<SAsked> questions;
};

// Answers a question as the dialog does: its caption and the custom data,
// with the captured key written over the one it was given.
class AnsweringDialog : public CTN3Pane {
 public:
  // Takes its own copy of the data, so capturing or dropping entries leaves the recorded question
  // as it was, and the same question can be answered several times in different ways.
  explicit AnsweringDialog(const SAsked& asked) : m_caption(asked.caption), m_data(asked.data) {}
  int GetQuestionId() const override { return m_caption; }
  // Returns null for a missing entry, which is how the pane finds out that an answer is
  // incomplete. The pointer goes into m_data and holds only until an entry is added or dropped.
  const PromptCustomData* FindCustomData(int32_t key) const override {
    for (const auto& entry : m_data)
      if (entry.key == key) return &entry;
    return nullptr;
  }
  // Writes the three modifiers even when they are 0, so a plain key still makes a complete answer.
  // To build an incomplete one, call Drop afterwards.
  void Capture(int keyCode, int ctrl = 0, int shift = 0, int alt = 0) {
    Set(Pane::kKeyCodeEntry, static_cast<uint32_t>(keyCode));
    Set(Pane::kCtrlEntry, ctrl);
    Set(Pane::kShiftEntry, shift);
    Set(Pane::kAltEntry, alt);
  }
  void Drop(int32_t key) {
    std::erase_if(m_data, [key](const CTN3YesNoCustomData& entry) { return entry.key == key; });
  }

 private:
  // An existing entry is overwritten in place: FindCustomData returns the first match, so a second
  // entry with the same key would stay hidden behind the old value. Only a key not present yet is
  // appended.
  void Set(int32_t key, int64_t value) {
    for (auto& entry : m_data)
      if (entry.key == key) {
        entry.value = value;
        return;
      }
    CTN3YesNoCustomData added;
    added.key = key;
    added.value = value;
    m_data.push_back(added);
  }
  int m_caption;
  std::vector<CTN3YesNoCustomData> m_data;
};

// The flags come in the order Ctrl, Shift, Alt: Key(kAirbrush, 'K', 1, 0, 1) is Ctrl+Alt+K, and
// Key(kPencil, 'Q', 1) is Ctrl+Q.
CShortcutKeyData Key(uint32_t command, int keyCode, int ctrl = 0, int shift = 0, int alt = 0) {
  CShortcutKeyData key;
  key.command = static_cast<int32_t>(command);
  key.SetKeyCode(keyCode);
  key.ctrl = ctrl;
  key.shift = shift;
  key.alt = alt;
  return key;
}

// Builds the program around the pane anew for each test and takes it down again, so no keys, texts
// or windows carry over. Its helpers cover the steps the tests share: giving keys, opening,
// answering, clicking and closing.
class KeyboardShortcutsPaneTest : public testing::Test {
 protected:
  // A failed assertion here ends SetUp and skips the test body, but TearDown still runs, so it has
  // to cope with a half-built fixture, such as one without a main window.
  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    scratch.SetVariable("TINTORA_HOME", TINTORA_BUILD_FOLDER);
    ASSERT_EQ(app.InitResources(), kResultSuccess);
    ASSERT_EQ(InitFontLibrary(), 0);
    SetUIManager(&manager);
    // With transitions off, positions and heights can be checked right after a change instead of
    // partway through a movement.
    manager.SetTransitionsOn(0);
    tCCmdTarget::SetBackdropTarget(&manager);
    // The fixture does not delete the backdrop itself; it hands it to the main window, which
    // TearDown destroys.
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 800, 600, "Shortcuts", 1), 0);
    backdrop->SetReady();
    manager.SetBackdrop(backdrop);
    shortcuts = std::make_unique<CTN3ShortcutManager>();
    // The manager gets a bare pointer while the fixture stays the owner, so the pointer must be
    // cleared before the shortcuts are released.
    manager.SetShortcutKeys(shortcuts.get());
    // The interface texts, the commands' among them, as the program loads
    // them for its language.
    tCFile file;
    ASSERT_EQ(OpenShipped("Languages/EN/Strings.tsf", file), 0);
    std::unique_ptr<tCStringTable> table(tCStringTable::Create(&file, 0));
    ASSERT_NE(table, nullptr);
    // Keeps a way to change single texts after the table has moved into the manager. It is usable
    // as long as the manager holds that table.
    interfaceStrings = table.get();
    manager.SetStringTable(std::move(table));
    // The shortcut files' keywords.
    tCFile keywords;
    ASSERT_EQ(OpenShipped("Languages/ImmutableStrings.tsf", keywords), 0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&keywords, 1), 0);
  }
  // Opens a file of the built program for reading and returns 0 on success. The path is joined
  // from adjacent literals, so the macro must be a string literal that already ends in a
  // separator.
  static int OpenShipped(const std::string& below, tCFile& file) {
    tCString path;
    path.AssignNarrow((std::string(TINTORA_BUILD_FOLDER "Resources/") + below).c_str());
    const tCFRef reference(path);
    return file.OpenExisting(&reference, kFileRead);
  }
  // A test may leave its pane open, so the pane is closed first, while the managers it works with
  // still exist. Closing is finished only after the queue has run and the closed panes have been
  // deleted; the shortcuts, the manager and the window follow.
  void TearDown() override {
    if (CTN3Pane* pane = Find()) pane->Close(0, 0, 0, 0);
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
    // Cleared before the reset below, or the manager would be left pointing at a destroyed object.
    manager.SetShortcutKeys(nullptr);
    shortcuts.reset();
    manager.ShutDown();
    // The manager lets go of the backdrop before the window that was given it is destroyed.
    manager.SetBackdrop(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(100);
    tCCmdTarget::SetBackdropTarget(nullptr);
    SetUIManager(nullptr);
    // The resource pools are emptied while the font library is still up, so the next test starts
    // without resources left from this one.
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    platform::ReloadInstalledFonts();
  }

  // The list keeps the order of the argument, and tests count on it: the second key given is the
  // one they fetch with GetWorkingList()[1]. Call it before Open, since the pane starts from the
  // manager's keys.
  void Give(std::vector<CShortcutKeyData> keys) {
    ShortcutList list;
    for (CShortcutKeyData& key : keys) list.Add(&key);
    shortcuts->SetShortcuts(&list);
  }
  // Null when the pane is not there or the pane found is of another class.
  Pane* Find() { return dynamic_cast<Pane*>(manager.FindPane(Pane::kPaneId, nullptr, 0, nullptr)); }
  // Opens the pane through its menu command, as a user would. A function that returns a value
  // cannot use ASSERT, so a failure is noted and null may come back; callers must check the
  // pointer before using it.
  Pane* Open() {
    manager.ExecuteCommand(kShowShortcuts, CommandParameter(), nullptr);
    Pane* pane = Find();
    EXPECT_TRUE(pane && pane->IsOpen());
    return pane;
  }
  // Ends the pane with the given button and waits until it is really deleted. Pane and widget
  // pointers from before the call are dead afterwards, so a test that goes on has to call Open
  // again.
  void Close(int button) {
    Find()->Accept(button);
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
  }
  // The working keys of the command, as key codes in list order.
  static std::vector<int> KeysOf(const Pane* pane, uint32_t command) {
    // Modifiers are left out of the result: K and Ctrl+Alt+K both read as 'K'. A command without
    // keys gives an empty vector.
    std::vector<int> codes;
    const Pane::KeyList& keys = pane->GetWorkingList();
    for (int i = 0; i < keys.GetCount(); ++i)
      if (keys[i]->command == static_cast<int32_t>(command)) codes.push_back(keys[i]->GetKeyCode());
    return codes;
  }
  // The container of the command's key cells, one child per key; null when the command has no row.
  static CWidget* Cells(Pane* pane, uint32_t command) {
    CWidget* row = pane->FindRow(static_cast<int32_t>(command));
    return row ? row->FindChildById(Pane::kCellsId) : nullptr;
  }
  // The question the pane asked last, answered with its first button.
  void Answer(Pane* pane, AnsweringDialog& dialog, int answer = 1) {
    // Sends the message directly, and an answer of 0 declines. The question stays in the manager's
    // record, so a test can answer it again or answer an older one.
    pane->OnMessage(Pane::kMessageQuestionAnswered, &dialog, answer, 1);
  }
  // The assign dialog's answer to the last request: the captured key.
  void CaptureForLastRequest(Pane* pane, int keyCode, int ctrl = 0, int shift = 0, int alt = 0) {
    // The newest question must be the assign request: once a conflict question has followed, the
    // caption check fails. A failure leaves only this helper, not the test that called it.
    ASSERT_FALSE(manager.questions.empty());
    ASSERT_EQ(manager.questions.back().caption, Pane::kAssignQuestion);
    AnsweringDialog dialog(manager.questions.back());
    dialog.Capture(keyCode, ctrl, shift, alt);
    Answer(pane, dialog);
  }
  // A click on the widget as the painter makes it, through the pane's
  // own window.
  void ClickAt(Pane* pane, CWidget* widget, int x, int y) {
    // The coordinates count from the widget's own corner. The widget must be scrolled into view
    // beforehand, because the click goes to a point in the window and not to the widget itself.
    ASSERT_NE(widget, nullptr);
    // Pending layout and scrolling have to settle first, or the point would be worked out from an
    // old position.
    platform::headless::RunUntilIdle(100);
    tCPoint point(x, y);
    // The point goes from the widget to root coordinates and then into those of the pane's own
    // frame, which has a separate window from the main one.
    widget->LocalToRootPoint(point);
    auto* frameBackdrop = dynamic_cast<CBackdrop*>(pane->GetFrame()->GetBackdrop());
    ASSERT_NE(frameBackdrop, nullptr);
    frameBackdrop->ScreenToLocalPoint(point);
    using Step = platform::headless::HeadlessBackend::InputStep;
    auto* window = dynamic_cast<CWinWindow*>(pane->GetFloatingWindow());
    ASSERT_NE(window, nullptr);
    // The pointer moves there before the button goes down and up, so the press finds it already
    // over the widget.
    headless.GetBackend().ScriptInput(
        window->GetHandle(), {Step::Move(point.x, point.y), Step::Button(0, true, point.x, point.y),
                              Step::Button(0, false, point.x, point.y)});
    platform::headless::RunUntilIdle(1000);
  }

  // Members are destroyed in reverse order, so the platform, declared first, outlives the app, the
  // managers and the rest.
  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  CApp app;
  QuestionManager manager;
  RecordingMessageBox boxes;
  std::unique_ptr<CTN3ShortcutManager> shortcuts;
  tCStringTable* interfaceStrings = nullptr;
  // Ties the pane's id to its constructor, so that the show command can create the pane.
  CTN3PaneClassRegistration registration{Pane::kPaneId, ConstructPane<Pane>};
  CBackdrop* backdrop = nullptr;
};

// Checks the layout from the inside out: cells within a row touch, while rows are separated by one
// pixel. Three keys, one of them with a modifier, show that a row grows with its cells and that
// each cell has its own text.
TEST_F(KeyboardShortcutsPaneTest, RowsStackOnePixelApartAndCellsStackByKey) {
  Give({Key(kPencil, 'P'), Key(kPencil, kF6), Key(kPencil, 'Q', 1)});
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  // With the shipped texts loaded, opening brings no complaint about commands without text.
  EXPECT_TRUE(boxes.boxes.empty());
  CWidget* pencil = pane->FindRow(static_cast<int32_t>(kPencil));
  CWidget* crayon = pane->FindRow(static_cast<int32_t>(kCrayon));
  ASSERT_NE(pencil, nullptr);
  ASSERT_NE(crayon, nullptr);
  // A command without keys has no cells, yet its row keeps the minimum height.
  EXPECT_EQ(crayon->GetHeight(), Pane::kMinimumRowHeight);
  EXPECT_EQ(Cells(pane, kCrayon)->GetChildCount(), 0);
  CWidget* cells = Cells(pane, kPencil);
  ASSERT_EQ(cells->GetChildCount(), 3);
  const std::u16string texts[] = {u"P", u"F6", u"Ctrl+Q"};
  for (int i = 0; i < 3; ++i) {
    CWidget* cell = cells->GetChildAt(i);
    EXPECT_EQ(cell->GetFrame().top, i == 0 ? 0 : cells->GetChildAt(i - 1)->GetFrame().bottom);
    auto* text = dynamic_cast<CTxWidget*>(cell->FindChildById(Pane::kKeyTextId));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text->GetText().View()), texts[i]) << i;
  }
  EXPECT_EQ(pencil->GetHeight(), cells->GetChildAt(2)->GetFrame().bottom);
  for (int i = 1; i < pane->GetRowCount(); ++i)
    EXPECT_EQ(pane->GetRow(i)->GetFrame().top, pane->GetRow(i - 1)->GetFrame().bottom + 1) << i;
  const CWidget* last = pane->GetRow(pane->GetRowCount() - 1);
  // The pixel after the last row counts too: if the last row ends at 500, the container is 501
  // high.
  EXPECT_EQ(pane->GetRowsContainer()->GetHeight(), last->GetFrame().bottom + 1);
  // The list leaves out its excluded commands and shows a group's header
  // by the group's own text.
  EXPECT_EQ(pane->FindRow(static_cast<int32_t>(kHiddenEgg)), nullptr);
  EXPECT_NE(pane->FindRow(static_cast<int32_t>(kToolGroup)), nullptr);
}

TEST_F(KeyboardShortcutsPaneTest, CommandsWithoutTextGetNoRowAndOneMessage) {
  // The texts must change before Open, because the rows are made when the pane opens. A
  // placeholder starting with %% and an empty text both count as no text.
  ASSERT_EQ(interfaceStrings->SetString(static_cast<int>(kPencil), u"%%unset"), 0);
  ASSERT_EQ(interfaceStrings->SetString(static_cast<int>(kAirbrush), u""), 0);
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->FindRow(static_cast<int32_t>(kPencil)), nullptr);
  EXPECT_EQ(pane->FindRow(static_cast<int32_t>(kAirbrush)), nullptr);
  EXPECT_NE(pane->FindRow(static_cast<int32_t>(kCrayon)), nullptr);
  // Two commands lack a text here, but they share one message.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, u"Message");
}

TEST_F(KeyboardShortcutsPaneTest, CollapsedRowsTakeNoRoomAndCollapsingAllScrollsToTheTop) {
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  CWidget* rows = pane->GetRowsContainer();
  const int fullHeight = rows->GetHeight();
  CWidget* header = pane->FindRow(static_cast<int32_t>(kToolGroup));
  CWidget* pencil = pane->FindRow(static_cast<int32_t>(kPencil));
  const int pencilHeight = pencil->GetHeight();
  // One header: its rows go, the scroll stays.
  pane->GetScrollBar()->ScrollBy(0, 60, 0);
  const int scrolled = rows->GetFrame().top;
  ASSERT_LT(scrolled, 0);
  pane->SetGroupExpanded(static_cast<int32_t>(kToolGroup), 0, 0);
  EXPECT_FALSE(pencil->IsVisible());
  EXPECT_EQ(header->GetUserValue(Pane::kCollapsedValue), 1);
  // At least the pencil's row and its one-pixel gap must be gone; the group's other rows may take
  // off more.
  EXPECT_LE(rows->GetHeight(), fullHeight - pencilHeight - 1);
  EXPECT_EQ(rows->GetFrame().top, scrolled);
  const int index = pane->GetRowIndex(header);
  // Guards the loop below: were this row still visible, the loop would stop at it and pass without
  // showing that the group had closed up.
  EXPECT_EQ(pane->GetRow(index + 1)->IsVisible(), 0);
  // The row after the group stands right under its header.
  for (int i = index + 1; i < pane->GetRowCount(); ++i)
    if (pane->GetRow(i)->IsVisible()) {
      EXPECT_EQ(pane->GetRow(i)->GetFrame().top, header->GetFrame().bottom + 1);
      break;
    }
  // The id -1 stands for all groups. Unlike the single header above, this puts the list back to
  // its top, and expanding all groups again restores the full height.
  pane->SetGroupExpanded(-1, 0, 0);
  EXPECT_EQ(rows->GetFrame().top, 0);
  pane->SetGroupExpanded(-1, 1, 0);
  EXPECT_EQ(rows->GetHeight(), fullHeight);
}

TEST_F(KeyboardShortcutsPaneTest, OkKeepsTheKeysOfUnlistedCommandsAndWritesThem) {
  Give({Key(kHiddenEgg, kF9), Key(kPencil, 'P')});
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  // A null record removes every key of the command. The hidden command has no row, but its key
  // sits in the working list and must survive the OK.
  pane->RemoveKeys(static_cast<int32_t>(kPencil), nullptr, 1);
  Close(CTN3ControlPane::kOkId);
  const ShortcutList& kept = shortcuts->GetShortcuts();
  ASSERT_EQ(kept.GetCount(), 1);
  EXPECT_EQ(kept[0]->command, static_cast<int32_t>(kHiddenEgg));
  EXPECT_EQ(kept[0]->GetKeyCode(), kF9);
}

TEST_F(KeyboardShortcutsPaneTest, CancelAndReopenDiscardTheEdits) {
  Give({Key(kPencil, 'P')});
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  // With -1 as the command, the keys of all commands go.
  pane->RemoveKeys(-1, nullptr, 1);
  pane->SetGroupExpanded(-1, 0, 0);
  Close(CTN3ControlPane::kCancelId);
  EXPECT_EQ(shortcuts->GetShortcuts().GetCount(), 1);
  // The old pane was deleted by Close, so the pointer is renewed. The new one must show both the
  // key and the expanded group again: a cancelled collapse is not remembered either.
  pane = Open();
  EXPECT_EQ(KeysOf(pane, kPencil), std::vector<int>{'P'});
  EXPECT_TRUE(pane->FindRow(static_cast<int32_t>(kPencil))->IsVisible());
  // Revert does the same within one opening.
  pane->RemoveKeys(-1, nullptr, 1);
  pane->OnMenuItemChosen(Pane::kMenuId, Pane::kRevertItem);
  EXPECT_EQ(KeysOf(pane, kPencil), std::vector<int>{'P'});
}

// Goes the whole way with a real click: the add button raises the request, and the captured key
// comes back as the answer. It then sends two incomplete answers to the same request.
TEST_F(KeyboardShortcutsPaneTest, TheAddButtonAsksForAKeyAndTheAnswerAddsIt) {
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  CWidget* add = pane->FindRow(static_cast<int32_t>(kCrayon))->FindChildById(Pane::kAddKeyId);
  // Before any scrolling the row's top is also its distance from the top of the list, so scrolling
  // by it brings the button into view for the click.
  pane->GetScrollBar()->ScrollBy(0, pane->FindRow(static_cast<int32_t>(kCrayon))->GetFrame().top,
                                 1);
  ClickAt(pane, add, add->GetWidth() / 2, add->GetHeight() / 2);
  ASSERT_EQ(manager.questions.size(), 1u);
  EXPECT_EQ(manager.questions[0].command, Pane::kAssignShortcutCommand);
  // The wording comes from the shipped English strings, with the command's own text put in.
  EXPECT_EQ(manager.questions[0].message, u"Press the keys for \"Crayon\", then Enter.");
  CaptureForLastRequest(pane, kF6);
  EXPECT_EQ(KeysOf(pane, kCrayon), std::vector<int>{kF6});
  EXPECT_EQ(Cells(pane, kCrayon)->GetChildCount(), 1);
  // A reply without a captured key, or without a modifier entry.
  AnsweringDialog none(manager.questions[0]);
  Answer(pane, none);
  AnsweringDialog partial(manager.questions[0]);
  partial.Capture('K');
  partial.Drop(Pane::kAltEntry);
  Answer(pane, partial);
  EXPECT_EQ(KeysOf(pane, kCrayon), std::vector<int>{kF6});
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(KeyboardShortcutsPaneTest, KeyCellZonesChangeOrRemoveTheirKey) {
  Give({Key(kPencil, 'P'), Key(kPencil, 'Q')});
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  pane->GetScrollBar()->ScrollBy(0, pane->FindRow(static_cast<int32_t>(kPencil))->GetFrame().top,
                                 0);
  CWidget* second = Cells(pane, kPencil)->GetChildAt(1)->FindChildById(Pane::kCellButtonId);
  CWidget* change = second->FindChildById(Pane::kChangeZoneId);
  // The point counts from the button's corner, so this relies on the change zone starting there.
  // The remove zone lies elsewhere and is clicked by its frame instead.
  ClickAt(pane, second, change->GetWidth() / 2, change->GetHeight() / 2);
  ASSERT_EQ(manager.questions.size(), 1u);
  const SAsked& asked = manager.questions[0];
  AnsweringDialog shown(asked);
  ASSERT_NE(shown.FindCustomData(Pane::kKeyCodeEntry), nullptr);
  // The request carries the key being changed; 'Q' proves that the second cell was hit and not the
  // first.
  EXPECT_EQ(shown.FindCustomData(Pane::kKeyCodeEntry)->value, 'Q');
  CaptureForLastRequest(pane, kF6);
  // The changed record keeps its place.
  EXPECT_EQ(KeysOf(pane, kPencil), (std::vector<int>{'P', kF6}));
  // Fetched anew, because the cells may have been rebuilt when the key changed.
  CWidget* first = Cells(pane, kPencil)->GetChildAt(0)->FindChildById(Pane::kCellButtonId);
  const tCRect remove = first->FindChildById(Pane::kRemoveZoneId)->GetFrame();
  const int rowHeight = pane->FindRow(static_cast<int32_t>(kPencil))->GetHeight();
  // The zone's frame is in the button's coordinates, so its middle can be passed with the button
  // as the widget.
  ClickAt(pane, first, (remove.left + remove.right) / 2, (remove.top + remove.bottom) / 2);
  EXPECT_EQ(KeysOf(pane, kPencil), std::vector<int>{kF6});
  EXPECT_EQ(Cells(pane, kPencil)->GetChildCount(), 1);
  EXPECT_LT(pane->FindRow(static_cast<int32_t>(kPencil))->GetHeight(), rowHeight);
  pane->RemoveKeys(static_cast<int32_t>(kPencil), nullptr, 1);
  EXPECT_EQ(pane->FindRow(static_cast<int32_t>(kPencil))->GetHeight(), Pane::kMinimumRowHeight);
}

// Assigning a key the command already has must neither ask nor add a record, whether a new key is
// wanted or an existing one is being changed.
TEST_F(KeyboardShortcutsPaneTest, CapturedKeysThatNeedNoQuestion) {
  Give({Key(kPencil, 'P'), Key(kPencil, 'Q')});
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  // The key the record being changed already has: rewritten, no question.
  CShortcutKeyData* p = pane->GetWorkingList()[0];
  const CShortcutKeyData same = Key(kPencil, 'P');
  pane->AssignKey(static_cast<int32_t>(kPencil), &same, p);
  // A key the same command has in another record: nothing, no new record.
  const CShortcutKeyData other = Key(kPencil, 'Q');
  pane->AssignKey(static_cast<int32_t>(kPencil), &other, nullptr);
  // Here P is to become Q, which the pencil already has in its second record. P stays as it is, so
  // the list still reads P, Q.
  pane->AssignKey(static_cast<int32_t>(kPencil), &other, p);
  EXPECT_TRUE(manager.questions.empty());
  EXPECT_EQ(KeysOf(pane, kPencil), (std::vector<int>{'P', 'Q'}));
}

// The airbrush owns Ctrl+Alt+K and the pencil's P is to become that key. Declining leaves both
// alone; accepting removes the airbrush's record and rewrites the pencil's, so two records become
// one.
TEST_F(KeyboardShortcutsPaneTest, AKeyOfAnotherCommandMovesOnlyOnTheFirstButton) {
  Give({Key(kAirbrush, 'K', 1, 0, 1), Key(kPencil, 'P')});
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  const CShortcutKeyData taken = Key(kPencil, 'K', 1, 0, 1);
  pane->AssignKey(static_cast<int32_t>(kPencil), &taken, pane->GetWorkingList()[1]);
  ASSERT_EQ(manager.questions.size(), 1u);
  const SAsked asked = manager.questions[0];
  EXPECT_EQ(asked.command, Pane::kYesNoCommand);
  EXPECT_EQ(asked.caption, Pane::kConflictQuestion);
  // The question writes the key with spaces around the plus signs, unlike the cells' Ctrl+Q, and
  // parts its two lines with a carriage return.
  EXPECT_EQ(asked.message,
            u"The key Ctrl + Alt + K belongs to \"Airbrush\".\rTake it from \"Airbrush\" and give "
            u"it to \"Pencil\"?");
  AnsweringDialog dialog(asked);
  Answer(pane, dialog, 0);
  EXPECT_EQ(KeysOf(pane, kAirbrush), std::vector<int>{'K'});
  EXPECT_EQ(KeysOf(pane, kPencil), std::vector<int>{'P'});
  Answer(pane, dialog, 1);
  EXPECT_TRUE(KeysOf(pane, kAirbrush).empty());
  // K stands in place of P, not beside it: the record that was being changed has been reused.
  EXPECT_EQ(KeysOf(pane, kPencil), std::vector<int>{'K'});
  EXPECT_EQ(Cells(pane, kAirbrush)->GetChildCount(), 0);
  // A repeated answer finds the key moved already: nothing more changes.
  Answer(pane, dialog, 1);
  EXPECT_EQ(pane->GetWorkingList().GetCount(), 1);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(KeyboardShortcutsPaneTest, TheConflictCheckCoversUnlistedCommandsAndBackspaceIsDelete) {
  Give({Key(kHiddenEgg, kF9), Key(kUndo, CShortcutKeyData::kDelete)});
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  const CShortcutKeyData f9 = Key(kPencil, kF9);
  pane->AssignKey(static_cast<int32_t>(kPencil), &f9, nullptr);
  // F9 belongs to a command without a row, so the conflict can only be found by searching the
  // whole working list.
  ASSERT_EQ(manager.questions.size(), 1u);
  EXPECT_EQ(manager.questions[0].caption, Pane::kConflictQuestion);
  // The assign dialog returns Backspace as 8: it is the Delete key.
  pane->AssignKey(static_cast<int32_t>(kPencil), nullptr, nullptr);
  CaptureForLastRequest(pane, CShortcutKeyData::kBackspace);
  // The three questions are the F9 conflict, the request for a key, and the conflict over Delete
  // raised by the captured Backspace.
  ASSERT_EQ(manager.questions.size(), 3u);
  AnsweringDialog dialog(manager.questions[2]);
  ASSERT_EQ(dialog.GetQuestionId(), Pane::kConflictQuestion);
  Answer(pane, dialog);
  // Just one key, because the F9 question was never answered.
  EXPECT_EQ(KeysOf(pane, kPencil), std::vector<int>{CShortcutKeyData::kDelete});
  EXPECT_TRUE(KeysOf(pane, kUndo).empty());
}

// Leaves two questions open about the same added record, then reverts, which removes that record.
// Late answers must change nothing and raise no message.
TEST_F(KeyboardShortcutsPaneTest, AnswersAfterARevertOrALoadAreDropped) {
  Give({Key(kAirbrush, 'A')});
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  const CShortcutKeyData added = Key(kPencil, kF6);
  // The added key goes behind the airbrush's, so it is record 1 in the calls below.
  pane->AssignKey(static_cast<int32_t>(kPencil), &added, nullptr);
  // A change of the added key, then a move of the airbrush's key into it.
  pane->AssignKey(static_cast<int32_t>(kPencil), nullptr, pane->GetWorkingList()[1]);
  // Copied, because recording the next question may move the vector's contents.
  const SAsked changeRequest = manager.questions.back();
  const CShortcutKeyData taken = Key(kPencil, 'A');
  pane->AssignKey(static_cast<int32_t>(kPencil), &taken, pane->GetWorkingList()[1]);
  const SAsked moveQuestion = manager.questions.back();
  pane->OnMenuItemChosen(Pane::kMenuId, Pane::kRevertItem);
  AnsweringDialog change(changeRequest);
  change.Capture('Z');
  // Acting on this answer would give the pencil a Z, and acting on the move would take A from the
  // airbrush; the checks below would show either.
  Answer(pane, change);
  AnsweringDialog move(moveQuestion);
  Answer(pane, move);
  EXPECT_TRUE(KeysOf(pane, kPencil).empty());
  EXPECT_EQ(KeysOf(pane, kAirbrush), std::vector<int>{'A'});
  EXPECT_TRUE(boxes.boxes.empty());
}

// Tries files without usable keys first, each of which must leave the working list alone, then a
// missing file, then a good one that replaces the list.
TEST_F(KeyboardShortcutsPaneTest, ASetFileReplacesTheWorkingKeysOnlyWhenItHoldsKeys) {
  Give({Key(kPencil, 'P')});
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  const std::string good = scratch.Path("good.sck");
  {
    ShortcutList list;
    // One listed and one unlisted command go into the good file, so that the end of the test can
    // tell whether both come through.
    CShortcutKeyData one = Key(kAirbrush, kF6);
    CShortcutKeyData hidden = Key(kHiddenEgg, kF9);
    list.Add(&one);
    list.Add(&hidden);
    // The path is widened character by character, which needs a plain ASCII path.
    const tCFRef reference{tCString(std::u16string(good.begin(), good.end()).c_str())};
    ASSERT_EQ(shortcuts->WriteShortcutFile(&reference, &list), 0);
  }
  // The last sample needs an explicit length, as its zero bytes would end a plain literal early.
  // Its 14 bytes make seven two-byte units, and the byte added after them leaves half a unit at
  // the end.
  const struct {
    const char* name;
    std::string bytes;
  } bad[] = {{"empty.sck", ""},
             {"noise.sck", "\x01\x02\x03 not a shortcut set\r\n"},
             {"odd.sck", std::string("N\0o\0 \0k\0e\0y\0:\0", 14) + "\x7f"}};
  for (const auto& one : bad) {
    const std::string path = scratch.WriteFile(one.name, one.bytes);
    // Cleared on each round, so the count below belongs to this file alone.
    boxes.boxes.clear();
    EXPECT_EQ(pane->ReadSet(tCFRef(tCString(std::u16string(path.begin(), path.end()).c_str()))),
              kResultBadParameter)
        << one.name;
    ASSERT_EQ(boxes.boxes.size(), 1u) << one.name;
    EXPECT_NE(boxes.boxes[0].text.find(u"This file holds no keyboard shortcuts"),
              std::u16string::npos);
    EXPECT_EQ(KeysOf(pane, kPencil), std::vector<int>{'P'}) << one.name;
  }
  const std::string missing = scratch.Path("missing.sck");
  // A file that cannot be opened gives a different result from one that opens but holds no keys.
  EXPECT_EQ(pane->ReadSet(tCFRef(tCString(std::u16string(missing.begin(), missing.end()).c_str()))),
            kResultReadWriteFailed);
  ASSERT_EQ(pane->ReadSet(tCFRef(tCString(std::u16string(good.begin(), good.end()).c_str()))), 0);
  // Loading replaces and does not merge: the pencil's key is not in the file, so it is gone.
  EXPECT_TRUE(KeysOf(pane, kPencil).empty());
  EXPECT_EQ(KeysOf(pane, kAirbrush), std::vector<int>{kF6});
  EXPECT_EQ(Cells(pane, kAirbrush)->GetChildCount(), 1);
  // The loaded keys of an unlisted command reach the manager too.
  Close(CTN3ControlPane::kOkId);
  EXPECT_EQ(shortcuts->GetShortcuts().GetCount(), 2);
}

TEST_F(KeyboardShortcutsPaneTest, TheDefaultsComeFromTheShippedFile) {
  Give({Key(kPencil, kF6)});
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  pane->OnMenuItemChosen(Pane::kMenuId, Pane::kDefaultsItem);
  EXPECT_TRUE(boxes.boxes.empty());
  // The given F6 is replaced by the shipped default, while the manager still holds F6.
  EXPECT_EQ(KeysOf(pane, kPencil), std::vector<int>{'B'});
  // Nothing reaches the manager before OK.
  EXPECT_EQ(shortcuts->GetShortcuts()[0]->GetKeyCode(), kF6);
}

// The grip sets the body's height: the list and its scroll bar take it
// but 40 pixels, and the menu button stays 6 pixels above its bottom, at
// the smallest height too, where it would otherwise lie under the buttons.
TEST_F(KeyboardShortcutsPaneTest, TheListAndTheMenuButtonFollowTheGripsHeight) {
  Pane* pane = Open();
  ASSERT_NE(pane, nullptr);
  CWidget* body = pane->GetBody();
  ASSERT_NE(body, nullptr);
  // At 320, for example, list and scroll bar run from 4 to 284, which is 280 or 40 less than the
  // body, and the menu button ends at 314.
  for (const int height : {Pane::kMinimumBodyHeight, 320, 600}) {
    SCOPED_TRACE(testing::Message() << "body " << height);
    body->SetHeight(static_cast<float>(height), 0);
    // No grip is dragged here, so the pane is told of the new height by hand.
    static_cast<CTN3ControlPane*>(pane)->OnBodyResized();
    for (const int id : {Pane::kListViewId, Pane::kScrollBarId}) {
      const tCRect frame = body->FindChildById(id)->GetFrame();
      EXPECT_EQ(frame.top, 4) << id;
      EXPECT_EQ(frame.bottom, height - 36) << id;
    }
    EXPECT_EQ(body->FindChildById(Pane::kMenuButtonId)->GetFrame().bottom, height - 6);
  }
}

}  // namespace
