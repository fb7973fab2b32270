// Reads arbitrary bytes as a keyboard shortcut file, as the shortcuts pane
// reads any file the user picks: the reader never fails on what a file
// holds, keeps only keys of the command table's command rows, and what it
// read is written and read back to the same records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/app/App.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzShippedStrings.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "ui/manager/UIManager.h"

namespace {

struct SContext {
  SContext() {
    LoadShippedStrings(app.GetResources().GetStringTable());
    SetUIManager(&ui);
  }
  tCFuzzSilentMessageBox silent;
  CApp app;
  CTN3UIManager ui;
  tCFuzzFolder folder;
};

struct SOwned {
  ~SOwned() {
    for (int i = 0; i < list.GetCount(); ++i) delete list[i];
  }
  ShortcutList list;
};

int ReadFile(CTN3ShortcutManager& manager, const std::string& path, ShortcutList* list) {
  tCString widePath;
  widePath.AssignNarrow(path.c_str());
  const tCFRef reference(widePath);
  tCFile file;
  FUZZ_CHECK(file.OpenExisting(&reference, kFileRead) == 0);
  return manager.ReadShortcutFile(&file, list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SContext context;
  CTN3ShortcutManager manager;
  const std::string input = context.folder.Write("input.sck", data, size);
  SOwned read;
  FUZZ_CHECK(ReadFile(manager, input, &read.list) == 0);
  for (int i = 0; i < read.list.GetCount(); ++i) {
    const CShortcutKeyData* key = read.list[i];
    const tCString name = context.ui.GetCommandName(key->command);
    FUZZ_CHECK(!name.IsEmpty() && name.GetText()[0] != u'>' && !(name == u"-"));
    FUZZ_CHECK(key->GetKeyCode() != CShortcutKeyData::kBackspace);
  }
  const std::string written = context.folder.Path() + "/written.sck";
  tCString writtenPath;
  writtenPath.AssignNarrow(written.c_str());
  const tCFRef reference(writtenPath);
  FUZZ_CHECK(manager.WriteShortcutFile(&reference, &read.list) == 0);
  SOwned again;
  FUZZ_CHECK(ReadFile(manager, written, &again.list) == 0);
  // Keys without a written form (code 0) are left out.
  int next = 0;
  for (int i = 0; i < read.list.GetCount(); ++i) {
    const CShortcutKeyData* key = read.list[i];
    if (key->GetKeyCode() == 0) continue;
    FUZZ_CHECK(next < again.list.GetCount());
    const CShortcutKeyData* back = again.list[next++];
    FUZZ_CHECK(back->IsSameKey(*key) && back->command == key->command);
  }
  FUZZ_CHECK(next == again.list.GetCount());
  return 0;
}
