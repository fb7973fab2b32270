/*
 * Keeps the filter modules, the categories of filters found in them and the user's extra plug-in
 * folders, and answers the program's messages about them. OnMessage is the entry: it passes folder
 * requests to FolderMessage, menu requests to MenuMessage after making sure a scan has been done,
 * and run requests to FilterMessage. The extra folders are read from the settings by FindPlugins
 * ahead of its scan and written back when a save message arrives. Categories own their filters, so
 * the pointers handed out are borrowed.
 */
#include "plugins/PSFilterPluginManager.h"

#include <dlfcn.h>

#include <new>

#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "plugins/PluginFolderList.h"
#include "plugins/HostCallbacks.h"
#include "plugins/ModuleTrustPrompt.h"
#include "plugins/PluginMenuRecords.h"
#include "settings/PersistencyManager.h"

namespace {

// Ordinal order of the UTF-16 code units; the empty key sorts first.
int CompareIncompatibleKeys(const tCString* key, const tCString* element, void*) {
  // The sign is that of the element against the key: negative when the element sorts first.
  // Swapping the two would reverse the order.
  return element->View().compare(key->View());
}

}  // namespace

// Opens the module once and keeps the handle. For a module not marked trusted the user is asked
// while allowed is negative; the answer is kept as 1 or 0, so a refusal makes later calls return
// null without asking again. A failed dlopen leaves the handle null, and the next call tries
// again.
void* CPSFilterPluginManager::CPSFilterPluginDLL::Load() {
  if (handle) return handle;
  if (!trusted && allowed < 0) allowed = AskToLoadModule(file) ? 1 : 0;
  if (!trusted && allowed == 0) return nullptr;
  // RTLD_NOW resolves the module's symbols here, so a missing one fails the load and not a later
  // call; RTLD_LOCAL keeps its symbols from being used to resolve those of modules loaded later.
  handle = dlopen(file.GetPath().ToNarrow().c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle;
}

void CPSFilterPluginManager::CPSFilterPluginDLL::Unload() {
  if (handle) dlclose(handle);
  // Cleared so that a second Unload does nothing and a later Load opens the module again. The
  // user's answer is kept.
  handle = nullptr;
}

CPSFilter* CPSFilterPluginManager::CPSFilterCategory::GetFilter(int index) const {
  return index >= 0 && index < static_cast<int>(filters.size()) ? filters[index].get() : nullptr;
}

CPSFilterPluginManager::CPSFilterPluginManager() {
  // Set in the constructor so that the order is in place before any key is added.
  incompatibleKeys.SetCompareFunction(CompareIncompatibleKeys, nullptr);
}

CPSFilterPluginManager::~CPSFilterPluginManager() { DisposeFilterParameters(); }

void CPSFilterPluginManager::SetContentFolders(const tCFolderRef& builtIn,
                                               const tCFolderRef& user) {
  builtInFolder = builtIn;
  userFolder = user;
}

// Without a backdrop target nothing is loaded or scanned, and the answer is still 0. The folder
// list has to be read before the scan.
int CPSFilterPluginManager::FindPlugins() {
  if (!GetBackdropTarget()) return 0;
  LoadFolderList();
  ScanPluginFolders();
  return 0;
}

// Ids are unique across all filters, so the first match is the only one. Null for an id no
// category holds.
CPSFilter* CPSFilterPluginManager::FindFilter(int id) const {
  for (const auto& category : categories)
    for (const auto& filter : category->filters)
      if (filter->id == id) return filter.get();
  return nullptr;
}

// Missing settings or a missing chunk mean no extra folders and are not errors. The paths are
// appended to the list without clearing it, so a second call would add them again.
int CPSFilterPluginManager::LoadFolderList() {
  if (!m_settings) return 0;
  tCMemFile payload;
  if (m_settings->ReadChunk(kChunkFolderList, &payload) != kResultSuccess) return 0;
  const unsigned char* bytes = payload.GetData();
  if (!bytes) return 0;
  const auto size = static_cast<size_t>(payload.GetDataSize());
  for (const tCString& path : ReadFolderListPayload({bytes, size})) extraFolders.emplace_back(path);
  return 0;
}

int CPSFilterPluginManager::SaveFolderList(tCStream* stream) {
  // An empty list writes no chunk at all, which LoadFolderList reads back as no folders.
  if (!stream || extraFolders.empty()) return 0;
  std::vector<tCString> paths;
  for (const tCFolderRef& folder : extraFolders) paths.push_back(folder.GetPath());
  const std::vector<uint8_t> payload = WriteFolderListPayload(paths);
  return WriteChunkData(stream, kChunkFolderList, payload.data(), static_cast<int>(payload.size()));
}

int CPSFilterPluginManager::EnsureScanned() { return scanned ? 0 : ScanPluginFolders(); }

int CPSFilterPluginManager::OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) {
  switch (code) {
    case kMessageFolderCount:
    case kMessageFolderAt:
    case kMessageAddFolder:
    case kMessageRemoveFolder:
      return FolderMessage(code, payload, set);
    case kMessageRescan:
      return ScanPluginFolders();
    case kMessageCategoryCount:
    case kMessageCategoryInfo:
    case kMessageFilterInfo:
      // The categories are filled by scanning, so the first menu question triggers the scan. If
      // that fails, its code is returned and the caller's entry is not touched.
      if (const int result = EnsureScanned()) return result;
      return MenuMessage(code, payload);
    case kMessageFilter:
      return FilterMessage(PointerOf<SFilterRunRequest>(payload), set);
    case kMessageSaveSettings:
      // Acts only when set is nonzero. The result of the write is not passed on; the message
      // answers 0 either way.
      if (set) SaveFolderList(PointerOf<tCStream>(payload));
      return 0;
    default:
      return 0;
  }
}

int CPSFilterPluginManager::FolderMessage(uint32_t code, int64_t payload, int set) {
  const int count = static_cast<int>(extraFolders.size());
  switch (code) {
    case kMessageFolderCount:
      if (auto* out = PointerOf<int>(payload)) *out = count;
      return 0;
    case kMessageFolderAt: {
      auto* entry = PointerOf<SFilterFolderEntry>(payload);
      if (!entry || entry->index < 0 || entry->index >= count) return kResultBadParameter;
      // The folder is copied out only for a query; with set nonzero the message just checks the
      // index.
      if (!set) entry->folder = extraFolders[entry->index];
      return 0;
    }
    case kMessageAddFolder:
      // The folder goes to the end of the list, without a check for duplicates and without
      // starting a scan.
      if (auto* folder = PointerOf<tCFolderRef>(payload)) extraFolders.push_back(*folder);
      return 0;
    default:
      // Handles kMessageRemoveFolder, the one code left of the four OnMessage sends here. The
      // payload is the index itself, not a pointer, and -1 removes all folders.
      if (payload == -1) {
        extraFolders.clear();
        return 0;
      }
      if (payload < 0 || payload >= count) return kResultBadParameter;
      // Later folders move down by one: after removing index 1 of three, the former index 2 is
      // index 1, so indexes a caller holds must be read again.
      extraFolders.erase(extraFolders.begin() + payload);
      return 0;
  }
}

int CPSFilterPluginManager::MenuMessage(uint32_t code, int64_t payload) {
  const int count = static_cast<int>(categories.size());
  switch (code) {
    case kMessageCategoryCount:
      if (auto* out = PointerOf<int>(payload)) *out = count;
      return 0;
    case kMessageCategoryInfo: {
      auto* entry = PointerOf<SFilterCategoryEntry>(payload);
      if (!entry) return 0;
      // Cleared before the range check, so that an unknown category reads as one without filters.
      entry->filterCount = 0;
      if (entry->category < 0 || entry->category >= count) return 0;
      const CPSFilterCategory& category = *categories[entry->category];
      entry->name = category.name;
      entry->filterCount = static_cast<int32_t>(category.filters.size());
      return 0;
    }
    default: {
      auto* entry = PointerOf<SFilterEntry>(payload);
      // A bad category or filter index answers 0 and leaves the entry unchanged, so the caller
      // must preset it to recognise that case.
      if (!entry || entry->category < 0 || entry->category >= count) return 0;
      const CPSFilter* filter = categories[entry->category]->GetFilter(entry->filter);
      if (!filter) return 0;
      entry->name = filter->name;
      // This id is what FindFilter takes to get back to the filter.
      entry->id = filter->id;
      entry->incompatible = filter->incompatible;
      return 0;
    }
  }
}
