// Loading, filling and building menu descriptions, and carrying out the
// choice the user made.
#include "ui/kit/MenuManager.h"

#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/BasePath.h"
#include "framework/base/Chunks.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/widgets/Backdrop.h"
#include "paint/layers/LayerMessages.h"
#include "platform/Messages.h"
#include "settings/SettingsFolder.h"
#include "ui/command/CommandTable.h"
#include "ui/kit/MenuEntryText.h"
#include "ui/kit/MenuSources.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int32_t kPrintPreferencesCommand = static_cast<int32_t>(0xB2DFA049u);
constexpr int32_t kUnofferedCommand = static_cast<int32_t>(0xB2DFA192u);
constexpr int32_t kClearRecentFilesCommand = static_cast<int32_t>(0xB2DFA04Au);
constexpr int32_t kRedoLastFilterCommand = static_cast<int32_t>(0xB2DFA113u);
constexpr uint32_t kLoadSpecificFileCommand = 0xB2DFA15Eu;
constexpr uint32_t kSetLayerBlendCommand = 0xB2DFA152u;
constexpr uint32_t kSetLayerBumpBlendCommand = 0xB2DFA153u;
constexpr uint32_t kMessageRecentEntry = 0xFF0010AEu;
constexpr uint32_t kMessageRecentRemove = 0xFF0010ACu;
constexpr uint32_t kMessageFilter = 0xFF0010C0u;
constexpr uint32_t kMessageHasSelection = 0xFF001105u;
constexpr int kMissingRecentFileString = static_cast<int>(0xB2D05EEFu);
constexpr int kRecentFileNotOpenedString = static_cast<int>(0xB2D05EF2u);

// The sources of a program whose parts are not there.
CTN3MenuSources gAbsentSources;

// The record the backbone answers the last filter run in, and that runs a
// filter.
struct SFilterRun {
  // The -1 defaults stand for no layer and no filter. FillFilters relies on filter staying -1 when
  // there is no last run to report.
  int64_t layer = -1;
  int32_t filter = -1;
  int32_t flag = 0;
};

// The position goes out and the path comes back; a path left empty is treated as a missing file.
struct SRecentFileRequest {
  int32_t position = 0;
  tCString path;
};

// The first id of the command table's range.
constexpr uint32_t kCommandBase = 0xB2DFA040u;

// The plain commands, and the one command past them that a menu runs
// without a parameter: the sticker importer's.
bool IsPlainCommand(int32_t value) {
  // Compared as unsigned, with both bounds excluded: 0xB2DFA040 itself is not a plain command.
  const uint32_t id = static_cast<uint32_t>(value);
  return (id > kCommandBase && id < kLastPlainCommand) ||
         id == CTN3UIManager::kImportStickerSheetCommand;
}

// Header and separator rows name no command to run.
bool IsRunnableRow(int32_t value) {
  // A value without a record passes, since only a record's name can mark it as a header or
  // separator.
  const CommandRecord* row = FindCommandRecord(value);
  if (!row) return true;
  const std::u16string_view name(row->name);
  return !name.starts_with(u'>') && name != u"-";
}

}  // namespace

// Starting from the shared default object keeps m_sources non-null, so the other methods use it
// without a test.
CTN3MenuManager::CTN3MenuManager() : m_sources(&gAbsentSources) {}

CTN3MenuManager::~CTN3MenuManager() {
  EndPointer();
  // Frees the records only; the menu handle still has to be destroyed separately.
  FreeMenuData();
  if (m_popupMenu) platform::DestroyMenu(m_popupMenu);
}

void CTN3MenuManager::SetSources(CTN3MenuSources* sources) {
  // Null puts the default object back instead of leaving a null pointer.
  m_sources = sources ? sources : &gAbsentSources;
}

// The id travels in the bits of the sender pointer. The result is no object and must never be
// dereferenced; MenuIdOfSender turns it back, negative ids included.
tCCmdTarget* CTN3MenuManager::MenuIdAsSender(int32_t descriptionId) {
  return reinterpret_cast<tCCmdTarget*>(static_cast<intptr_t>(descriptionId));
}

int32_t CTN3MenuManager::MenuIdOfSender(const tCCmdTarget* sender) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(sender));
}

int CTN3MenuManager::OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) {
  // Acts only on the set form of the save message and answers 0 in every case.
  if (code != CTN3UIManager::kMessageSaveSettings || !set) return 0;
  if (tCStream* stream = PointerOf<tCStream>(payload))
    WriteChunkInt32(stream, kTagMenuFlag, m_menuFlag ? 1 : 0);
  return 0;
}

int CTN3MenuManager::IsShortcutAllowed(int32_t command) {
  return command == kPrintPreferencesCommand || command == kUnofferedCommand ? 0 : 1;
}

tCString CTN3MenuManager::GetText(int stringId) const {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, stringId);
  // A string the application reports as unset becomes empty, so callers see one form of "no text",
  // the same as when there is no application.
  if (IsUnsetStringText(text)) text.Empty();
  return text;
}

// Returns 0 or kResultCreateFailed. The checked and disabled arrays are added to, not cleared, so
// a menu and its submenus collect their states in the same two arrays. Either may be null.
int CTN3MenuManager::LoadMenuDescription(int32_t descriptionId, CTextList** out,
                                         tCArray<int>* checked, tCArray<int>* disabled,
                                         const tCString& name) {
  if (!out) return kResultCreateFailed;
  // A name takes precedence; the id is used only when the name is empty.
  CTextList* list = name.IsEmpty()
                        ? CTextList::FindOrLoad(descriptionId, nullptr, nullptr, nullptr)
                        : CTextList::FindOrLoadByName(name, nullptr, nullptr, nullptr);
  *out = list;
  if (!list) {
    ReportError(kResultCreateFailed, GetText(kFailureDetailString));
    return kResultCreateFailed;
  }
  // BuildItem passes 0 with a name, so the real id is taken from the loaded list. Without it a
  // submenu such as the recent files would not be filled.
  if (!name.IsEmpty()) descriptionId = list->GetId();
  // Must come before the loop, so that the entries added here are also filtered and asked for
  // their states.
  FillDynamicMenu(descriptionId, list, checked, disabled);
  // Runs backwards because RemoveAt shifts the entries after it, which have already been visited.
  for (int i = list->GetCount() - 1; i >= 0; --i) {
    const int value = list->GetValue(i);
    if (!m_sources->IsCommandShown(value)) {
      list->RemoveAt(i);
      // A removed entry is not asked for its states, so its value does not reach the arrays from
      // here.
      continue;
    }
    if (checked && IsCommandChecked(value)) checked->Add(value);
    if (disabled && IsCommandDisabled(value)) disabled->Add(value);
  }
  return 0;
}

int CTN3MenuManager::FillDynamicMenu(int32_t descriptionId, CTextList* list,
                                     tCArray<int>* checked, tCArray<int>* disabled) {
  if (!list) return 0;
  if (descriptionId == kLanguageMenu) {
    m_sources->FillLanguageMenu(list);
  } else if (descriptionId == kRecentFilesMenu) {
    // The fill stands first in the condition so that it runs even when disabled is null. With no
    // files listed, the command to clear them is disabled; the state table has no row for it.
    if (m_sources->FillRecentFilesMenu(list) < 1 && disabled)
      disabled->Add(kClearRecentFilesCommand);
  } else if (descriptionId == kFilterMenu) {
    FillFilters(list, disabled);
  } else if (descriptionId >= kFirstBlendMenu && descriptionId <= kLastBlendMenu) {
    FillBlendModeMenu(descriptionId, list, checked, disabled);
  }
  return 0;
}

int CTN3MenuManager::FillFilters(CTextList* list, tCArray<int>* disabled) {
  // Redoing needs both at least one filter in the menu and a last run, so the backbone is asked
  // only if the first holds.
  bool redoable = m_sources->FillFilterMenu(list) >= 1;
  if (redoable) {
    SFilterRun last;
    QueryBackbone(kMessageFilter, this, PayloadOf(&last));
    redoable = last.filter != -1;
  }
  // Added here because the table of disabled states has no row for this command.
  if (!redoable && disabled) disabled->Add(kRedoLastFilterCommand);
  return 0;
}

// Follows the same rule as CStateQuery::L, so a chosen mode goes to the layer whose mode was shown
// checked. It reads the custom data, which must therefore not be emptied before the blend is
// carried out.
int32_t CTN3MenuManager::MenuLayer() {
  const CTN3MenuCustomData* entry = FindCustomData(kLayerMenuKey);
  const int32_t given = entry ? static_cast<int32_t>(entry->value) : -1;
  if (given != -1) return given;
  int32_t current = -1;
  QueryBackbone(layer_message::kCurrentLayer, this, PayloadOf(&current));
  return current;
}

// Recurses through BuildItem for submenus and returns 0 if any part fails. The checked and
// disabled arrays are not applied to the items here; they are passed on to gather the states of
// submenus.
platform::MenuHandle CTN3MenuManager::BuildMenu(CTextList* list, tCArray<int>* checked,
                                                tCArray<int>* disabled, tCCmdTarget* requester,
                                                int popup) {
  if (!list) return 0;
  const platform::MenuHandle menu = popup ? platform::CreatePopupMenu() : platform::CreateMenu();
  if (!menu) return 0;
  auto* data = new (std::nothrow) SMenuData{list->GetId(), requester};
  if (!data) {
    platform::DestroyMenu(menu);
    return 0;
  }
  // From here m_menuData owns the record. The platform menu keeps only its address, which
  // OnMenuCommand later resolves through MenuDataOf.
  m_menuData.emplace_back(data);
  platform::SetMenuData(menu, reinterpret_cast<uintptr_t>(data));
  for (int i = 0; i < list->GetCount(); ++i) {
    platform::MenuItem item;
    if (!BuildItem(list, i, checked, disabled, requester, item)) {
      // One entry that cannot be built gives up the whole menu, so no partial menu is returned.
      platform::DestroyMenu(menu);
      return 0;
    }
    if (!platform::InsertMenuItem(menu, i, item)) {
      // The submenu was never attached, so destroying the parent would not reach it.
      if (item.submenu) platform::DestroyMenu(item.submenu);
      platform::DestroyMenu(menu);
      return 0;
    }
  }
  return menu;
}

bool CTN3MenuManager::BuildItem(CTextList* list, int entry, tCArray<int>* checked,
                                tCArray<int>* disabled, tCCmdTarget* requester,
                                platform::MenuItem& item) {
  // The loaded value serves twice: it decides how the text is read and becomes the item's data.
  const int value = list->GetValue(entry);
  // A recent file's name is shown as it is: its marks ("*", "+", ">") are
  // the file's own.
  const bool fileName =
      list->GetId() == kRecentFilesMenu && value >= kFirstRecentFile && value <= kLastRecentFile;
  SMenuEntryText text;
  if (fileName)
    text.label = std::u16string(list->GetString(entry).View());
  else
    text = ReadMenuEntryText(list->GetString(entry).View(), GetText(kSeparatorString).View());
  if (text.separator) {
    // A separator keeps the default label, data and id, and is finished here.
    item.separator = true;
    return true;
  }
  item.radio = text.radio;
  item.label = text.label;
  // This is what comes back as the choice; the id below only tells positions apart.
  item.data = value;
  // The low 16 bits of the position plus one, so the first entry gets 1 and no entry gets 0.
  item.id = static_cast<uint32_t>((entry & 0xFFFF) + 1);
  // Only plain commands are looked up for a shortcut. The tab moves the shortcut text into its own
  // column.
  if (IsPlainCommand(value)) {
    const tCString shortcut = m_sources->GetShortcutText(value);
    if (!shortcut.IsEmpty()) {
      item.label += u'\t';
      item.label += shortcut.View();
    }
  }
  // The shortcut column begins after the last tab: a text with tabs of its
  // own gets an empty one.
  if (fileName && item.label.find(u'\t') != std::u16string::npos) item.label += u'\t';
  if (text.submenuName.empty()) return true;
  CTextList* sublist = nullptr;
  const tCString name(text.submenuName.c_str(), static_cast<int>(text.submenuName.size()));
  // A non-zero result is a failure. The id 0 passed here plays no part, as the name is not empty.
  if (LoadMenuDescription(0, &sublist, checked, disabled, name) || !sublist) return false;
  item.submenu = BuildMenu(sublist, checked, disabled, requester, 0);
  // A submenu that cannot be built fails its item, and with it every menu above.
  return item.submenu != 0;
}

// After this MenuDataOf finds nothing for any menu built so far.
void CTN3MenuManager::FreeMenuData() { m_menuData.clear(); }

const CTN3MenuManager::SMenuData* CTN3MenuManager::MenuDataOf(platform::MenuHandle menu) const {
  // The address is only compared with those of the listed records and never followed itself, so a
  // stale one gives null.
  uintptr_t address = 0;
  if (!platform::GetMenuData(menu, address)) return nullptr;
  // Only a record still listed is read: a menu's data outlives its record
  // once a choice has freed them all.
  for (const std::unique_ptr<SMenuData>& data : m_menuData)
    if (reinterpret_cast<uintptr_t>(data.get()) == address) return data.get();
  return nullptr;
}

// Without an owning manager nobody can vouch for the requester, so it counts as gone.
bool CTN3MenuManager::IsRequesterLive(const tCCmdTarget* requester) const {
  const CTN3UIManager* manager = GetOwningUIManager();
  return manager && manager->IsLiveTarget(requester);
}

// Answers 0 on every path; failures are reported here and not returned. The message carries the
// menu in lParam and the item's position in wParam.
int CTN3MenuManager::OnMenuCommand(const platform::Message* message) {
  if (!message || message->message != platform::kMessageMenuCommand || !message->lParam) return 0;
  const auto menu = static_cast<platform::MenuHandle>(message->lParam);
  const SMenuData* data = MenuDataOf(menu);
  if (!data) {
    ReportError(kResultBadParameter, GetText(kFailureDetailString));
    return 0;
  }
  // Both fields are copied out first, because FreeMenuData destroys the record that data points
  // to.
  const int32_t descriptionId = data->descriptionId;
  tCCmdTarget* requester = data->requester;
  FreeMenuData();
  platform::MenuItem item;
  // The menu itself outlives the records, so its item can still be read at the chosen position.
  if (!platform::GetMenuItem(menu, static_cast<int>(message->wParam), item)) {
    ReportError(kResultBadParameter, GetText(kFailureDetailString));
    return 0;
  }
  // The menu stayed open while ticks ran: its requester may have closed.
  if (requester && !IsRequesterLive(requester)) return 0;
  const int result = CarryOutChoice(descriptionId, static_cast<int32_t>(item.data), requester);
  // Neither 0 nor 2 counts as a failure; any other result is reported.
  if (result != 0 && result != 2) ReportError(result, GetText(kFailureDetailString));
  return 0;
}

int CTN3MenuManager::CarryOutChoice(int32_t descriptionId, int32_t value,
                                    tCCmdTarget* requester) {
  // The previous id is put back on every return path, so a choice carried out inside another one
  // does not lose the outer id.
  const int32_t outer = m_choiceDescriptionId;
  m_choiceDescriptionId = descriptionId;
  struct Restore {
    int32_t& slot;
    int32_t outer;
    ~Restore() { slot = outer; }
  } restore{m_choiceDescriptionId, outer};

  if (requester) {
    // The requester is asked first. Any answer but 0 ends the choice and becomes the result, so
    // one other than 2 is reported as an error by OnMenuCommand.
    const int answer = requester->OnMessage(kMessageMenuChoice, MenuIdAsSender(descriptionId),
                                            static_cast<int64_t>(value), 1);
    if (answer != 0) {
      m_customData.RemoveAll();
      return answer;
    }
  }
  CTN3UIManager* manager = GetOwningUIManager();
  // Tested before the description id, so a plain command works the same from whichever menu it was
  // chosen. A row that cannot be run does nothing but still reaches the clean-up below.
  if (IsPlainCommand(value)) {
    if (manager && IsRunnableRow(value))
      manager->ExecuteCommand(static_cast<uint32_t>(value), CommandParameter(), nullptr);
  } else if (descriptionId == kLanguageMenu) {
    m_sources->SwitchLanguage(value);
  } else if (descriptionId == kRecentFilesMenu) {
    // Values outside the file range in this menu are ordinary commands and go to the manager.
    if (value >= kFirstRecentFile && value <= kLastRecentFile) return CarryOutRecentFile(value);
    if (manager && IsRunnableRow(value))
      manager->ExecuteCommand(static_cast<uint32_t>(value), CommandParameter(), nullptr);
  } else if (descriptionId >= kFirstBlendMenu && descriptionId <= kLastBlendMenu) {
    // MenuLayer still needs the custom data at this point, which is why it is emptied only further
    // down.
    if (const int result = CarryOutLayerBlend(descriptionId, value)) return result;
  } else if (descriptionId >= kFirstFilterCategory && descriptionId <= kLastFilterCategory) {
    return CarryOutFilter(value);
  }
  m_customData.RemoveAll();
  m_sources->UpdateCursor();
  return 0;
}

int CTN3MenuManager::CarryOutRecentFile(int32_t value) {
  SRecentFileRequest request;
  // Positions count from 0: the value kFirstRecentFile + 2 asks for position 2.
  request.position = value - kFirstRecentFile;
  QueryBackbone(kMessageRecentEntry, this, PayloadOf(&request));
  CAppBase* app = GetApp();
  tCFRef file(request.path);
  // A file that is gone is reported to the user and its path is sent back for removal from the
  // list.
  if (request.path.IsEmpty() || !FileExists(file)) {
    if (app) app->ShowErrorMessage(kResultReadWriteFailed, GetText(kMissingRecentFileString));
    SendToBackbone(kMessageRecentRemove, this, PayloadOf(&request.path));
    return 0;
  }
  CTN3UIManager* manager = GetOwningUIManager();
  // The record is the address of the local file reference, so it is valid only during this call.
  const int result = manager ? manager->ExecuteCommand(kLoadSpecificFileCommand,
                                                       CommandParameter::Record(&file), this)
                             : kResultCreateFailed;
  // The message is shown here and 0 is returned, so OnMenuCommand does not report the same failure
  // again.
  if (result && app) app->ShowErrorMessage(kResultBadParameter, GetText(kRecentFileNotOpenedString));
  return 0;
}

int CTN3MenuManager::CarryOutLayerBlend(int32_t descriptionId, int32_t value) {
  CTN3UIManager* manager = GetOwningUIManager();
  if (!manager) return 0;
  LayerTwoOpRecord record;
  // The record pairs the layer with the mode; the same layout serves both blend commands.
  record.first = MenuLayer();
  record.second = value;
  const uint32_t command =
      descriptionId == kBumpBlendMenu ? kSetLayerBumpBlendCommand : kSetLayerBlendCommand;
  if (const int result = manager->ExecuteCommand(command, CommandParameter::Record(&record), this))
    return result;
  // Reached only once the command has succeeded, so a failed change presents nothing.
  if (CBackdrop* backdrop = manager->GetBackdrop()) backdrop->Present();
  return 0;
}

int CTN3MenuManager::CarryOutFilter(int32_t value) {
  int32_t layer = -1;
  QueryBackbone(layer_message::kCurrentLayer, this, PayloadOf(&layer));
  // Without a current layer there is nothing to run the filter on, and the choice ends without an
  // error.
  if (layer < 0) return 0;
  int32_t selection = 0;
  QueryBackbone(kMessageHasSelection, this, PayloadOf(&selection));
  // Filled in the order layer, filter, flag, the flag carrying the selection answer. The chosen
  // value is the filter's id as it stands.
  SFilterRun run{layer, value, selection};
  // Sent, this message runs the filter; queried, as in FillFilters, it gives back the last run. A
  // failure is reported here, so 0 is returned either way.
  if (const int result = SendToBackbone(kMessageFilter, this, PayloadOf(&run)))
    ReportErrorCode(result);
  return 0;
}
