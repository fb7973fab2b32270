/*
 * Keeps a path as the part below an application root and puts the root in front whenever the full
 * path is asked for. Text coming in passes through SplitAtRoot, which removes the root.
 */
#include "framework/base/FileRelative.h"

#include "framework/base/ProgramFolder.h"
#include "framework/base/Result.h"

tCFRelative::tCFRelative()
    : tCFPath(tCString(), kPathKindRelative, kUnknownTypeCode, kUnknownTypeCode), m_baseFolder(0) {}

tCFRelative::tCFRelative(const tCString& relative, int baseFolder) : tCFRelative() {
  ColonPathToNative(relative, m_path);
  m_baseFolder = baseFolder;
}

tCFRelative::tCFRelative(const tCFRelative& source) : tCFRelative() { *this = source; }

// Copies the fields themselves, so the root choice travels with the relative part.
tCFRelative& tCFRelative::operator=(const tCFRelative& source) {
  m_kind = source.m_kind;
  m_path = source.m_path;
  m_fileType = source.m_fileType;
  m_creator = source.m_creator;
  m_baseFolder = source.m_baseFolder;
  return *this;
}

void tCFRelative::Clear() {
  m_baseFolder = 0;
  tCFPath::Clear();
}

int tCFRelative::Exists() const { return IsSet() ? FileExists(*this) : 0; }

int tCFRelative::AssignPath(const tCString& text) {
  tCString path, below;
  if (const int result = ColonPathToNative(text, path)) return result;
  // Only a lack of memory ends the call. A path not below the root is taken as already relative:
  // with root "C:\App\", "C:\App\Data\a.txt" is stored as "Data\a.txt", and "Data\a.txt" as it
  // stands.
  const int split = SplitAtRoot(path, below);
  if (split == kResultOutOfMemory) return split;
  return tCBasePath::AssignPath(split == kResultSuccess ? below : path);
}

int tCFRelative::SetFullPath(const tCString& text) {
  tCString below;
  if (const int result = SplitAtRoot(text, below)) return result;
  return tCBasePath::AssignPath(below);
}

int tCFRelative::SplitAtRoot(const tCString& path, tCString& below) const {
  const tCString root = GetAppRootFolder(m_baseFolder);
  // Every text starts with an empty one, so an empty root must be refused. The comparison respects
  // case.
  if (root.IsEmpty() || !path.View().starts_with(root.View())) return kResultBadParameter;
  return below.Assign(path.GetText() + root.GetLength(), path.GetLength() - root.GetLength());
}

// Built anew each time, so that it follows the application's roots.
tCString tCFRelative::GetPath() const {
  tCString path;
  if (!m_path.IsEmpty()) JoinPath(path, {GetAppRootFolder(m_baseFolder).View(), m_path.View()});
  return path;
}
