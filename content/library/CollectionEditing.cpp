// Making categories, deleting and renaming items of a collection on disk.
#include <algorithm>
#include <new>

#include "content/library/ContentNames.h"
#include "content/library/ResourceCollection.h"
#include "content/library/TakenItemPaths.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileSystemOps.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kReservedCategoryName = static_cast<int>(3000000337u);
constexpr int kNameTakenTitle = static_cast<int>(3000000645u);
constexpr int kNameTakenMessage = static_cast<int>(3000000646u);
constexpr int kOkLabel = static_cast<int>(3000000016u);
constexpr uint32_t kShowYesNoDialogCommand = 0xB2DFA164u;

tCString InterfaceText(int id) {
  const CTN3UIManager* ui = GetUIManager();
  return ui ? ui->GetUIString(id) : tCString();
}

// A category name may nest folders with colons, each a plain folder name:
// nothing it names lies outside the user root.
int IsSafeCategoryName(const tCString& name) {
  tCString inner = name;
  inner.TrimChar(u':');
  if (inner.IsEmpty()) return 0;
  // Every piece is checked: a split cut short by memory refuses the name.
  const auto pieces = std::count(inner.View().begin(), inner.View().end(), u':') + 1;
  tCArray<tCString> parts;
  if (inner.SplitByChar(parts, u':') != pieces) return 0;
  for (int i = 0; i < parts.GetCount(); ++i)
    if (!IsPlainContentName(parts[i])) return 0;
  return 1;
}

// The user is told that the name is taken; the question has one button
// and its answer is not waited for.
void ShowNameTaken(CTN3ResourceCollection* collection) {
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return;
  CTN3YesNoDialogSetup setup;
  setup.captionId = kNameTakenTitle;
  setup.message = InterfaceText(kNameTakenMessage);
  setup.message.Replace(u"@", u"\n");
  setup.yesLabelId = kOkLabel;
  setup.singleButton = 1;
  setup.requester = collection;
  ui->ExecuteCommand(kShowYesNoDialogCommand, CommandParameter::Record(&setup), collection);
}

// The user's item the name means: the only one answering to it, else the
// only one named exactly so; -1 when none is, since names compare ignoring
// case and extension and several files may answer. Built-in items of the
// name, which stay whoever asks, are not counted.
int IndexOfUserItem(const CTN3ResourceCollection& collection, CTN3ResourceCategory* category,
                    const tCString& name) {
  int answering = -1;
  int answers = 0;
  int exact = -1;
  int exacts = 0;
  for (int i = 0; category && i < category->GetItemCount(); ++i) {
    const tCFRef* item = category->GetItem(i);
    if (!SameContentName(item->GetName(), name) || collection.IsBuiltInFile(item)) continue;
    answering = i;
    ++answers;
    if (item->GetName() == name) {
      exact = i;
      ++exacts;
    }
  }
  if (answers == 1) return answering;
  return exacts == 1 ? exact : -1;
}

}  // namespace

int CTN3ResourceCollection::AcceptsCategoryName(const tCString& name) const {
  const tCString reserved = InterfaceText(kReservedCategoryName);
  if (!reserved.IsEmpty() && SameContentName(name, reserved)) return 0;
  return m_nameCheck ? m_nameCheck(name) : 1;
}

int CTN3ResourceCollection::CreateCategory(const tCString& name, int notify) {
  CTN3ResourceCategory* existing = FindCategoryByName(name);
  if (!m_userRoot) return 0;
  if (!IsSafeCategoryName(name)) return kResultBadParameter;
  if (!AcceptsCategoryName(name)) {
    if (notify && existing) AnnounceCategory(existing);
    return 0;
  }
  // A category that has its folder under the user root keeps it: a second
  // one differing only by case would hide its items.
  const bool hasUserSide =
      existing && (existing->GetUserFolder(0) ||
                   (existing->GetMainFolder() && existing->GetMainFolder()->IsWithin(*m_userRoot)));
  if (hasUserSide) {
    if (notify) AnnounceCategory(existing);
    return 0;
  }
  return MakeUserCategory(existing, existing ? existing->GetName() : name, notify);
}

int CTN3ResourceCollection::MakeUserCategory(CTN3ResourceCategory* existing, const tCString& name,
                                             int notify) {
  tCFolderRef folder;
  if (folder.SetPath(m_userRoot->GetPath()) || folder.AppendRelative(name))
    return kResultCreateFailed;
  if (folder.Exists()) {
    // A folder made after the last scan waits for the next one.
    if (existing && notify) AnnounceCategory(existing);
    return 0;
  }
  if (const int result = folder.Create()) return result;
  if (existing) {
    if (const int result = existing->SetUserFolder(&folder)) return result;
    if (notify) AnnounceCategory(existing);
    return 0;
  }
  auto* category = new (std::nothrow) CTN3ResourceCategory(1);
  if (!category) return kResultCreateFailed;
  auto* mainFolder = new (std::nothrow) tCFolderRef(folder);
  // Attach takes the folder over, also when it refuses it.
  if (!mainFolder || category->Attach(this, mainFolder, nullptr) || m_categories.Add(category)) {
    delete category;
    return kResultCreateFailed;
  }
  if (notify) AnnounceCategory(category);
  return 0;
}

int CTN3ResourceCollection::DeleteItem(int32_t categorySerial, int index) {
  CTN3ResourceCategory* category = FindCategoryById(categorySerial);
  tCFRef* item = category ? category->GetItem(index) : nullptr;
  if (!item || IsBuiltInFile(item)) return kResultBadParameter;
  if (DeleteFileRef(*item)) return kResultFailure;
  return category->RemoveItemAt(index);
}

int CTN3ResourceCollection::DeleteItemByName(int32_t categorySerial, const tCString& name) {
  const int index = IndexOfUserItem(*this, FindCategoryById(categorySerial), name);
  return index < 0 ? kResultBadParameter : DeleteItem(categorySerial, index);
}

int CTN3ResourceCollection::RenameItem(int32_t categorySerial, int index, const tCString& newName) {
  CTN3ResourceCategory* category = FindCategoryById(categorySerial);
  tCFRef* item = category ? category->GetItem(index) : nullptr;
  if (!item || IsBuiltInFile(item) || !IsPlainContentName(newName)) return kResultBadParameter;
  tCFRef target(*item);
  if (const int result = target.SetName(newName)) return result;
  if (IsItemPathTaken(category, target, item->GetPath())) {
    ShowNameTaken(this);
    return 0;
  }
  if (const int result = MoveFileRef(*item, target)) return result;
  return item->SetName(newName);
}

int CTN3ResourceCollection::RenameItemByName(int32_t categorySerial, const tCString& oldName,
                                             const tCString& newName) {
  const int index = IndexOfUserItem(*this, FindCategoryById(categorySerial), oldName);
  return index < 0 ? kResultBadParameter : RenameItem(categorySerial, index, newName);
}
