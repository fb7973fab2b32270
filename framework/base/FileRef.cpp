/*
 * Implements the reference to a single file on top of tCFPath, adding its existence check, its
 * folder and the lookup of its type by extension. An unset reference answers 0 or kFileTypeNone
 * without asking the disk or the type tables.
 */
#include "framework/base/FileRef.h"

#include "framework/base/FileTypeList.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"

tCFRef::tCFRef() : tCFPath(tCString(), kPathKindFileRef, kUnknownTypeCode, kUnknownTypeCode) {}

tCFRef::tCFRef(const tCString& fullPath)
    : tCFPath(fullPath, kPathKindFileRef, kUnknownTypeCode, kUnknownTypeCode) {}

tCFRef::tCFRef(const tCFRef& source) : tCFRef(static_cast<const tCFPath&>(source)) {}

// Begins as an unset file reference, so kind and codes hold values before the base assignment
// takes over the source.
tCFRef::tCFRef(const tCFPath& source) : tCFRef() { tCFPath::operator=(source); }

int tCFRef::Exists() const { return IsSet() ? FileExists(*this) : 0; }

int tCFRef::AssignPath(const tCString& text) { return tCBasePath::AssignPath(text); }

int tCFRef::GetFolderRef(tCFolderRef& out) const { return out.SetPath(GetFolder()); }

tCString tCFRef::GetExtensionText() const { return GetExtension(); }

int tCFRef::GetImportFileType() const {
  return IsSet() ? FindFileTypeForReading(GetExtension()) : kFileTypeNone;
}

int tCFRef::GetFileType() const {
  return IsSet() ? FindFileTypeForWriting(GetExtension()) : kFileTypeNone;
}
