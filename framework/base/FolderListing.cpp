/*
 * Turns the platform's directory entries into heap-allocated file and folder references and passes
 * them to the caller's lists. ListFolder reads all entries first, joins each name to the folder
 * path and gives the result to ListEntry, which makes the reference directly or, for a link,
 * through ResolveShortcut. MakeReference yields either an object with its path set or null with a
 * code, and Hand then settles who owns the object.
 */
#include "framework/base/FolderListing.h"

#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/base/BasePath.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "platform/FolderListing.h"

namespace {

// The list takes the object over; without a list, or when it cannot grow,
// the object is deleted.
template <class T>
int Hand(T* object, tCArray<T*>* list) {
  // A null list and a failed Add both fall through to the delete, but only the failed Add is an
  // error: a null list means the caller does not want this kind.
  if (list && list->Add(object) == kResultSuccess) return kResultSuccess;
  delete object;
  return list ? kResultOutOfMemory : kResultSuccess;
}

// A new reference of the kind with the path set (a folder's through its own
// rule, which adds the closing separator), or null with the code in *result.
template <class T>
T* MakeReference(const tCString& path, int* result) {
  T* reference = new (std::nothrow) T;
  if (!reference) {
    *result = kResultOutOfMemory;
    return nullptr;
  }
  if constexpr (std::is_same_v<T, tCFRef>) {
    *result = reference->SetFullPath(path);
  } else {
    *result = reference->SetPath(path);
  }
  if (*result == kResultSuccess) return reference;
  delete reference;
  return nullptr;
}

int ListEntry(const tCString& path, const platform::FolderEntry& entry, tCArray<tCFRef*>* files,
              tCArray<tCFolderRef*>* folders) {
  int result = kResultSuccess;
  // Links are tested first because the target's kind picks the list, and that is known only after
  // resolving.
  if (entry.isLink) {
    tCFRef* file = nullptr;
    tCFolderRef* folder = nullptr;
    // A link that cannot be followed is skipped.
    if (ResolveShortcut(path, &file, &folder) != kResultSuccess) return kResultSuccess;
    // Success leaves exactly one of the two pointers set. Its list may still be null, in which
    // case Hand deletes the reference.
    return file ? Hand(file, files) : Hand(folder, folders);
  }
  if (entry.isFolder) {
    if (!folders) return kResultSuccess;
    tCFolderRef* folder = MakeReference<tCFolderRef>(path, &result);
    return folder ? Hand(folder, folders) : result;
  }
  if (!files) return kResultSuccess;
  tCFRef* file = MakeReference<tCFRef>(path, &result);
  return file ? Hand(file, files) : result;
}

}  // namespace

int ListFolder(const tCBasePath& folder, tCArray<tCFRef*>* files, tCArray<tCFolderRef*>* folders) {
  const tCString folderPath = folder.GetPath();
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(folderPath.View(), entries)) return kResultReadWriteFailed;
  // "/data" needs a slash before "a.txt", while "/data/" already ends with one; both give
  // "/data/a.txt".
  const std::u16string_view separator = EndsWithSeparator(folderPath) ? u"" : u"/";
  for (const platform::FolderEntry& entry : entries) {
    tCString path;
    if (JoinPath(path, {folderPath.View(), separator, entry.name})) return kResultOutOfMemory;
    if (const int result = ListEntry(path, entry, files, folders)) return result;
  }
  return kResultSuccess;
}

int IsShortcutFile(const tCString& path) { return platform::IsSymbolicLink(path.View()) ? 1 : 0; }

int ResolveShortcut(const tCString& path, tCFRef** fileOut, tCFolderRef** folderOut) {
  if (!fileOut || !folderOut) return kResultBadParameter;
  *fileOut = nullptr;
  *folderOut = nullptr;
  std::u16string target;
  bool isFolder = false;
  if (!platform::ResolveSymbolicLink(path.View(), target, isFolder)) return kResultFailure;
  tCString targetPath;
  if (targetPath.Assign(target.data(), static_cast<int>(target.size()))) return kResultOutOfMemory;
  int result = kResultSuccess;
  if (isFolder) {
    *folderOut = MakeReference<tCFolderRef>(targetPath, &result);
  } else {
    *fileOut = MakeReference<tCFRef>(targetPath, &result);
  }
  // With a non-zero result both out-pointers are null, because MakeReference deletes an object
  // whose path could not be set.
  return result;
}
