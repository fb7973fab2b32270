/*
 * Drives the dialog that captures a new shortcut key, from the command that opens it to the answer
 * its requester hears. The setup carries the message and a list of key and value entries, which
 * can preset a key and which come back with the answer. While the dialog is open the shortcut
 * handler is in pass-through mode, so a pressed key is shown in the dialog instead of running its
 * command. Enter answers and closes, Escape closes without an answer, and both give the keys back
 * to the shortcuts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/widgets/TxWidget.h"
#include "settings/shortcuts/AssignShortcutDialog.h"
#include "settings/shortcuts/ShortcutHandler.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/PaneFactory.h"

namespace {

constexpr uint32_t kShowAssignShortcutDialog = 0xB2DFA165u;
constexpr uint32_t kFileSave = 0xB2DFA044u;
// An entry of the pane's own, which the dialog leaves as it is.
constexpr int32_t kCommandEntry = static_cast<int32_t>(0xB2DFA19Du);

// Keeps the captured key of the answer, read while the dialog still
// exists.
class Requester : public HeardInterfaceObject {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    // As an interface object it hears the interface's broadcasts too.
    if (code != CTN3YesNoDialog::kMessageAnswered) return 0;
    // Answers from other kinds of sender add nothing to the captured values.
    if (auto* dialog = dynamic_cast<CTN3AssignShortcutDialog*>(sender)) {
      // The order here fixes the order in answered: key code, Ctrl, Shift, Alt, command.
      for (const int32_t key :
           {CTN3AssignShortcutDialog::kKeyCodeEntry, CTN3AssignShortcutDialog::kCtrlEntry,
            CTN3AssignShortcutDialog::kShiftEntry, CTN3AssignShortcutDialog::kAltEntry,
            kCommandEntry}) {
        const CTN3YesNoCustomData* entry = dialog->FindCustomData(key);
        // -1 marks an entry the dialog does not have, as when the setup brought no command.
        answered.push_back(entry ? entry->value : -1);
      }
    }
    return HeardInterfaceObject::OnMessage(code, sender, payload, set);
  }
  std::vector<int64_t> answered;
};

// Counts how often the handler asks whether a command is shown, which tells whether a key press
// got as far as the shortcuts. It outlives each fixture, so SetUp sets it back to 0.
int g_commandsAsked = 0;

class AssignShortcutDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Made before the manager was the program's, the requester joins it now.
    manager.RegisterObject(&requester);
    manager.SetTransitionsOn(0);
    // The bar does not appear on screen: the dialog shows this text as "Press a key."
    SetString(3000000414, "Press a key|.");
    SetString(3000000035, "Delete");
    shortcuts = std::make_unique<CTN3ShortcutManager>();
    shortcuts->LoadShortcuts();
    manager.SetShortcutKeys(shortcuts.get());
    handler = shortcuts->GetHandler();
    ASSERT_NE(handler, nullptr);
    // Frees its records when SetUp ends, after SetShortcuts has taken the list.
    OwnedKeys keys;
    keys.list.Add(new CShortcutKeyData());
    keys.list[0]->command = static_cast<int32_t>(kFileSave);
    keys.list[0]->SetKeyCode('K');
    // Ctrl+Alt+K belongs to a command from the start, so a test can tell capturing the key from
    // running it.
    keys.list[0]->ctrl = keys.list[0]->alt = 1;
    ASSERT_EQ(shortcuts->SetShortcuts(&keys.list), 0);
    g_commandsAsked = 0;
    shortcuts->SetCommandShownTest([](uint32_t) {
      ++g_commandsAsked;
      return 1;
    });
  }
  void TearDown() override {
    manager.UnregisterObject(&requester);
    // The manager must let go of the shortcuts before they are destroyed, or it would be left with
    // a dangling pointer.
    manager.SetShortcutKeys(nullptr);
    shortcuts.reset();
    DialogTest::TearDown();
  }
  struct OwnedKeys {
    // The list holds plain pointers, so the records are deleted here one by one.
    ~OwnedKeys() {
      for (int i = 0; i < list.GetCount(); ++i) delete list[i];
    }
    ShortcutList list;
  };

  CTN3AssignShortcutDialog* Open(CTN3YesNoDialogSetup& setup) {
    setup.message = u"Press the new key of File Save.";
    // The setup goes in by address, so it belongs to the caller, whose object stays alive for the
    // whole test.
    EXPECT_EQ(manager.ExecuteCommand(kShowAssignShortcutDialog, CommandParameter::Record(&setup),
                                     &requester),
              0);
    auto* dialog = dynamic_cast<CTN3AssignShortcutDialog*>(
        manager.FindPane(CTN3AssignShortcutDialog::kPaneId, nullptr, 0, nullptr));
    // ASSERT cannot be used in a function that returns a value, so a missing dialog is reported
    // here and each caller stops on the null.
    EXPECT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog && dialog->IsShown());
    return dialog;
  }
  std::string KeyText(CTN3AssignShortcutDialog& dialog) {
    auto* text = dynamic_cast<CTxWidget*>(
        dialog.GetWidget()->FindChildById(CTN3AssignShortcutDialog::kKeyTextId));
    return text ? text->GetText().ToNarrow() : "no key text";
  }
  // Mind the order: Shift comes before Ctrl here, unlike in the entries and the answer. Press('K',
  // 0, 1, 1) is Ctrl+Alt+K.
  int Press(int keyCode, int shift = 0, int ctrl = 0, int alt = 0) {
    return handler->HandleShortcut(keyCode, shift, ctrl, alt);
  }

  CTN3PaneClassRegistration registration{CTN3AssignShortcutDialog::kPaneId,
                                         ConstructPane<CTN3AssignShortcutDialog>};
  std::unique_ptr<CTN3ShortcutManager> shortcuts;
  CTN3ShortcutHandler* handler = nullptr;
  Requester requester;
};

TEST_F(AssignShortcutDialogTest, TheDialogCapturesCtrlAltKAndEnterReturnsIt) {
  CTN3YesNoDialogSetup setup;
  CTN3YesNoCustomData command;
  command.key = kCommandEntry;
  command.value = kFileSave;
  // The dialog has no use of its own for this entry; it must come back unchanged as the last value
  // of the answer.
  setup.customData.Add(command);
  CTN3AssignShortcutDialog* dialog = Open(setup);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(KeyText(*dialog), "Press a key.");
  EXPECT_EQ(handler->GetPassThrough(), 1);
  // As the window procedure offers a key, with the dialog open.
  EXPECT_EQ(handler->OnKeyDown('J'), kResultHandled);
  EXPECT_EQ(KeyText(*dialog), "J");
  // The key of a command is shown, not run.
  EXPECT_EQ(Press('K', 0, 1, 1), kResultHandled);
  EXPECT_EQ(KeyText(*dialog), "Ctrl+Alt+K");
  EXPECT_EQ(g_commandsAsked, 0);
  // 13 is Enter, which confirms the captured key and is not captured itself.
  EXPECT_EQ(Press(13), kResultHandled);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(requester.answered,
            (std::vector<int64_t>{'K', 1, 0, 1, static_cast<int64_t>(kFileSave)}));
  ASSERT_FALSE(requester.heard.empty());
  EXPECT_EQ(requester.heard.back().code, CTN3YesNoDialog::kMessageAnswered);
  EXPECT_EQ(requester.heard.back().payload, 1);
  EXPECT_EQ(handler->GetPassThrough(), 0);
  // Closed, the dialog gives the keys back to the shortcuts.
  EXPECT_EQ(Press('K', 0, 1, 1), kResultHandled);
  // The count goes from 0 to 1 with the same key press that was merely shown before.
  EXPECT_EQ(g_commandsAsked, 1);
}

// A key that types no character arrives as 0: no shortcut file keeps it.
TEST_F(AssignShortcutDialogTest, BackspaceIsDeleteAndTabSpaceAndKeysOfNoCharacterChangeNothing) {
  CTN3YesNoDialogSetup setup;
  CTN3AssignShortcutDialog* dialog = Open(setup);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Press(CShortcutKeyData::kBackspace, 0, 1), kResultHandled);
  EXPECT_EQ(KeyText(*dialog), "Ctrl+Delete");
  // Each of these is pressed with Shift, and the text still does not gain "Shift+": an ignored key
  // leaves the modifiers alone too.
  for (const int ignored : {0, 9, 32, -236, -229}) {
    SCOPED_TRACE(ignored);
    EXPECT_EQ(Press(ignored, 1), kResultHandled);
    EXPECT_EQ(KeyText(*dialog), "Ctrl+Delete");
  }
  EXPECT_EQ(Press(13), kResultHandled);
  // Backspace is answered as 127, the code of Delete, with Ctrl on and no command entry.
  EXPECT_EQ(requester.answered, (std::vector<int64_t>{127, 1, 0, 0, -1}));
}

TEST_F(AssignShortcutDialogTest, AKeyOfTheSetupIsShownAndEscapeClosesWithoutAnAnswer) {
  CTN3YesNoDialogSetup setup;
  // Ctrl and Alt are not given, and the text "Shift+Q" shows that missing entries count as off.
  for (const auto& [key, value] : {std::pair{CTN3AssignShortcutDialog::kKeyCodeEntry, int64_t{'Q'}},
                                   std::pair{CTN3AssignShortcutDialog::kShiftEntry, int64_t{1}}}) {
    CTN3YesNoCustomData entry;
    entry.key = key;
    entry.value = value;
    setup.customData.Add(entry);
  }
  CTN3AssignShortcutDialog* dialog = Open(setup);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(KeyText(*dialog), "Shift+Q");
  // 27 is Escape.
  EXPECT_EQ(Press(27), kResultHandled);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_TRUE(requester.answered.empty());
  EXPECT_EQ(handler->GetPassThrough(), 0);
}

}  // namespace
