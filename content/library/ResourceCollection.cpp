/*
 * Builds the categories of a resource library from a built-in and a user folder tree and answers
 * lookups by serial, name or file. Init copies the two roots; Rescan collects the built-in
 * folders, pairs user folders with them by name and turns each pair or single folder into a
 * category that owns its references. Lookups by index or name scan first when needed, while the
 * const ones read the list as it stands. A rescan deletes the categories, so their pointers and
 * serials end with it; the current selection is kept as a name and a path instead.
 */
#include "content/library/ResourceCollection.h"

#include <new>

#include "content/library/ContentNames.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderListing.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"

namespace {

// Counted apart from the category serials, so a collection and a category can both be 1000.
int32_t g_nextCollectionSerial = 1000;

// An unset folder (its name missing from the strings) stays unset: stored,
// its empty path would turn into the file system's root, whose folders
// would then be listed as categories and read for items.
tCFolderRef* CopyFolder(const tCBasePath& folder) {
  auto* copy = new (std::nothrow) tCFolderRef;
  if (copy && (!folder.IsSet() || copy->SetPath(folder.GetPath()) == 0)) return copy;
  delete copy;
  return nullptr;
}

void DeleteFolders(tCArray<tCFolderRef*>& folders) {
  for (int i = 0; i < folders.GetCount(); ++i) delete folders[i];
  folders.RemoveAll();
}

// The first folder among the first `count` whose name matches (exactly,
// or ignoring case) and which has no user folder yet.
int FindPartner(const tCArray<tCFolderRef*>& folders, const tCArray<tCFolderRef*>& userFolders,
                int count, const tCString& name, bool exact) {
  for (int i = 0; i < count; ++i) {
    // A slot that already has a user folder is taken, so a built-in folder gets at most one
    // partner.
    if (!folders[i] || userFolders[i]) continue;
    const tCString candidate = folders[i]->GetLastComponent();
    if (exact ? candidate == name : SameContentName(candidate, name)) return i;
  }
  return -1;
}

}  // namespace

CTN3ResourceCollection::CTN3ResourceCollection() : m_serial(g_nextCollectionSerial++) {
  // The recent list has no folders, but it needs the collection so that its additions pass through
  // the file filter.
  recentItems.Attach(this, nullptr, nullptr);
}

CTN3ResourceCollection::~CTN3ResourceCollection() {
  DeleteCategories();
  delete m_builtInRoot;
  delete m_userRoot;
}

CTN3ResourceCollection* CTN3ResourceCollection::SetFileFilter(FileFilter filter) {
  m_fileFilter = filter;
  return this;
}

CTN3ResourceCollection* CTN3ResourceCollection::SetFolderFilter(FolderFilter filter) {
  m_folderFilter = filter;
  return this;
}

CTN3ResourceCollection* CTN3ResourceCollection::SetSelectionCallback(SelectionCallback callback) {
  m_selectionCallback = callback;
  return this;
}

CTN3ResourceCollection* CTN3ResourceCollection::SetNameCheck(NameCheck check) {
  m_nameCheck = check;
  return this;
}

int CTN3ResourceCollection::Init(int32_t key, tCCmdTarget* owner, const tCFolderRef* builtInRoot,
                                 const tCFolderRef* userRoot, int scanNow, int32_t stateTag) {
  // Tested before anything is stored, so a refused call leaves the collection as it was.
  if (!owner || !builtInRoot || !userRoot) return kResultBadParameter;
  m_key = key;
  m_owner = owner;
  m_stateTag = stateTag;
  // The arguments are copied and stay the caller's. They must not be this collection's own roots,
  // which are deleted before the copying.
  delete m_builtInRoot;
  delete m_userRoot;
  m_builtInRoot = CopyFolder(*builtInRoot);
  // Tried only after the first copy succeeded, so the one test below covers both failures.
  m_userRoot = m_builtInRoot ? CopyFolder(*userRoot) : nullptr;
  if (!m_userRoot) return kResultCreateFailed;
  // A user root that cannot be made only leaves the user side empty.
  if (m_userRoot->IsSet() && !m_userRoot->Exists()) m_userRoot->Create();
  if (scanNow) Rescan();
  ReadState();
  return 0;
}

int CTN3ResourceCollection::Rescan() {
  DeleteCategories();
  // Runs backwards because a removal shifts the later items down: taking out index 1 of three
  // leaves index 0, the next one visited, in its place.
  for (int i = recentItems.GetItemCount() - 1; i >= 0; --i)
    if (!FileExists(*recentItems.GetItem(i))) recentItems.RemoveItemAt(i);
  if (!m_builtInRoot) return kResultCreateFailed;
  tCArray<tCFolderRef*> folders;
  // On failure the list of folders is still empty, so there is nothing to free. m_scanned stays 0
  // and the next EnsureScanned tries again.
  if (const int result = CollectBuiltInFolders(folders)) return result;
  tCArray<tCFolderRef*> userFolders;
  // Slot i here is the user partner of slot i in folders, null for none. Both arrays must stay
  // equally long through the pairing.
  if (userFolders.SetSize(folders.GetCount())) {
    DeleteFolders(folders);
    return kResultCreateFailed;
  }
  PairUserFolders(folders, userFolders);
  for (int i = 0; i < folders.GetCount(); ++i) {
    if (!folders[i]) continue;
    auto* category = new (std::nothrow) CTN3ResourceCategory(1);
    // The folders of this slot stay in the arrays and are freed after the loop.
    if (!category) continue;
    // The category owns the folders from here, also when it is dropped.
    const int attached = category->Attach(this, folders[i], userFolders[i]);
    // Cleared so that DeleteFolders below does not free what Attach has taken over, even when it
    // refused.
    folders[i] = userFolders[i] = nullptr;
    if (attached || m_categories.Add(category)) delete category;
  }
  DeleteFolders(folders);
  DeleteFolders(userFolders);
  m_scanned = 1;
  return 0;
}

int CTN3ResourceCollection::CollectBuiltInFolders(tCArray<tCFolderRef*>& folders) {
  // Not a failure: with no built-in side the user's folders still become categories.
  if (!m_builtInRoot->IsSet()) return 0;
  if (m_rootIsCategory) {
    tCFolderRef* root = CopyFolder(*m_builtInRoot);
    if (!root || folders.Add(root)) {
      delete root;
      return kResultCreateFailed;
    }
  }
  // A built-in root that is missing or cannot be listed has no folders of
  // its own; the user's categories are listed all the same.
  ListFolder(*m_builtInRoot, nullptr, &folders);
  // Runs before the user folders are listed, so it sees the built-in ones and the root entry but
  // not those found only under the user root.
  if (m_folderFilter) m_folderFilter(&folders);
  return 0;
}

void CTN3ResourceCollection::PairUserFolders(tCArray<tCFolderRef*>& folders,
                                             tCArray<tCFolderRef*>& userFolders) {
  if (!m_userRoot || !m_userRoot->IsSet() || !m_userRoot->Exists()) return;
  // Only built-in folders pair: two user folders that differ only by case
  // are two categories, neither hiding the other.
  const int builtInCount = folders.GetCount();
  if (m_rootIsCategory) {
    // The root category gets the user root as its partner when their last components match
    // ignoring case, as /builtin/Leaves and /user/Leaves do.
    const int root =
        FindPartner(folders, userFolders, builtInCount, m_userRoot->GetLastComponent(), false);
    if (root >= 0) userFolders[root] = CopyFolder(*m_userRoot);
  }
  tCArray<tCFolderRef*> listed;
  ListFolder(*m_userRoot, nullptr, &listed);
  // Exact spellings pair first, whatever order the folders are listed in.
  for (const bool exact : {true, false}) {
    for (int i = 0; i < listed.GetCount(); ++i) {
      tCFolderRef* folder = listed[i];
      if (!folder) continue;
      const int partner =
          FindPartner(folders, userFolders, builtInCount, folder->GetLastComponent(), exact);
      // Left in the list for the second pass. With built-in Oil and user folders oil and Oil, this
      // pass pairs Oil; the next finds that slot taken and makes oil a category of its own.
      if (partner < 0 && exact) continue;
      // The folder leaves the list here and is stored or deleted below. After the second pass
      // every slot is null, so the list itself needs no freeing.
      listed[i] = nullptr;
      if (partner >= 0) {
        userFolders[partner] = folder;
      } else if (folders.Add(folder)) {
        delete folder;
      } else if (userFolders.Add(nullptr)) {
        // Takes the folder out again, since without its partner slot the two arrays would no
        // longer line up.
        folders.RemoveAt(folders.GetCount() - 1, 1);
        delete folder;
      }
    }
  }
}

void CTN3ResourceCollection::DeleteCategories() {
  for (int i = 0; i < m_categories.GetCount(); ++i) delete m_categories[i];
  m_categories.RemoveAll();
  m_scanned = 0;
}

void CTN3ResourceCollection::EnsureScanned() {
  // A failed scan leaves the flag at 0, so each later call tries again.
  if (!m_scanned) Rescan();
}

int32_t CTN3ResourceCollection::GetCategoryCount() {
  EnsureScanned();
  return m_categories.GetCount();
}

CTN3ResourceCategory* CTN3ResourceCollection::GetCategory(int index) {
  EnsureScanned();
  return index >= 0 && index < m_categories.GetCount() ? m_categories[index] : nullptr;
}

CTN3ResourceCategory* CTN3ResourceCollection::FindCategoryById(int32_t serial) const {
  // Does not scan first: a serial comes from a category that already exists, and a scan would only
  // hand out new ones.
  const int index = IndexOfCategoryById(serial);
  return index >= 0 ? m_categories[index] : nullptr;
}

int CTN3ResourceCollection::IndexOfCategoryById(int32_t serial) const {
  for (int i = 0; i < m_categories.GetCount(); ++i)
    if (m_categories[i]->GetSerial() == serial) return i;
  return -1;
}

CTN3ResourceCategory* CTN3ResourceCollection::FindCategoryByName(const tCString& name) {
  EnsureScanned();
  const int index = IndexOfCategoryByName(name);
  return index >= 0 ? m_categories[index] : nullptr;
}

int CTN3ResourceCollection::IndexOfCategoryByName(const tCString& name) const {
  for (int i = 0; i < m_categories.GetCount(); ++i)
    if (SameContentName(m_categories[i]->GetName(), name)) return i;
  return -1;
}

int CTN3ResourceCollection::IsCategoryFolder(const tCBasePath* folder) const {
  if (!folder) return 0;
  const tCString path = folder->GetPath();
  for (int i = 0; i < m_categories.GetCount(); ++i) {
    CTN3ResourceCategory* category = m_categories[i];
    if (category->GetMainFolder() && category->GetMainFolder()->GetPath() == path) return 1;
    // With 0 no new reference is made, but a user folder the category already knows is created on
    // disk again when it is missing.
    const tCFolderRef* userFolder = category->GetUserFolder(0);
    if (userFolder && userFolder->GetPath() == path) return 1;
  }
  return 0;
}

int32_t CTN3ResourceCollection::GetTotalItemCount() {
  EnsureScanned();
  int32_t total = 0;
  // Categories not yet listed are listed here, so the first call may open every file under the
  // roots.
  for (int i = 0; i < m_categories.GetCount(); ++i) total += m_categories[i]->GetItemCount();
  return total;
}

tCFRef* CTN3ResourceCollection::GetItemById(int32_t categorySerial, int index) {
  EnsureScanned();
  CTN3ResourceCategory* category = FindCategoryById(categorySerial);
  return category ? category->GetItem(index) : nullptr;
}

int CTN3ResourceCollection::FindItemsByName(const tCString& name, tCArray<tCFRef*>* out) {
  EnsureScanned();
  if (!out) return kResultBadParameter;
  for (int i = 0; i < m_categories.GetCount(); ++i)
    if (tCFRef* item = m_categories[i]->FindItemByName(name)) out->Add(item);
  return 0;
}

int CTN3ResourceCollection::IsBuiltInFile(const tCFRef* file) const {
  // Without a built-in root nothing is built in: an empty root would be
  // the start of every path.
  if (!file || !m_builtInRoot || !m_builtInRoot->IsSet()) return 0;
  tCFolderRef folder;
  // A file whose folder cannot be taken counts as not built in.
  if (file->GetFolderRef(folder)) return 0;
  return StartsWithIgnoringCase(folder.GetPath(), m_builtInRoot->GetPath());
}

int CTN3ResourceCollection::AddRecentItem(const tCFRef* file, int notify) {
  if (!file || !file->Exists()) return 0;
  {
    tCFile opened;
    // Here the filter is asked without a category; AddItemAt asks it again with the recent list as
    // the category.
    if (OpenContentFile(file, opened) || !m_fileFilter || !m_fileFilter(&opened, nullptr)) return 0;
  }
  const tCString path = file->GetPath();
  // A file already listed keeps its place; it is not moved to the front.
  for (int i = 0; i < recentItems.GetItemCount(); ++i)
    if (recentItems.GetItem(i)->GetPath() == path) return 0;
  auto* entry = new (std::nothrow) tCFRef(path);
  // New entries go to the front, so the oldest are at the end, where the trimming below takes
  // them. AddItemAt owns the entry even when it refuses, so it must not be deleted here.
  if (!entry || recentItems.AddItemAt(entry, 0)) return 0;
  // Trimmed after the insertion, so that a refused file costs no entry.
  while (recentItems.GetItemCount() > kRecentItemLimit)
    recentItems.RemoveItemAt(recentItems.GetItemCount() - 1);
  if (notify) SendToBackdrop(kMessageRecentItemAdded, this, recentItems.GetItemCount() - 1);
  return 0;
}

int CTN3ResourceCollection::SetCurrentItem(int32_t categorySerial, int index) {
  // Cleared first, so an unknown serial leaves nothing selected, and a known one with an index out
  // of range leaves the category without an item.
  m_currentCategoryName.Empty();
  m_currentItemPath.Empty();
  CTN3ResourceCategory* category = FindCategoryById(categorySerial);
  if (!category) return 0;
  m_currentCategoryName = category->GetName();
  if (const tCFRef* item = category->GetItem(index)) m_currentItemPath = item->GetPath();
  return 0;
}

int CTN3ResourceCollection::SelectItem(int32_t categorySerial, int index) {
  // Recorded before the callback runs, so the callback already finds the new selection in the
  // collection.
  SetCurrentItem(categorySerial, index);
  return m_selectionCallback ? m_selectionCallback(this, categorySerial, index) : kResultHandled;
}

int CTN3ResourceCollection::SetCurrentCategoryName(const tCString& name) {
  // An unknown name leaves the previous one in place. The lookup may scan first, and the name is
  // stored as the caller spelled it.
  if (FindCategoryByName(name)) m_currentCategoryName = name;
  return 0;
}

int CTN3ResourceCollection::ClearCurrentItem(int keepCategory) {
  m_currentItemPath.Empty();
  if (!keepCategory) m_currentCategoryName.Empty();
  return 0;
}

void CTN3ResourceCollection::AnnounceCategory(const CTN3ResourceCategory* category) {
  // Sends the serial rather than the pointer; a receiver can resolve it through FindCategoryById
  // and gets null once the category is gone.
  if (category) SendToBackbone(kMessageCategoryChanged, this, category->GetSerial());
}
