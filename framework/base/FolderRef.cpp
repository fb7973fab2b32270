#include "framework/base/FolderRef.h"

#include "framework/base/FPath.h"
#include "framework/base/Result.h"
#include "platform/FileSystem.h"

tCFolderRef::tCFolderRef() : tCBasePath(tCString(), kPathKindFolderRef) {}

tCFolderRef::tCFolderRef(const tCString& path) : tCBasePath(path, kPathKindFolderRef) {}

tCFolderRef::tCFolderRef(const tCFPath& source) : tCFolderRef() { *this = source; }

tCFolderRef& tCFolderRef::operator=(const tCFPath& source) {
  m_kind = source.GetKind();
  tCBasePath::AssignPath(source.GetPath());
  return *this;
}

int tCFolderRef::Exists() const { return IsSet() ? FolderExists(*this) : 0; }

int tCFolderRef::AssignPath(const tCString& text) {
  if (EndsWithSeparator(text)) return tCBasePath::AssignPath(text);
  tCString folder;
  if (const int result = JoinPath(folder, {text.View(), u"/"})) return result;
  return tCBasePath::AssignPath(folder);
}

int tCFolderRef::SplitFolderPath(const tCString& path, tCString* drive, tCString* folder) {
  if (path.IsEmpty()) return kResultBadParameter;
  for (tCString* part : {drive, folder}) {
    if (part) part->Empty();
  }
  std::u16string_view text = path.View();
  if (EndsWithSeparator(path)) text.remove_suffix(1);
  const size_t separator = text.rfind(kPathSeparator);
  const int folderLength =
      separator == std::u16string_view::npos ? 0 : static_cast<int>(separator) + 1;
  if (folderLength > kMaxPathPartLength) return kResultBadParameter;
  return folder ? folder->Assign(path.GetText(), folderLength) : kResultSuccess;
}

tCString tCFolderRef::GetDrive() const { return tCString(); }

tCString tCFolderRef::GetParentFolder() const {
  tCString folder;
  if (IsSet()) SplitFolderPath(m_path, nullptr, &folder);
  return folder;
}

int tCFolderRef::GetParent(tCFolderRef& out) const {
  tCString parent;
  if (IsSet()) {
    if (const int result = SplitFolderPath(m_path, nullptr, &parent)) return result;
  }
  // 2: no shorter parent, as for the root. The trailing separator does not
  // count, so an unterminated one-letter name still has its parent.
  if (parent.GetLength() >= m_path.GetLength() - EndsWithSeparator(m_path)) return kResultHandled;
  return out.SetPath(parent);
}

// Made from the top down: each missing level by its own call.
int tCFolderRef::Create() {
  if (Exists()) return kResultSuccess;
  tCFolderRef parent;
  if (const int result = GetParent(parent)) return result;
  // A parent that cannot be made makes this folder fail in turn.
  parent.Create();
  return platform::MakeFolder(m_path.View()) ? kResultSuccess : kResultCreateFailed;
}
