// What the user does with the tool presets pane: its clicks and menus,
// the replies of its prompt and questions, deleting and renaming presets.
#include <cmath>
#include <memory>
#include <utility>

#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/library/TakenItemPaths.h"
#include "content/presets/AddPresetDialog.h"
#include "content/presets/PresetManager.h"
#include "content/presets/PresetNames.h"
#include "content/presets/ToolPreset.h"
#include "framework/app/App.h"
#include "framework/base/BasePath.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/widgets/Widget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/ToolPresetsPane.h"
#include "ui/pods/PodKinds.h"
#include "ui/pods/PodManager.h"

namespace {

// Without an app object the text stays empty, so callers can use the result with no check of their
// own.
tCString AppText(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

// Callers pass the result on as it is. A missing UI manager gives kResultCreateFailed, so it reads
// like a command that failed.
int Run(uint32_t command, const CommandParameter& parameter, tCCmdTarget* requester) {
  CTN3UIManager* ui = GetUIManager();
  return ui ? ui->ExecuteCommand(command, parameter, requester) : kResultCreateFailed;
}

// The cell's preset index.
int IndexOf(CTN2Control* control) {
  // The index travels in user value 0 of the cell's widget. A missing control or widget gives -1,
  // which the range check in OnControlRightClicked turns away.
  CWidget* widget = control ? control->GetWidget() : nullptr;
  return widget ? widget->GetUserValue(0) : -1;
}

// Without an app the key counts as not held, so DeletePreset still asks before it deletes.
int IsShiftDown() {
  CAppBase* app = GetApp();
  return app ? app->IsShiftDown() : 0;
}

}  // namespace

// The control must not be null. A known id returns kResultHandled even when the manager behind its
// menu is missing; 0 is left for ids the pane does not know.
int CTN3ToolPresetsPane::OnControlClicked(CTN2Control* control, int64_t) {
  switch (control->GetControlId()) {
    case kCellId:
      ApplyPreset(IndexOf(control));
      return kResultHandled;
    case kMenuButtonId: {
      CTN3UIManager* ui = GetUIManager();
      CTN3MenuInfo request;
      request.descriptionId = kPaneMenuId;
      if (CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr)
        menus->ShowPopupMenu(&request, this);
      return kResultHandled;
    }
    case kImportButtonId:
      ShowImportMenu();
      return kResultHandled;
    case kCreateButtonId:
      Run(kCreateNewPreset, CommandParameter(), this);
      return kResultHandled;
    default:
      return 0;
  }
}

// Refills the list kept under kImportMenuId and appends the entries that depend on the current
// state. The result is null when the list or the UI manager is missing, and ShowImportMenu then
// opens nothing.
CTextList* CTN3ToolPresetsPane::BuildImportMenu() {
  CTextList* list = CTextList::FindOrLoad(kImportMenuId, nullptr, nullptr, nullptr);
  const CTN3UIManager* ui = GetUIManager();
  if (!list || !ui) return nullptr;
  // Made afresh: the sticker spray's entry comes and goes with the tool.
  list->Clear();
  list->LoadFromResourceId(kImportMenuId, nullptr, nullptr, nullptr);
  // The import entry is added only when the loaded list does not already end with it. Testing for
  // an empty list first keeps GetValue from being asked for entry -1.
  if (list->GetCount() == 0 || list->GetValue(list->GetCount() - 1) != kImportEntry) {
    list->Add(ui->GetUIString(kSeparatorEntry), kSeparatorEntry);
    list->Add(AppText(kImportEntry), kImportEntry);
  }
  // This has to follow the test above, which looks at the last entry alone. With the brush entry
  // already at the end, a list that came with kImportEntry would get it a second time.
  if (CurrentToolCommand() == kStickerSprayCommand)
    list->Add(ui->GetUIString(kImportBrushEntry), kImportBrushEntry);
  return list;
}

void CTN3ToolPresetsPane::ShowImportMenu() {
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  CTextList* list = BuildImportMenu();
  if (!list || !menus) return;
  CTN3MenuInfo request;
  request.prebuiltMenu = list;
  request.descriptionId = kImportMenuId;
  menus->ShowPopupMenu(&request, this);
}

// The cell's index rides in the menu's custom data under kItemKey. The message about the choice
// carries only the menu and the entry, so HandleMenuChoice fetches the index back from the menu
// manager.
int CTN3ToolPresetsPane::OnControlRightClicked(CTN2Control* control, int64_t) {
  if (control->GetControlId() != kCellId) return 0;
  const int index = IndexOf(control);
  // Without a collection the entries could do nothing, since ChangeablePreset would refuse each of
  // them, so no menu opens.
  if (index < 0 || index >= GetPresetCount() || !ToolCollection()) return 0;
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  if (!menus) return 0;
  tCArray<int> disabled;
  // Disabling the entries is for show only. ChangeablePreset refuses built-in presets again when
  // an entry is acted on.
  if (IsBuiltIn(index)) {
    disabled.Add(kDeleteEntry);
    disabled.Add(kRenameEntry);
  }
  CTN3MenuInfo request;
  request.descriptionId = kPresetMenuId;
  request.prebuiltMenu = CTextList::FindOrLoad(kPresetMenuId, nullptr, nullptr, nullptr);
  request.disabledIds = &disabled;
  CTN3MenuCustomData item;
  item.key = kItemKey;
  item.value = index;
  request.customData.Add(item);
  menus->ShowPopupMenu(&request, this);
  return kResultHandled;
}

// What sender and payload hold depends on the code: a pointer, a plain number or two packed
// numbers, so each case decodes its own. The cases that report a change of tool, preset, category
// or folder contents do nothing while the pane is hidden.
int CTN3ToolPresetsPane::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                        int set) {
  const bool shown = IsShown();
  switch (code) {
    case kMessageToolChanged:
      if (shown && set) Update(1, -1);
      return 0;
    case kMessageValueChosen: {
      auto* control = dynamic_cast<CTN2Control*>(sender);
      if (!control || control->GetControlId() != kCategoryPopupId || !m_categoryList) return 0;
      float value = 0.0f;
      control->OnMessage(kMessageValue, this, PayloadOf(&value), 0);
      // The popup reports its entry as a float, so it is rounded and not cut: 1.9999 means entry
      // 2, where a bare cast would give 1. GetValue then turns the entry into the category's
      // number.
      ShowCategory(-1, m_categoryList->GetValue(static_cast<int>(std::lround(value))), 1, nullptr);
      return kResultHandled;
    }
    // The second half of a rename. RenamePreset stored both records when it opened the prompt; a
    // reply that lacks them, or was asked for another purpose, is ignored. The closing 1 says that
    // the name is now given.
    case kMessagePromptReply: {
      auto* prompt = dynamic_cast<CTN3Pane*>(sender);
      const PromptCustomData* request = prompt ? prompt->FindCustomData(kRequestKey) : nullptr;
      const PromptCustomData* item = prompt ? prompt->FindCustomData(kItemKey) : nullptr;
      const auto* text = PointerOf<const tCString>(payload);
      if (!request || request->value != kRenameEntry || !item || !text) return 0;
      return RenamePreset(static_cast<int>(item->value), *text, 1);
    }
    case kMessagePresetApplied:
      if (shown) HighlightPreset(dynamic_cast<CTN3ToolPreset*>(sender), 1);
      return 0;
    // The payload packs two numbers: the tool command in the low 32 bits, the category in the high
    // 32. 0x0000000500000007 means category 5 of tool 7. Presets added for another tool are passed
    // over.
    case kMessagePresetAdded: {
      if (!shown || static_cast<int32_t>(payload & 0xFFFFFFFF) != CurrentToolCommand()) return 0;
      const auto serial = static_cast<int32_t>(payload >> 32);
      if (serial != m_currentCategory) ShowCategory(-1, serial, 0, nullptr);
      Update(1, m_currentCategory);
      return 0;
    }
    // The answer is written into the caller's record, and a hidden pane answers too.
    case kQueryShownCategory: {
      auto* record = PointerOf<SShownPresetCategory>(payload);
      if (!record) return 0;
      record->name = GetRememberedCategoryName(record->toolCommand, nullptr);
      return 0;
    }
    // Here sender is no object: the menu's id is carried in the pointer's value. It must not be
    // dereferenced or put through dynamic_cast, so no cast of sender may move ahead of the switch.
    case kMessageMenuChoice:
      return HandleMenuChoice(static_cast<int>(reinterpret_cast<intptr_t>(sender)),
                              static_cast<int>(payload));
    case kMessageAnswered:
      return HandleAnswer(dynamic_cast<CTN3Pane*>(sender), payload);
    // The number is looked up in the current tool's collection first, so a category found only in
    // another tool's collection causes no update.
    case kMessageCategoryChanged: {
      CTN3ResourceCollection* collection = ToolCollection();
      if (shown && collection && collection->FindCategoryById(static_cast<int32_t>(payload)))
        Update(1, static_cast<int32_t>(payload));
      return 0;
    }
    case kMessagePresetsRescanned:
      if (shown && static_cast<int32_t>(payload) == CurrentToolCommand()) Update(1, -1);
      return 0;
    default:
      return 0;
  }
}

// Importing needs no preset and goes straight to the preset manager. The preset menu's entries
// need the index that OnControlRightClicked stored, and without it nothing is changed.
int CTN3ToolPresetsPane::HandleMenuChoice(int menu, int chosen) {
  if (menu == kImportMenuId && chosen == kImportEntry) {
    if (CTN3PresetManager* presets = GetUIManager() ? GetUIManager()->GetPresetManager() : nullptr)
      presets->ImportPreset(m_currentCategory);
    return kResultCompleted;
  }
  if (menu != kPresetMenuId) return 0;
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  const CTN3MenuCustomData* item = menus ? menus->FindCustomData(kItemKey) : nullptr;
  if (!item) return 0;
  const int index = static_cast<int>(item->value);
  // The closing 0 in both calls marks a first request: deleting asks its question unless Shift is
  // held, and renaming opens its prompt.
  if (chosen == kDeleteEntry) DeletePreset(index, 0);
  if (chosen == kRenameEntry) RenamePreset(index, tCString(), 0);
  return kResultCompleted;
}

int CTN3ToolPresetsPane::HandleAnswer(CTN3Pane* question, int64_t answer) {
  if (!question) return 0;
  // The waiting name is taken out before the answer is looked at, so a "no" uses it up as well.
  // Otherwise a refused name would linger and could be applied by a later answer.
  const tCString pendingRename = std::exchange(m_pendingRename, tCString());
  if (answer != 1) return 0;
  const PromptCustomData* request = question->FindCustomData(kRequestKey);
  // AskAbout stores the preset's index under kRequestKey, whereas the rename prompt keeps its
  // purpose there and the index under kItemKey. A missing record gives -1, which each branch below
  // turns away by its range check.
  const int index = request ? static_cast<int>(request->value) : -1;
  if (question->GetQuestionId() == CTN3AddPresetDialog::kHideBuiltInTitle)
    return pendingRename.IsEmpty() ? 0 : RenameTo(index, pendingRename);
  if (question->GetQuestionId() == kOpenFolderQuestion) {
    // The list may have changed while the question was open, so the index is tested again before
    // it is used.
    if (index < 0 || index >= GetPresetCount()) {
      ReportError(kResultBadParameter, AppText(kFolderNotOpenedString));
      return 0;
    }
    const tCFRef file(m_presets[index]->GetPath());
    if (const int result = ShellOpenPath(file.GetFolder(), tCString()))
      ReportError(result, AppText(kFolderNotOpenedString));
    return 0;
  }
  if (question->GetQuestionId() == kDeleteEntry) DeletePreset(index, 1);
  return 0;
}

// The gate that DeletePreset, RenamePreset and RenameTo pass at every stage, because an index can
// go stale while a question is open. A result other than null also proves that ToolCollection()
// gave a collection, which is why they use it unchecked. The preset stays owned by m_presets.
CTN3ToolPreset* CTN3ToolPresetsPane::ChangeablePreset(int index) {
  CTN3ResourceCollection* collection = ToolCollection();
  if (!collection || index < 0 || index >= GetPresetCount()) return nullptr;
  // Built-in presets stay whoever asks.
  if (IsBuiltIn(index)) return nullptr;
  const tCFRef file(m_presets[index]->GetPath());
  if (!FileExists(file)) {
    ReportError(kResultReadWriteFailed, AppText(kVanishedString));
    // The pane still lists a preset whose file is gone, so the category is shown anew after the
    // report.
    ShowCategory(-1, -1, 1, collection);
    return nullptr;
  }
  return m_presets[index].get();
}

// The answer arrives later in HandleAnswer, which tells the questions apart by captionId and reads
// the index back from the custom data. Two questions must therefore not share a caption.
int CTN3ToolPresetsPane::AskAbout(int index, int captionId, tCString message, int yesLabelId) {
  CTN3YesNoDialogSetup setup;
  setup.captionId = captionId;
  setup.message = std::move(message);
  setup.yesLabelId = yesLabelId;
  setup.noLabelId = kCancelButton;
  setup.requester = this;
  CTN3YesNoCustomData request;
  request.key = kRequestKey;
  request.value = index;
  setup.customData.Add(request);
  return Run(kShowYesNoDialog, CommandParameter::Record(&setup), this);
}

void CTN3ToolPresetsPane::AskToOpenFolder(int index) {
  tCString message = AppText(kOpenFolderText);
  // An @ in the stored text marks a line break: "a@b" is shown as two lines.
  message.Replace(tCString(u"@"), tCString(u"\n"));
  AskAbout(index, kOpenFolderQuestion, message, kOpenFolderButton);
}

// Runs twice for one deletion: the menu calls it with confirmed 0, which asks, and HandleAnswer
// calls it with 1, which deletes. The preset is checked both times.
int CTN3ToolPresetsPane::DeletePreset(int index, int confirmed) {
  CTN3ToolPreset* preset = ChangeablePreset(index);
  if (!preset) return 0;
  // Shift skips the question but not the checks, which have already been passed here.
  if (IsShiftDown()) confirmed = 1;
  if (!confirmed) return AskAbout(index, kDeleteEntry, AppText(kDeleteQuestionString), kDeleteButton);
  CTN3ResourceCollection* collection = ToolCollection();
  CTN3ResourceCategory* category = collection->FindCategoryById(m_currentCategory);
  // The index counts the pane's own presets, while DeleteItem wants a place in the category's
  // list, so the item is found by its path.
  const int listed = IndexOfItemFile(category, preset->GetPath());
  if (listed < 0 || collection->DeleteItem(m_currentCategory, listed)) {
    AskToOpenFolder(index);
    return 0;
  }
  ShowCategory(-1, -1, 1, collection);
  CTN3UIManager* ui = GetUIManager();
  CTN3PodManager* pods = ui ? ui->GetPodManager() : nullptr;
  // The presets pod shows a number that the deletion has changed. A missing manager or pod is
  // passed over.
  if (auto* pod = pods ? dynamic_cast<CTN3PresetsPod*>(pods->FindPod(CTN3PodManager::kPresetsPod))
                       : nullptr)
    pod->ShowCount(-1, 1);
  return 0;
}

// With nameGiven 0 it only opens the prompt and ignores newName. The reply comes back through
// OnControlEvent with nameGiven 1 and is then cleaned, checked and applied.
int CTN3ToolPresetsPane::RenamePreset(int index, const tCString& newName, int nameGiven) {
  CTN3ToolPreset* preset = ChangeablePreset(index);
  if (!preset) return 0;
  if (!nameGiven) {
    CTN3StringPromptSetup setup;
    setup.messageId = kRenameEntry;
    setup.initialText = preset->GetName();
    CTN3StringPromptCustomData request;
    request.key = kRequestKey;
    request.value = kRenameEntry;
    setup.customData.Add(request);
    CTN3StringPromptCustomData item;
    item.key = kItemKey;
    item.value = index;
    setup.customData.Add(item);
    setup.validator = ValidatePresetName;
    return Run(kShowStringPrompt, CommandParameter::Record(&setup), this);
  }
  const tCString name = CleanPresetName(newName);
  // An empty or unchanged name ends the rename without a message, and ValidatePresetName lets both
  // through for that reason.
  if (name.IsEmpty() || name == preset->GetName()) return 0;
  if (!IsUsablePresetName(name)) {
    tCString reason = AppText(kNameNotPlainText);
    reason.Replace(u"@", u"\n");
    ReportError(kResultBadParameter, reason);
    return 0;
  }
  // As adding under that name asks: the user's preset would stand beside
  // the built-in one under the same name.
  CTN3ResourceCollection* collection = ToolCollection();
  CTN3ResourceCategory* category = collection->FindCategoryById(m_currentCategory);
  const tCFRef* same = category ? category->FindItemByName(name) : nullptr;
  if (same && collection->IsBuiltInFile(same)) {
    // The question's custom data holds only a number, so the name waits in this member for
    // HandleAnswer. It is set before asking so that it is in place whenever the answer comes.
    m_pendingRename = name;
    tCString question = AppText(CTN3AddPresetDialog::kHideBuiltInText);
    question.Replace(tCString(u"@"), tCString(u"\n"));
    return AskAbout(index, CTN3AddPresetDialog::kHideBuiltInTitle, question,
                    CTN3AddPresetDialog::kYesLabel);
  }
  return RenameTo(index, name);
}

// Reached directly from RenamePreset or after a "yes" in HandleAnswer. The second way leaves time
// for the list to change, so the preset is checked and its place in the category looked up afresh.
int CTN3ToolPresetsPane::RenameTo(int index, const tCString& name) {
  CTN3ToolPreset* preset = ChangeablePreset(index);
  if (!preset) return 0;
  CTN3ResourceCollection* collection = ToolCollection();
  CTN3ResourceCategory* category = collection->FindCategoryById(m_currentCategory);
  const int listed = IndexOfItemFile(category, preset->GetPath());
  if (listed < 0 || collection->RenameItem(m_currentCategory, listed, name)) {
    AskToOpenFolder(index);
    return 0;
  }
  ShowCategory(-1, -1, 1, collection);
  return 0;
}

// Returns 1 to accept the text and 0 to refuse it, with the reason in the two ids. It has no pane
// of its own to work on and finds it as the prompt's requester.
int CTN3ToolPresetsPane::ValidatePresetName(CTN3Pane* prompt, tCString text, int32_t* messageId,
                                            int32_t* titleId) {
  auto* pane = prompt ? dynamic_cast<CTN3ToolPresetsPane*>(prompt->GetRequester()) : nullptr;
  const PromptCustomData* item = prompt ? prompt->FindCustomData(kItemKey) : nullptr;
  // If the pane or the preset cannot be found there is nothing to compare with, so the text is
  // accepted; RenamePreset makes its own checks afterwards.
  if (!pane || !item || item->value < 0 || item->value >= pane->GetPresetCount()) return 1;
  CTN3ToolPreset* preset = pane->GetPreset(static_cast<int>(item->value));
  const tCString name = CleanPresetName(text);
  if (name.IsEmpty() || name == preset->GetName()) return 1;
  // A name that cannot be a file name is refused too, for what it is.
  const bool plain = IsUsablePresetName(name);
  CTN3ResourceCollection* collection = pane->ToolCollection();
  CTN3ResourceCategory* category =
      collection ? collection->FindCategoryById(pane->m_currentCategory) : nullptr;
  tCFRef file(preset->GetPath());
  // SetName changes only this local reference, to learn which path the new name would give;
  // nothing on disk is renamed here.
  if (plain && file.SetName(name) == 0 && !IsItemPathTaken(category, file, preset->GetPath()))
    return 1;
  if (messageId) *messageId = plain ? kNameTakenText : kNameNotPlainText;
  if (titleId) *titleId = plain ? kNameTakenTitle : -1;
  return 0;
}
