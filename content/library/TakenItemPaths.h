#pragma once
#include "framework/base/WideString.h"

class CTN3ResourceCategory;
class tCFRef;
class tCFolderRef;

// Whether a file may be written at the path in a category. The list names
// items ignoring case, so on a disk that tells case apart a file whose path
// differs from an item's only in case would stand beside it as its twin:
// that path counts as taken, as the item's own does.
// 1 when a file exists at the target, or an item other than the file at
// `renamed` (empty when none is renamed) lies at the target's path ignoring
// case; a null category has no items.
int IsItemPathTaken(CTN3ResourceCategory* category, const tCFRef& target, const tCString& renamed);

// Copies the file into the category's folder under its own name, as
// CopyFileToFolder does, never onto a taken path: 18 when the path is
// taken, else CopyFileToFolder's result.
int CopyFileIntoCategory(const tCFRef& file, const tCFolderRef& folder,
                         CTN3ResourceCategory* category);
