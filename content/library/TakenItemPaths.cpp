/*
 * Keeps files out of a category when their path is already in use there. The copy works out its
 * target in the folder first and goes ahead only when the path check finds neither a file nor a
 * listed item.
 */
#include "content/library/TakenItemPaths.h"

#include "content/library/ContentNames.h"
#include "content/library/ResourceCategory.h"
#include "framework/base/BasePath.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileSystemOps.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"

int IsItemPathTaken(CTN3ResourceCategory* category, const tCFRef& target, const tCString& renamed) {
  if (FileExists(target)) return 1;
  const tCString path = target.GetPath();
  for (int i = 0; category && i < category->GetItemCount(); ++i) {
    const tCString item = category->GetItem(i)->GetPath();
    // The exact comparison leaves out the item being renamed, which would otherwise block a change
    // of case in its own name.
    if (item != renamed && SameContentName(item, path)) return 1;
  }
  return 0;
}

int CopyFileIntoCategory(const tCFRef& file, const tCFolderRef& folder,
                         CTN3ResourceCategory* category) {
  const tCString name = file.GetExtension().IsEmpty() ? file.GetName() : file.GetFileName();
  tCFRef target;
  folder.GetChild(name, target);
  if (IsItemPathTaken(category, target, tCString())) return kResultFileExists;
  return CopyFileToFolder(file, folder, 1);
}
