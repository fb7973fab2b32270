/*
 * Keeps the sorted file references of one category and owns them together with its two folder
 * references. Reading by index or name goes through GetItemCount, which lists the folders on first
 * use. ScanFiles drops the old references, gathers the main and then the user folder through the
 * collection's filter and sorts the result, so item pointers handed out earlier die with a scan. A
 * category without folder backing is left alone by scans and gets its items through AddItemAt.
 */
#include "content/library/ResourceCategory.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "content/library/ContentNames.h"
#include "content/library/ResourceCollection.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderListing.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"

namespace {

// Shared by the categories of all collections. Categories made by a rescan get new numbers, so an
// old serial finds nothing rather than a different category.
int32_t g_nextCategorySerial = 1000;

// The folder a file lies in; empty when it cannot be taken.
tCString FolderOf(const tCFRef* file) {
  tCFolderRef folder;
  return file && file->GetFolderRef(folder) == 0 ? folder.GetPath() : tCString();
}

}  // namespace

CTN3ResourceCategory::CTN3ResourceCategory(int folderBacked)
    : m_serial(g_nextCategorySerial++), m_folderBacked(folderBacked) {}

CTN3ResourceCategory::~CTN3ResourceCategory() {
  DeleteItems();
  delete m_mainFolder;
  delete m_userFolder;
}

int CTN3ResourceCategory::Attach(CTN3ResourceCollection* collection, tCFolderRef* mainFolder,
                                 tCFolderRef* userFolder) {
  if (!collection || (m_folderBacked && !mainFolder)) {
    delete mainFolder;
    delete userFolder;
    return kResultBadParameter;
  }
  m_collection = collection;
  // The arguments must be new objects: the references held so far are deleted before the new ones
  // are stored.
  delete m_mainFolder;
  delete m_userFolder;
  m_mainFolder = mainFolder;
  m_userFolder = userFolder;
  return 0;
}

tCString CTN3ResourceCategory::GetName() const {
  if (m_mainFolder) return m_mainFolder->GetLastComponent();
  if (m_userFolder) return m_userFolder->GetLastComponent();
  return tCString();
}

int CTN3ResourceCategory::GetItemCount() {
  // Without folder backing m_listed stays 0 and this call is repeated each time, but ScanFiles
  // then returns at once and keeps the items.
  if (!m_listed) ScanFiles(0);
  return m_items.GetCount();
}

tCFRef* CTN3ResourceCategory::GetItem(int index) {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return m_items[index];
}

tCFRef* CTN3ResourceCategory::FindItemByName(const tCString& name) {
  // A name that is not found gives -1, which GetItem's range check turns into null.
  return GetItem(IndexOfItemByName(name));
}

int CTN3ResourceCategory::IndexOfItemByName(const tCString& name) {
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i)
    if (SameContentName(m_items[i]->GetName(), name)) return i;
  return -1;
}

tCFolderRef* CTN3ResourceCategory::GetItemFolder(int index) {
  const tCString folder = FolderOf(GetItem(index));
  if (folder.IsEmpty()) return nullptr;
  if (m_mainFolder && SameContentName(m_mainFolder->GetPath(), folder)) return m_mainFolder;
  if (m_userFolder && SameContentName(m_userFolder->GetPath(), folder)) return m_userFolder;
  return nullptr;
}

int CTN3ResourceCategory::ScanFiles(int notify) {
  // Has to come before DeleteItems: items added by hand could not be listed again from a folder.
  if (!m_folderBacked) return 0;
  DeleteItems();
  if (m_mainFolder) ListFolderItems(m_mainFolder);
  if (m_userFolder) ListFolderItems(m_userFolder);
  // Names are taken once: the sort compares each many times.
  std::vector<std::pair<tCString, tCFRef*>> named;
  named.reserve(static_cast<size_t>(m_items.GetCount()));
  for (int i = 0; i < m_items.GetCount(); ++i)
    named.emplace_back(m_items[i]->GetName(), m_items[i]);
  std::sort(named.begin(), named.end(),
            [](const auto& a, const auto& b) { return CompareContentNames(a.first, b.first) < 0; });
  // Only the pointers change places, so each reference is still owned once. Items whose names
  // compare equal, such as one name in both folders, have no promised order.
  for (size_t i = 0; i < named.size(); ++i) m_items[static_cast<int>(i)] = named[i].second;
  m_listed = 1;
  // Announced after m_listed is set, so a receiver that asks for the items gets this list and
  // starts no second scan.
  if (notify && m_collection) m_collection->AnnounceCategory(this);
  return 0;
}

void CTN3ResourceCategory::ListFolderItems(const tCFolderRef* folder) {
  tCArray<tCFRef*> files;
  ListFolder(*folder, &files, nullptr);
  const tCFolderRef* builtInRoot = m_collection ? m_collection->GetBuiltInRoot() : nullptr;
  const tCFolderRef* userRoot = m_collection ? m_collection->GetUserRoot() : nullptr;
  for (int i = 0; i < files.GetCount(); ++i) {
    tCFRef* file = files[i];
    // A link is listed as its target, which must stay inside the library.
    const bool inside =
        (builtInRoot && file->IsWithin(*builtInRoot)) || (userRoot && file->IsWithin(*userRoot));
    // The order matters: the path test spares opening files outside the roots, and Add comes last
    // so that only accepted files enter. A file that fails at any step is still owned here and is
    // deleted below.
    if (inside && Accepts(file) && m_items.Add(file) == kResultSuccess) continue;
    delete file;
  }
}

int CTN3ResourceCategory::Accepts(tCFRef* file) {
  tCFile opened;
  if (OpenContentFile(file, opened)) return 0;
  const CTN3ResourceCollection::FileFilter filter =
      m_collection ? m_collection->GetFileFilter() : nullptr;
  // Without a collection or a filter nothing is accepted.
  return filter && filter(&opened, this) ? 1 : 0;
}

int CTN3ResourceCategory::AddItemAt(tCFRef* file, int index) {
  if (!file) return kResultBadParameter;
  tCFile opened;
  // With a collection its filter decides; without one it is enough that the file can be opened.
  const int refused = m_collection ? !Accepts(file) : OpenContentFile(file, opened) != 0;
  if (refused) {
    delete file;
    return kResultBadParameter;
  }
  const int count = m_items.GetCount();
  // With three items, -1 and 7 both give 3, the end, and -5 gives 0. In a folder-backed category
  // the inserted item lasts until the next scan.
  const int at = index == -1 ? count : std::clamp(index, 0, count);
  if (m_items.InsertAt(at, file) != kResultSuccess) {
    delete file;
    return kResultOutOfMemory;
  }
  return 0;
}

int CTN3ResourceCategory::RemoveItemAt(int index) {
  if (index < 0 || index >= m_items.GetCount()) return 0;
  delete m_items[index];
  m_items.RemoveAt(index, 1);
  return 0;
}

tCFolderRef* CTN3ResourceCategory::GetUserFolder(int create) {
  if (m_userFolder) {
    if (!m_userFolder->Exists()) m_userFolder->Create();
    return m_userFolder;
  }
  if (!create || !m_collection || !m_mainFolder) return nullptr;
  const tCFolderRef* builtInRoot = m_collection->GetBuiltInRoot();
  const tCFolderRef* userRoot = m_collection->GetUserRoot();
  if (!userRoot) return nullptr;
  auto* folder = new (std::nothrow) tCFolderRef;
  // Starts as the user root itself, which is the final answer when the main folder is the built-in
  // root. Otherwise the category's name is appended below: main folder /builtin/Leaves gives
  // /user/Leaves.
  if (!folder || folder->SetPath(userRoot->GetPath())) {
    delete folder;
    return nullptr;
  }
  const bool isRoot = builtInRoot && m_mainFolder->GetPath() == builtInRoot->GetPath();
  if (!isRoot) {
    tCString path;
    if (JoinPath(path, {userRoot->GetPath().View(), GetName().View()}) || folder->SetPath(path)) {
      delete folder;
      return nullptr;
    }
    // A category only under the user root has its user folder as its main one.
    if (folder->GetPath() == m_mainFolder->GetPath()) {
      delete folder;
      if (!m_mainFolder->Exists()) m_mainFolder->Create();
      return m_mainFolder;
    }
  }
  m_userFolder = folder;
  if (!m_userFolder->Exists()) m_userFolder->Create();
  return m_userFolder;
}

int CTN3ResourceCategory::SetUserFolder(const tCBasePath* folder) {
  if (!folder) return kResultBadParameter;
  if (!m_userFolder) {
    m_userFolder = new (std::nothrow) tCFolderRef;
    if (!m_userFolder) return kResultCreateFailed;
  }
  if (m_userFolder->SetPath(folder->GetPath())) return kResultCreateFailed;
  // The present items may come from the previous user folder, so they are listed again at once.
  ScanFiles(0);
  return 0;
}

void CTN3ResourceCategory::DeleteItems() {
  for (int i = 0; i < m_items.GetCount(); ++i) delete m_items[i];
  m_items.RemoveAll();
  // Makes the next GetItemCount list the folders again.
  m_listed = 0;
}

int IndexOfItemFile(CTN3ResourceCategory* category, const tCString& path) {
  for (int i = 0; category && i < category->GetItemCount(); ++i)
    if (category->GetItem(i)->GetPath() == path) return i;
  return -1;
}
