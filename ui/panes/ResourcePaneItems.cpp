// The item menu of a resource pane and its flows: the delete question,
// the rename prompt and its name check, the failure question that opens
// the item's folder, and the replies of all of them. Every reply carries
// the item's index and the fingerprint of its path, and acts only while
// the item at that index still has that path.
#include <string_view>

#include "content/library/ContentNames.h"
#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/library/TakenItemPaths.h"
#include "framework/app/AppBase.h"
#include "framework/base/BasePath.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/PaneText.h"
#include "ui/panes/ResourcePane.h"

namespace {

// Marks the rename prompt as this pane's: the entry's string id, sign
// extended.
constexpr int64_t kRenameRequest = static_cast<int32_t>(CTN3ResourcePane::kRenameEntry);
// Serves twice: TrimmedName trims with these characters, and IsUsableItemName refuses a name that
// still contains one of them.
constexpr std::u16string_view kForbidden = u"\\/:*?<>\"|";

int Run(uint32_t command, const CommandParameter& parameter, tCCmdTarget* requester) {
  CTN3UIManager* ui = GetUIManager();
  return ui ? ui->ExecuteCommand(command, parameter, requester) : kResultCreateFailed;
}

int IsShiftDown() {
  CAppBase* app = GetApp();
  return app ? app->IsShiftDown() : 0;
}

// The entry type is deduced from the array, so the same helper fills the custom data of menus,
// yes/no dialogs and string prompts.
template <class Entry>
void AddData(tCArray<Entry>& entries, int32_t key, int64_t value) {
  Entry entry;
  entry.key = key;
  entry.value = value;
  entries.Add(entry);
}

}  // namespace

// The result is signed because it travels in the 64-bit value of a custom data entry. Equal paths
// give equal fingerprints, which is what lets ItemOfReply notice that another item has moved to an
// index.
int64_t CTN3ResourcePane::PathFingerprint(const tCFRef& file) {
  // FNV-1a over the path's characters.
  uint64_t hash = 1469598103934665603ull;
  const tCString path = file.GetPath();
  for (const char16_t c : path.View()) {
    hash ^= static_cast<uint64_t>(c);
    hash *= 1099511628211ull;
  }
  return static_cast<int64_t>(hash);
}

// Turns the two values carried by a reply back into an item index, or -1 if the reply is stale.
// With three items left, a reply for index 3 fails the range check; a reply for index 1 fails the
// fingerprint check if a different file is now listed there.
int CTN3ResourcePane::ItemOfReply(const PromptCustomData* index,
                                  const PromptCustomData* fingerprint) const {
  if (!index || !fingerprint) return -1;
  // The range is tested on the 64-bit value, before the cast to int below could cut it down to an
  // index that looks valid.
  if (index->value < 0 || index->value >= GetItemReferenceCount()) return -1;
  const tCFRef* item = GetItemReference(static_cast<int>(index->value));
  return item && PathFingerprint(*item) == fingerprint->value ? static_cast<int>(index->value)
                                                              : -1;
}

// ValidateNewName and RenameItem both pass the typed text through here, so the prompt judges the
// same name that is later applied.
tCString CTN3ResourcePane::TrimmedName(const tCString& name) {
  tCString trimmed = name.Trimmed(tCString(u"\t \n\r"));
  trimmed.Trim(tCString(kForbidden.data(), static_cast<int>(kForbidden.size())));
  return trimmed;
}

int CTN3ResourcePane::IsUsableItemName(const tCString& name) {
  if (!IsPlainContentName(name)) return 0;
  const std::u16string_view text = name.View();
  if (text.find_first_of(kForbidden) != std::u16string_view::npos) return 0;
  // The view over the literal in kForbidden ends before its terminating NUL, so a NUL inside the
  // name needs a search of its own.
  return text.find(u'\0') == std::u16string_view::npos ? 1 : 0;
}

// Recent items and categories that cannot be edited get no menu. A built-in file still gets one,
// with its delete and rename entries disabled. The choice arrives later in OnItemMenuChoice, so
// the return value is 0 on every path.
int CTN3ResourcePane::ShowItemMenu(int index) {
  if (m_currentCategory == kRecentCategory || !CanEditCategory(m_currentCategory)) return 0;
  CTN3ResourceCollection* collection = GetCollection();
  const tCFRef* item = GetItemReference(index);
  if (!collection || !item) return 0;
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  if (!menus) return 0;
  CTN3MenuInfo request;
  request.prebuiltMenu = CTextList::FindOrLoad(kItemMenu, nullptr, nullptr, nullptr);
  request.descriptionId = kItemMenu;
  tCArray<int> disabled;
  if (collection->IsBuiltInFile(item)) {
    disabled.Add(kDeleteEntry);
    disabled.Add(kRenameEntry);
  }
  // The request holds just the address of this local array, which therefore has to stay alive
  // across the ShowPopupMenu call.
  request.disabledIds = &disabled;
  AddData(request.customData, kItemKey, index);
  AddData(request.customData, kPathKey, PathFingerprint(*item));
  menus->ShowPopupMenu(&request, this);
  return 0;
}

// Reads the item back from the custom data that ShowItemMenu attached. Once the menu is known to
// be this pane's and the data can be read, the choice counts as handled, even if the item has
// changed meanwhile and nothing is done.
int CTN3ResourcePane::OnItemMenuChoice(int menu, int chosen) {
  if (menu != kItemMenu) return 0;
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  if (!menus) return 0;
  const int index = ItemOfReply(menus->FindCustomData(kItemKey), menus->FindCustomData(kPathKey));
  if (index < 0) return kResultHandled;
  if (chosen == kDeleteEntry) DeleteItem(index, 0);
  // A reply argument of 0 makes RenameItem open the prompt; the empty name is not used on that
  // path.
  if (chosen == kRenameEntry) RenameItem(index, tCString(), 0);
  return kResultHandled;
}

// Asks whether to open the item's folder after a delete or rename has failed. It returns 0
// whatever happens, so callers can end with it. The index goes under kRequestKey, where
// OnQuestionAnswered looks for it.
int CTN3ResourcePane::ShowFailure(int index) {
  const tCFRef* item = GetItemReference(index);
  CTN3YesNoDialogSetup setup;
  setup.captionId = kFailureQuestion;
  setup.message = PaneText(kFailureString);
  // The string marks its line breaks with '@'.
  setup.message.Replace(tCString(u"@"), tCString(u"\n"));
  setup.yesLabelId = kOpenFolderButton;
  setup.noLabelId = kCancelButton;
  setup.requester = this;
  AddData(setup.customData, kRequestKey, index);
  AddData(setup.customData, kPathKey, item ? PathFingerprint(*item) : 0);
  Run(kShowYesNoDialog, CommandParameter::Record(&setup), this);
  return 0;
}

// Normally runs twice for one deletion: first with confirmed 0, which shows the question and
// returns, then with confirmed 1 from OnQuestionAnswered. Holding Shift skips the question and
// deletes on the first call. All checks are repeated on the second call because the file may have
// changed while the question was open.
int CTN3ResourcePane::DeleteItem(int index, int confirmed) {
  CTN3ResourceCollection* collection = GetCollection();
  const tCFRef* item = GetItemReference(index);
  if (!collection || !item) return 0;
  // Built-in items stay whoever asks.
  if (collection->IsBuiltInFile(item)) return 0;
  // A file that is already gone is reported and then treated as deleted, so that the pane drops
  // its entry when the category is selected again.
  if (!FileExists(*item)) {
    ReportError(kResultReadWriteFailed, PaneText(kVanishedString));
    OnItemDeleted(m_currentCategory, item);
    SelectCategory(m_currentCategory, 1);
    return 0;
  }
  if (!confirmed && !IsShiftDown()) {
    CTN3YesNoDialogSetup setup;
    setup.captionId = kDeleteEntry;
    setup.message = PaneText(kDeleteQuestionString);
    setup.yesLabelId = kDeleteButton;
    setup.noLabelId = kCancelButton;
    setup.requester = this;
    AddData(setup.customData, kRequestKey, index);
    AddData(setup.customData, kPathKey, PathFingerprint(*item));
    return Run(kShowYesNoDialog, CommandParameter::Record(&setup), this);
  }
  // The path is still needed after the collection has changed, so it is kept in a copy and not
  // read through the pane's own reference.
  const tCFRef deleted(*item);
  // The collection deletes only a file of the category it lists, which
  // lies inside the library's roots.
  CTN3ResourceCategory* category = collection->FindCategoryById(m_currentCategory);
  // The index in the pane is not assumed to be the index in the category; the file is looked up
  // again by its path.
  const int listed = IndexOfItemFile(category, deleted.GetPath());
  if (listed < 0 || collection->DeleteItem(m_currentCategory, listed)) return ShowFailure(index);
  // The recent list is separate from the categories and would otherwise go on naming the deleted
  // file.
  const int recent = IndexOfItemFile(&collection->recentItems, deleted.GetPath());
  if (recent >= 0) collection->recentItems.RemoveItemAt(recent);
  OnItemDeleted(m_currentCategory, &deleted);
  SelectCategory(m_currentCategory, 1);
  return 0;
}

// With reply 0 this opens the prompt and returns; with reply 1 it renames the item to the text
// from the prompt. The name is checked again in the second case, so the rules hold even for a
// caller that did not go through the validator.
int CTN3ResourcePane::RenameItem(int index, tCString newName, int reply) {
  CTN3ResourceCollection* collection = GetCollection();
  const tCFRef* item = GetItemReference(index);
  if (!collection || !item || collection->IsBuiltInFile(item)) return 0;
  if (!FileExists(*item)) {
    ReportError(kResultReadWriteFailed, PaneText(kVanishedString));
    return 0;
  }
  if (!reply) {
    CTN3StringPromptSetup setup;
    if (CAppBase* app = GetApp()) app->GetCursorPos(setup.position);
    setup.initialText = item->GetName();
    setup.message = PaneText(kRenameEntry);
    // Here kRequestKey marks the prompt as a rename and the index goes under kItemKey. The delete
    // and failure questions put the index under kRequestKey instead, so the two layouts must not
    // be mixed.
    AddData(setup.customData, kRequestKey, kRenameRequest);
    AddData(setup.customData, kItemKey, index);
    AddData(setup.customData, kPathKey, PathFingerprint(*item));
    setup.validator = ValidateNewName;
    return Run(kShowStringPrompt, CommandParameter::Record(&setup), this);
  }
  const tCString name = TrimmedName(newName);
  const tCString oldName = item->GetName();
  // An empty or unchanged name ends the rename without a message, matching ValidateNewName, which
  // lets both through.
  if (name.IsEmpty() || name == oldName) return 0;
  // A name that would carry folders or leave the category's folder is
  // refused as the prompt refuses it, for that reason.
  if (!IsUsableItemName(name)) {
    tCString reason = PaneText(kNameNotPlainString);
    reason.Replace(tCString(u"@"), tCString(u"\n"));
    ReportError(kResultBadParameter, reason);
    return 0;
  }
  // Two copies: one keeps the old path for the lookups and the notification below, the other takes
  // the new name to test the resulting path without touching the listed item.
  const tCFRef renamed(*item);
  tCFRef target(*item);
  CTN3ResourceCategory* category = collection->FindCategoryById(m_currentCategory);
  if (target.SetName(name) || IsItemPathTaken(category, target, renamed.GetPath())) {
    ReportError(kResultBadParameter, PaneText(kNameTakenString));
    return 0;
  }
  const int listed = IndexOfItemFile(category, renamed.GetPath());
  if (listed < 0 || collection->RenameItem(m_currentCategory, listed, name))
    return ShowFailure(index);
  const int recent = IndexOfItemFile(&collection->recentItems, renamed.GetPath());
  // The recent entry is renamed in place, so it keeps its position in that list.
  if (recent >= 0) collection->recentItems.GetItem(recent)->SetName(name);
  OnItemRenamed(m_currentCategory, &renamed, name);
  SelectCategory(m_currentCategory, 1);
  return 0;
}

// Returns 1 to let the prompt accept the text and 0 to refuse it, with the ids of the message and
// title to show. Text is also accepted when there is nothing to judge, such as a stale item or an
// unchanged name, because the later reply then has no effect.
int CTN3ResourcePane::ValidateNewName(CTN3Pane* prompt, tCString text, int32_t* messageId,
                                      int32_t* titleId) {
  auto* pane = prompt ? dynamic_cast<CTN3ResourcePane*>(prompt->GetRequester()) : nullptr;
  if (!pane) return 1;
  const int index =
      pane->ItemOfReply(prompt->FindCustomData(kItemKey), prompt->FindCustomData(kPathKey));
  // For a stale prompt the index is -1, and the check below counts on getting no item for it.
  const tCFRef* item = pane->GetItemReference(index);
  if (!item) return 1;
  const tCString name = TrimmedName(text);
  if (name.IsEmpty() || name == item->GetName()) return 1;
  const bool plain = IsUsableItemName(name);
  CTN3ResourceCollection* collection = pane->GetCollection();
  CTN3ResourceCategory* category =
      collection ? collection->FindCategoryById(pane->m_currentCategory) : nullptr;
  tCFRef target(*item);
  if (plain && target.SetName(name) == 0 && !IsItemPathTaken(category, target, item->GetPath()))
    return 1;
  // A name that is not plain is reported as such before any question of it being taken, and it
  // carries -1 in place of a title id.
  if (messageId) *messageId = plain ? kNameTakenString : kNameNotPlainString;
  if (titleId) *titleId = plain ? kNameTakenTitle : -1;
  return 0;
}

// Returns 0 for prompts that are not marked as a rename, leaving them to others. A rename prompt
// counts as handled even when its item is stale and nothing is renamed.
int CTN3ResourcePane::OnRenameReply(CTN3Pane* prompt, const tCString& text) {
  const PromptCustomData* request = prompt ? prompt->FindCustomData(kRequestKey) : nullptr;
  if (!request || request->value != kRenameRequest) return 0;
  const int index = ItemOfReply(prompt->FindCustomData(kItemKey), prompt->FindCustomData(kPathKey));
  if (index >= 0) RenameItem(index, text, 1);
  return kResultHandled;
}

// Acts on answer 1 alone. Both questions store their item in the same way, so the question id is
// what separates a confirmed deletion from a request to open the folder.
int CTN3ResourcePane::OnQuestionAnswered(CTN3Pane* question, int64_t answer) {
  if (!question || answer != 1) return 0;
  const int index =
      ItemOfReply(question->FindCustomData(kRequestKey), question->FindCustomData(kPathKey));
  if (question->GetQuestionId() == kDeleteEntry) {
    if (index >= 0) DeleteItem(index, 1);
    return 0;
  }
  if (question->GetQuestionId() != kFailureQuestion) return 0;
  // A stale item is dropped silently for a deletion, but here the user asked to see a folder and
  // is told that it could not be opened.
  const tCFRef* item = GetItemReference(index);
  if (!item) {
    ReportError(kResultBadParameter, PaneText(kFolderNotOpenedString));
    return 0;
  }
  tCFolderRef folder;
  if (const int result = item->GetFolderRef(folder)) {
    ReportError(result, PaneText(kFolderNotOpenedString));
    return 0;
  }
  if (const int result = ShellOpenPath(folder.GetPath(), tCString()))
    ReportError(result, PaneText(kFolderNotOpenedString));
  return 0;
}
