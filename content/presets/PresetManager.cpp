/*
 * Serves the presets of the current tool from a list of collections, each keyed by the tool's
 * command. The backbone supplies the tool id, which is turned into that command; the menu, the
 * preset count and menu choices all find their collection through it. Init has to make the
 * collections before it loads the saved state, because loading only looks them up. A menu choice
 * comes back through OnMessage and is passed to the collection as a category and an item, and the
 * selection callback reads and applies the preset.
 */
#include "content/presets/PresetManager.h"

#include <cstdint>
#include <new>
#include <string>

#include "content/library/ContentFolders.h"
#include "content/library/ResourceCollection.h"
#include "content/presets/ToolPreset.h"
#include "framework/app/App.h"
#include "framework/base/AppResources.h"
#include "framework/base/Array.h"
#include "framework/base/StringTable.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "settings/PersistencyManager.h"
#include "settings/SettingsFolder.h"
#include "tools/base/ToolBase.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/UIManager.h"

namespace {

// Tag of each entry inside the state chunk. SaveState writes it and LoadState skips all others, so
// changing it would make entries already saved go unread.
constexpr int kStateEntryTag = 0;

// The tools whose presets are kept from the start; the move, rotate and
// scale tools get theirs only when asked for.
constexpr uint32_t kPresetToolCommands[] = {
    0xB2DFA069u, 0xB2DFA06Au, 0xB2DFA06Bu, 0xB2DFA06Cu, 0xB2DFA06Du, 0xB2DFA06Eu, 0xB2DFA06Fu,
    0xB2DFA070u, 0xB2DFA071u, 0xB2DFA072u, 0xB2DFA073u, 0xB2DFA074u, 0xB2DFA075u, 0xB2DFA076u,
    0xB2DFA077u, 0xB2DFA078u, 0xB2DFA079u, 0xB2DFA07Du, 0xB2DFA07Eu,
};

// Commands are signed while the table is unsigned, hence the cast: 0xB2DFA069 is compared as
// -1293967255.
bool KeepsPresetsFromStart(int32_t command) {
  for (uint32_t kept : kPresetToolCommands)
    if (static_cast<int32_t>(kept) == command) return true;
  return false;
}

tCString AppString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

std::u16string Trimmed(std::u16string_view view) {
  const auto trimmed = [](char16_t c) { return c == u'\t' || c == u' ' || c == u'\n' || c == u'\r'; };
  while (!view.empty() && trimmed(view.front())) view.remove_prefix(1);
  while (!view.empty() && trimmed(view.back())) view.remove_suffix(1);
  return std::u16string(view);
}

// The signed decimal of a key as the state entries write it.
std::u16string KeyText(int32_t key) {
  // The digits and the minus sign are ASCII, so widening them one by one gives the same text in
  // UTF-16.
  const std::string digits = std::to_string(key);
  return std::u16string(digits.begin(), digits.end());
}

// An optional minus sign and decimal digits that fit 32 bits.
bool ParseKey(std::u16string_view text, int32_t* key) {
  const bool negative = !text.empty() && text.front() == u'-';
  if (negative) text.remove_prefix(1);
  // At most ten digits, the length of the largest 32-bit values, so the sum below cannot overflow
  // 64 bits. A lone minus sign is refused here as empty.
  if (text.empty() || text.size() > 10) return false;
  int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  if (negative) value = -value;
  // Tested after the sign is applied: -2147483648 is accepted and 2147483648 is not. On a refusal
  // the caller's key is left as it was.
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *key = static_cast<int32_t>(value);
  return true;
}

}  // namespace

CTN3PresetManager::CTN3PresetManager() = default;

// Defined here, where the collection and text list classes are complete; the header only declares
// them, and the unique_ptr members could not delete them there.
CTN3PresetManager::~CTN3PresetManager() = default;

int CTN3PresetManager::Init() {
  const tCArray<CToolBase*>* tools = nullptr;
  if (QueryBackbone(kQueryToolList, this, PayloadOf(&tools)) == 0 && tools) {
    for (int i = 0; i < tools->GetCount(); ++i) {
      const int32_t command = CTN3UIManager::CommandFromToolId((*tools)[i]->GetToolId());
      // The returned pointer is not needed, as the call itself stores the collection. A tool that
      // gets none does not stop the loop.
      if (KeepsPresetsFromStart(command)) GetToolPresetCollection(command, 1);
    }
  }
  const CTN3UIManager* ui = GetUIManager();
  const CTN3PersistencyManager* settings = ui ? ui->GetPersistencyManager() : nullptr;
  tCMemFile payload;
  if (settings && settings->ReadChunk(static_cast<int>(kStateTag), &payload) == 0 &&
      payload.GetDataSize() > 0)
    LoadState(&payload);
  return 0;
}

// An existing collection is returned whatever create says. A new one joins m_collections only
// after every step has succeeded, so a failed attempt leaves nothing behind and a later call tries
// again. The manager owns the result, and the pointer stays good when the vector grows because the
// vector holds unique_ptrs.
CTN3ResourceCollection* CTN3PresetManager::GetToolPresetCollection(int32_t toolCommand,
                                                                   int create) {
  for (const auto& collection : m_collections)
    if (collection->GetKey() == toolCommand) return collection.get();
  const CTN3UIManager* ui = GetUIManager();
  if (!create || !ui) return nullptr;
  tCString folder;
  if (tCAppResources* resources = GetAppResources())
    resources->GetStringTable().GetString(folder, kFolderString, 0);
  const tCString toolName = ui->GetCommandName(toolCommand);
  // An empty tool name would leave the tool with the folder shared by all tools, so no collection
  // is made without one.
  if (toolName.IsEmpty() || folder.IsEmpty() || IsUnsetStringText(folder)) return nullptr;
  // The built-in folder is only read: a tool without built-in presets
  // simply has none there, and the installation may be read-only.
  tCFolderRef builtIn;
  if (builtIn.SetAppRelative(folder, 0) || builtIn.AppendRelative(toolName)) return nullptr;
  tCFolderRef user;
  if (GetApplicationDataFolder(&user) || user.AppendRelative(folder) ||
      user.AppendRelative(toolName))
    return nullptr;
  std::unique_ptr<CTN3ResourceCollection> made(new (std::nothrow) CTN3ResourceCollection());
  if (!made) return nullptr;
  // A tool's categories are the sub-folders of its folders; the folder
  // itself is none.
  made->SetRootIsCategory(0);
  if (made->Init(toolCommand, this, &builtIn, &user, 0, -1)) return nullptr;
  made->SetFileFilter(PresetFileFilter);
  made->SetSelectionCallback(OnPresetSelected);
  m_collections.push_back(std::move(made));
  return m_collections.back().get();
}

int CTN3PresetManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  switch (code) {
    case kMessageSaveSettings:
      return SaveState(PointerOf<tCStream>(payload));
    case kMessageMenuChoice:
      // For this message the sender argument carries the menu's id and not an object, so it must
      // not be dereferenced.
      return OnMenuChoice(static_cast<int>(reinterpret_cast<intptr_t>(sender)),
                          static_cast<int>(payload));
    default:
      return 0;
  }
}

// A query that fails gives -1.
int32_t CTN3PresetManager::CurrentToolCommand() {
  int32_t toolId = 0;
  if (QueryBackbone(kQueryToolId, this, PayloadOf(&toolId))) return -1;
  return CTN3UIManager::CommandFromToolId(toolId);
}

// The list stays owned by m_menuList, so the returned pointer is good only until the next call
// builds another.
CTextList* CTN3PresetManager::BuildPresetMenu() {
  CTN3ResourceCollection* collection = GetToolPresetCollection(CurrentToolCommand(), 1);
  // Made afresh each time: its entries are the presets as they are now.
  m_menuList.reset(new (std::nothrow) CTextList());
  if (!m_menuList) return nullptr;
  const CTN3UIManager* ui = GetUIManager();
  m_menuList->Add(ui ? ui->GetCommandName(kCreateNewPreset) : tCString(), kCreateNewPreset);
  // A nonzero result may leave the list half filled, so it is dropped and not shown.
  if (collection && collection->BuildCategoryMenu(m_menuList.get())) {
    m_menuList.reset();
    return nullptr;
  }
  // The categories follow a line that the collection draws; without any,
  // the line and a notice that there are none.
  if (m_menuList->GetCount() == 1)
    m_menuList->Add(ui ? ui->GetUIString(kNoCommand) : tCString(), kNoCommand);
  // Without categories the count goes from 1, the create entry, to 2 with the line and 3 with the
  // notice. A line and at least one category already make 3, and no notice is added.
  if (m_menuList->GetCount() == 2) m_menuList->Add(AppString(kEmptyMenuString), kEmptyMenuEntry);
  return m_menuList.get();
}

int CTN3PresetManager::ShowPresetMenu() {
  CTextList* list = BuildPresetMenu();
  if (!list) return kResultCreateFailed;
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  if (!menus) return kResultCreateFailed;
  tCArray<int> disabled;
  // The notice that there are no presets is shown but cannot be chosen.
  disabled.Add(kEmptyMenuEntry);
  CTN3MenuInfo request;
  request.prebuiltMenu = list;
  request.descriptionId = kMenuDescriptionId;
  request.disabledIds = &disabled;
  menus->ShowPopupMenu(&request, this);
  return 0;
}

// The two ids tested first belong to the top-level menu, whose values are commands. Any other id
// is a category's submenu, whose value is an item. In both cases the strings held for the menu are
// released, as it has closed.
int CTN3PresetManager::OnMenuChoice(int menuId, int value) {
  CTN3ResourceCollection* collection = GetToolPresetCollection(CurrentToolCommand(), 1);
  if (menuId == kMenuListId || menuId == kMenuDescriptionId) {
    if (collection) collection->ReleaseMenuStrings();
    if (value == kEmptyMenuEntry || value == kNoCommand) return kResultHandled;
    if (CTN3UIManager* ui = GetUIManager()) ui->ExecuteCommand(value, CommandParameter(), nullptr);
    return kResultHandled;
  }
  if (collection) {
    // Both numbers were shifted by kMenuValueOffset in the menu: an id of the offset plus 3 with a
    // value of the offset plus 0 selects item 0 of category 3.
    collection->SelectItem(menuId - CTN3ResourceCollection::kMenuValueOffset,
                           value - CTN3ResourceCollection::kMenuValueOffset);
    collection->ReleaseMenuStrings();
  }
  return kResultHandled;
}

int CTN3PresetManager::GetCurrentToolPresetCount() {
  CTN3ResourceCollection* collection = GetToolPresetCollection(CurrentToolCommand(), 1);
  return collection ? collection->GetTotalItemCount() : 0;
}

int CTN3PresetManager::SaveState(tCStream* stream) {
  if (!stream) return 0;
  // Entries are gathered in memory first, because the chunk is written in one call with its length
  // and is left out when there are none.
  tCMemFile entries;
  int written = 0;
  for (const auto& collection : m_collections) {
    const tCString category = collection->GetCurrentCategoryName();
    if (category.IsEmpty()) continue;
    // For command 0xB2DFA069 and a category "Inks" the entry reads "-1293967255|Inks".
    const std::u16string entry = KeyText(collection->GetKey()) + u"|" +
                                 std::u16string(category.View());
    if (const int result = WriteChunkString(&entries, kStateEntryTag, tCString(entry.c_str())))
      return result;
    ++written;
  }
  if (!written) return 0;
  return WriteChunkData(stream, static_cast<int>(kStateTag), entries.GetData(),
                        static_cast<int>(entries.GetLength()));
}

int CTN3PresetManager::LoadState(tCStream* payload) {
  if (!payload || payload->SeekToStart()) return 0;
  tCChunkWalker walk(payload);
  while (walk.Next()) {
    if (walk.Tag() != kStateEntryTag) continue;
    tCString text;
    if (walk.ReadString(&text)) break;
    const std::u16string entry = Trimmed(text.View());
    // The first bar divides the entry, so a category name may contain one: "5|a|b" is key 5 and
    // category "a|b".
    const size_t bar = entry.find(u'|');
    int32_t key = 0;
    if (bar == std::u16string::npos || !ParseKey(std::u16string_view(entry).substr(0, bar), &key))
      continue;
    // Looked up without creating, so an entry for a tool that has no collection is passed over.
    CTN3ResourceCollection* collection = GetToolPresetCollection(key, 0);
    const tCString category(entry.substr(bar + 1).c_str());
    // A category that has gone since the state was saved is not made current.
    if (collection && collection->FindCategoryByName(category))
      collection->SetCurrentCategoryName(category);
  }
  // Entries applied before the damage was met stay in force.
  if (walk.Error()) {
    ReportErrorCode(walk.Error());
    return kResultHandled;
  }
  return 0;
}

int CTN3PresetManager::PresetFileFilter(tCFile* file, CTN3ResourceCategory*) {
  return CTN3ToolPreset::IsToolPresetStream(file);
}

// Only a missing item gives an error result; a preset that cannot be read is reported here and
// returns 0.
int CTN3PresetManager::OnPresetSelected(CTN3ResourceCollection* collection,
                                        int32_t categorySerial, int32_t itemIndex) {
  tCFRef* item = collection ? collection->GetItemById(categorySerial, itemIndex) : nullptr;
  if (!item) return kResultBadParameter;
  // The preset tells the user itself when it cannot be read or applied.
  CTN3ToolPreset preset;
  if (const int result = preset.SetFile(item)) {
    tCString text = AppString(kUnreadableString);
    ReportError(result, text);
    return 0;
  }
  preset.Apply();
  return 0;
}
