/*
 * Holds a path as text with '/' separators and turns the colon paths written inside the program
 * into that form. The composing methods build the whole result in a local string and hand it over
 * at the end through the virtual AssignPath, so a derived class's rule applies to them and a
 * failed earlier step leaves the stored path alone. The free functions at the end put disk
 * questions and desktop launches to the platform layer and translate its answers into the
 * framework's results.
 */
#include "framework/base/BasePath.h"

#include "framework/base/FPath.h"
#include "framework/base/ProgramFolder.h"
#include "framework/base/Result.h"
#include "platform/FileSystem.h"

// The text goes straight into m_path, because a virtual AssignPath called from here would not
// reach a derived class's override.
tCBasePath::tCBasePath(const tCString& path, int kind) : m_kind(kind), m_path(path) {}

int tCBasePath::IsSet() const { return m_path.IsEmpty() ? 0 : 1; }

void tCBasePath::Clear() { m_path.Empty(); }

int tCBasePath::Exists() const { return 0; }

int tCBasePath::Create() { return kResultNotImplemented; }

// A text that cannot be copied for lack of memory leaves the previous one.
int tCBasePath::AssignPath(const tCString& text) { return m_path.Assign(text); }

tCString tCBasePath::GetPath() const { return m_path; }

int tCBasePath::SetPath(const tCString& text) { return AssignPath(text); }

int tCBasePath::SetAppRelative(const tCString& relative, int useBaseFolder) {
  const tCString root = GetAppRootFolder(useBaseFolder);
  tCString below;
  if (const int result = ColonPathToNative(relative, below)) return result;
  // Exactly one separator joins root and folder, and one ends the folder.
  std::u16string_view rootPart = root.View();
  // An empty relative path counts as starting with a separator: the root loses its own and gets
  // one back from the last part of the join, so "/opt/app/" stays "/opt/app/".
  const bool belowStartsWithSeparator = below.IsEmpty() || below.GetText()[0] == kPathSeparator;
  if (belowStartsWithSeparator && EndsWithSeparator(root)) rootPart.remove_suffix(1);
  tCString path;
  if (const int result =
          JoinPath(path, {rootPart, below.View(), EndsWithSeparator(below) ? u"" : u"/"})) {
    return result;
  }
  return AssignPath(path);
}

int tCBasePath::AppendRelative(const tCString& relative) {
  if (relative.IsEmpty()) return kResultSuccess;
  tCString below;
  if (below.Assign(relative)) return kResultOutOfMemory;
  // Trimming looks for colons, so it has to come before they turn into separators.
  // "Presets:Brushes" below "/data/" gives "/data/Presets/Brushes"; unlike in SetAppRelative, no
  // closing separator is added.
  below.TrimChar(u':');
  below.ReplaceChar(u':', kPathSeparator);
  tCString current;
  if (const int result = CopyPath(current)) return result;
  tCString path;
  if (const int result =
          JoinPath(path, {current.View(), EndsWithSeparator(current) ? u"" : u"/", below.View()})) {
    return result;
  }
  return AssignPath(path);
}

tCString tCBasePath::GetLastComponent() const {
  if (!IsSet()) return tCString();
  tCString path = GetPath();
  // "/data/Brushes/" and "/data/Brushes" both give "Brushes"; the bare root "/" becomes empty here
  // and gives "".
  if (EndsWithSeparator(path)) path = path.Left(path.GetLength() - 1);
  // The leading '/' of an absolute path counts too: there is no drive before it.
  const size_t separator = path.View().rfind(kPathSeparator);
  if (separator == std::u16string_view::npos) return tCString();
  return path.Tail(static_cast<int>(separator) + 1);
}

// The file system is case-sensitive, so containment is decided exactly.
int tCBasePath::IsWithin(const tCBasePath& folder) const {
  const tCString path = GetPath();
  const tCString folderPath = folder.GetPath();
  // An unset folder contains every set path, and two unset paths contain each other.
  if (path == folderPath || (!path.IsEmpty() && folderPath.IsEmpty())) return 1;
  return path.View().starts_with(folderPath.View()) ? 1 : 0;
}

void tCBasePath::GetChild(const tCString& name, tCFPath& out) const {
  tCString folder, child;
  // Either failure leaves out as the caller passed it, and nothing is returned to tell so.
  if (CopyPath(folder) == 0 && JoinPath(child, {folder.View(), name.View()}) == 0) {
    out.SetFullPath(child);
  }
}

int tCBasePath::CopyPath(tCString& out) const {
  out = GetPath();
  // GetPath returns by value and cannot report a failure, so a set path whose copy arrives empty
  // is taken as out of memory.
  return IsSet() && out.IsEmpty() ? kResultOutOfMemory : kResultSuccess;
}

int EndsWithSeparator(const tCString& text) {
  return !text.IsEmpty() && text.GetText()[text.GetLength() - 1] == kPathSeparator ? 1 : 0;
}

int JoinPath(tCString& out, std::initializer_list<std::u16string_view> parts) {
  // Collecting in a separate string also lets the parts be views of out's own text.
  tCString joined;
  for (const std::u16string_view part : parts) {
    if (joined.Append(part.data(), static_cast<int>(part.size()))) return kResultOutOfMemory;
  }
  out = std::move(joined);
  return kResultSuccess;
}

int ColonPathToNative(const tCString& colonPath, tCString& out) {
  if (out.Assign(colonPath)) return kResultOutOfMemory;
  out.ReplaceChar(u':', kPathSeparator);
  return kResultSuccess;
}

int FileExists(const tCBasePath& path) {
  return platform::PathExists(path.GetPath().View()) ? 1 : 0;
}

int FolderExists(const tCBasePath& path) {
  return platform::FolderExists(path.GetPath().View()) ? 1 : 0;
}

int ReadableFileExists(const tCBasePath& path) {
  return platform::IsReadableFile(path.GetPath().View()) ? 1 : 0;
}

int RegularFileExists(const tCBasePath& path) {
  return platform::IsRegularFile(path.GetPath().View()) ? 1 : 0;
}

int ShellOpenPath(const tCString& path, const tCString& parameters) {
  switch (platform::OpenInDesktop(path.View(), parameters.View())) {
    case platform::OpenOutcome::kStarted:
      return kResultSuccess;
    case platform::OpenOutcome::kNotFound:
      return kResultFileNotFound;
    case platform::OpenOutcome::kOutOfMemory:
      return kResultOutOfMemory;
    case platform::OpenOutcome::kNotAProgram:
      return kResultDamaged;
    case platform::OpenOutcome::kRefused:
      break;
  }
  return kResultBadParameter;
}

int ShellOpen(const tCString& path) { return ShellOpenPath(path, tCString()); }
