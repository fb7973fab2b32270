/*
 * Tells whether a path is exactly a content root by comparing it as text with the root of each
 * group kind. The comparison needs a closing separator on both sides, and only the kind's side
 * gets it here.
 */
#include "content/packages/ContentRoots.h"

#include "content/packages/PackageGroupKinds.h"
#include "content/packages/PackageNames.h"
#include "framework/base/FolderRef.h"

tCString WithSeparator(const tCString& folder) {
  tCString path = folder;
  if (path.IsEmpty() || path.View().back() != u'/') path.Append(u"/");
  return path;
}

bool IsContentRoot(const tCString& root) {
  for (int kind = kFirstGroupKind; kind <= kLastGroupKind; ++kind) {
    tCFolderRef known;
    const int32_t value = kind == kToolPresetGroupKind ? kAnyTool : -1;
    if (GetGroupKindRoot(kind, value, &known, 0)) continue;
    const tCString base = WithSeparator(known.GetPath());
    if (root == base) return kind != kToolPresetGroupKind;
    if (kind != kToolPresetGroupKind || root.GetLength() <= base.GetLength() + 1) continue;
    if (root.Left(base.GetLength()) != base) continue;
    // Strips the base and the closing separator: "/p/Tools/Oil/" has 13 characters and its base 9,
    // so the 3 from position 9 on give "Oil".
    const tCString tool = root.Mid(base.GetLength(), root.GetLength() - base.GetLength() - 1);
    if (IsSafeName(tool)) return true;
  }
  return false;
}
