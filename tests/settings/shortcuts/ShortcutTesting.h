/*
 * Common ground for the shortcut tests: an application, an interface manager that records
 * commands, a message box recorder and a shortcut manager, set up anew for each test. SetUp loads
 * the strings before it creates the manager, as key names and messages come from the string table.
 * The helpers build key records and move shortcut files between byte strings, the scratch folder
 * and the manager, so a test can compare files byte by byte.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/library/ContentFolders.h"
#include "framework/app/App.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/UIManager.h"

// Keeps the commands it is asked to run instead of running them.
class RecordingUIManager : public CTN3UIManager {
 public:
  // Both lists grow together, so the same index in each belongs to one call. The 0 is returned
  // whatever the command.
  int ExecuteCommand(uint32_t id, const CommandParameter&, tCCmdTarget* requester) override {
    executed.push_back(id);
    requesters.push_back(requester);
    return 0;
  }
  std::vector<uint32_t> executed;
  std::vector<tCCmdTarget*> requesters;
};

// A list that deletes its records.
struct OwnedShortcuts {
  // The list holds plain pointers and does not delete them. Records added here must come from new
  // and have no other owner; a null slot is harmless to delete.
  ~OwnedShortcuts() {
    for (int i = 0; i < list.GetCount(); ++i) delete list[i];
  }
  ShortcutList list;
};

// Command ids such as 0xB2DFA095 are above the int32_t range, so they are taken unsigned and
// stored as the negative number with the same bits. 0xFFFFFFFF becomes -1, no command.
inline CShortcutKeyData MakeKey(uint32_t command, int keyCode, int ctrl = 0, int shift = 0,
                                int alt = 0) {
  CShortcutKeyData key;
  key.command = static_cast<int32_t>(command);
  key.SetKeyCode(keyCode);
  key.ctrl = ctrl;
  key.shift = shift;
  key.alt = alt;
  return key;
}

// The shortcut manager of an interface manager that records its commands,
// with the strings that ship and a scratch folder for the program's and the
// user's files.
class ShortcutTest : public ScratchFolderTest {
 protected:
  static constexpr uint32_t kUndo = 0xB2DFA095u;
  static constexpr uint32_t kRedo = 0xB2DFA096u;
  static constexpr uint32_t kPencil = 0xB2DFA06Au;
  static constexpr uint32_t kFileSave = 0xB2DFA044u;

  void SetUp() override {
    ScratchFolderTest::SetUp();
    LoadStrings("Resources/Languages/ImmutableStrings.tsf");
    LoadStrings("Resources/Languages/EN/Strings.tsf");
    SetUIManager(&ui);
    manager = std::make_unique<CTN3ShortcutManager>();
  }
  void TearDown() override {
    // The manager goes first, while the application and the interface manager it works with are
    // still in place.
    manager.reset();
    SetUIManager(nullptr);
  }

  void LoadStrings(const std::string& below) {
    tCString path;
    // The two parts are joined as they are, so the build folder must end with a separator.
    path.AssignNarrow((std::string(TINTORA_BUILD_FOLDER) + below).c_str());
    const tCFRef reference(path);
    tCFile file;
    ASSERT_EQ(file.OpenExisting(&reference, kFileRead), 0) << below;
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&file, 1), 0) << below;
  }
  void SetString(int id, const char16_t* text) {
    ASSERT_EQ(app.GetResources().GetStringTable().SetString(id, text), 0) << id;
  }
  tCString String(int id) {
    tCString text;
    app.GetString(text, id);
    return text;
  }

  // Writes the bytes of the text as a file below the scratch folder.
  std::string WriteBytes(const std::string& below, const std::string& bytes) {
    return scratch.WriteFile(below, bytes);
  }
  // Two bytes for each unit in the machine's own order, with no byte order mark added.
  static std::string Utf16(const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The division drops an odd last byte.
  static std::u16string ReadText(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  }

  // Reads the bytes as a shortcut file into the list (the manager's own for
  // null).
  int Read(const std::string& bytes, ShortcutList* list = nullptr) {
    const std::string path = WriteBytes("input.sck", bytes);
    tCString widePath;
    widePath.AssignNarrow(path.c_str());
    const tCFRef reference(widePath);
    tCFile file;
    // EXPECT rather than ASSERT, because a failed ASSERT returns without a value and this function
    // returns an int.
    EXPECT_EQ(file.OpenExisting(&reference, kFileRead), 0);
    return manager->ReadShortcutFile(&file, list);
  }
  int Write(const std::string& path, ShortcutList* list = nullptr) {
    tCString widePath;
    widePath.AssignNarrow(path.c_str());
    const tCFRef reference(widePath);
    return manager->WriteShortcutFile(&reference, list);
  }

  // The user's current file.
  std::string CurrentFilePath() {
    tCFolderRef folder;
    EXPECT_EQ(GetApplicationDataFolder(&folder), 0);
    return folder.GetPath().ToNarrow() + "currentshortcuts.sck";
  }

  // Members are destroyed in reverse order, so the application outlives the three below it.
  CApp app;
  RecordingUIManager ui;
  RecordingMessageBox boxes;
  std::unique_ptr<CTN3ShortcutManager> manager;
};
