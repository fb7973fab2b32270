/*
 * Divides path texts into folder, name and extension, joins them again, and builds the setters and
 * getters of tCFPath on those two steps. A setter splits the current path with SplitForSetter,
 * replaces one part, and hands the parts to StoreParts, which joins them and stores the result
 * through SetFullPath. The getters split the path anew on each call, so no divided form has to be
 * kept in step with the stored text.
 */
#include "framework/base/FPath.h"

#include <array>

#include "framework/base/FileTypeList.h"
#include "framework/base/Result.h"

// The parts of a path as SplitPath divides it.
struct tCPathParts {
  tCString drive;
  // Ends with its separator, as the extension begins with its full stop, so the parts put end to
  // end give back the path.
  tCString folder;
  tCString name;
  tCString extension;
};

int SplitPath(const tCString& path, tCString* drive, tCString* folder, tCString* name,
              tCString* extension) {
  if (path.IsEmpty()) return kResultBadParameter;
  const auto emptyAll = [&] {
    for (tCString* part : {drive, folder, name, extension}) {
      if (part) part->Empty();
    }
  };
  // The outputs are emptied before the path is read, so path must not be one of them.
  emptyAll();
  const std::u16string_view text = path.View();
  const size_t separator = text.rfind(kPathSeparator);
  const size_t nameStart = separator == std::u16string_view::npos ? 0 : separator + 1;
  const size_t dot = text.rfind(u'.');
  // A full stop inside the folder does not count. In "/a/b.tar.gz" the name starts at 3 and the
  // last full stop is at 8, giving "b.tar" and ".gz"; "/a.b/c" has no extension, and "/a/.rc" has
  // an empty name.
  const size_t extensionStart =
      dot != std::u16string_view::npos && dot >= nameStart ? dot : text.size();
  const int nameLength = static_cast<int>(extensionStart - nameStart);
  const int extensionLength = static_cast<int>(text.size() - extensionStart);
  // A part that does not fit is refused as a whole: a setter must never go on
  // with half a path.
  if (static_cast<int>(nameStart) > kMaxPathPartLength || nameLength > kMaxPathPartLength ||
      extensionLength > kMaxPathPartLength) {
    return kResultBadParameter;
  }
  const auto give = [&](tCString* part, size_t start, int length) {
    return part ? part->Assign(path.GetText() + start, length) : kResultSuccess;
  };
  // The chain stops at the first copy that fails; emptying the outputs again keeps the caller from
  // seeing some parts filled and others not.
  if (give(folder, 0, static_cast<int>(nameStart)) || give(name, nameStart, nameLength) ||
      give(extension, extensionStart, extensionLength)) {
    emptyAll();
    return kResultOutOfMemory;
  }
  return kResultSuccess;
}

tCString MakePath(const tCString&, const tCString& folder, const tCString& name,
                  const tCString& extension) {
  // This bound keeps the copies below inside the buffer: at most 259 characters pass, and the two
  // that may be added make 261, which still fits but is refused by the length test at the end.
  if (folder.GetLength() + name.GetLength() + extension.GetLength() >= kMaxPathLength) {
    return tCString();
  }
  // Room for the parts, a separator and a full stop: the joined text is
  // complete or, when it cannot be copied, empty.
  std::array<tChar, kMaxPathLength + 2> joined;
  size_t length = 0;
  const auto put = [&](std::u16string_view part) {
    length += part.copy(joined.data() + length, part.size());
  };
  put(folder.View());
  if (!folder.IsEmpty() && !EndsWithSeparator(folder)) put(u"/");
  put(name.View());
  if (!extension.IsEmpty() && extension.GetText()[0] != u'.') put(u".");
  put(extension.View());
  if (length > static_cast<size_t>(kMaxPathLength)) return tCString();
  return tCString(joined.data(), static_cast<int>(length));
}

tCFPath::tCFPath(const tCString& path, int kind, uint32_t fileType, uint32_t creator)
    : tCBasePath(tCString(), kind), m_fileType(fileType), m_creator(creator) {
  m_path = path;
}

tCFPath& tCFPath::operator=(const tCFPath& source) {
  if (this != &source) {
    m_kind = source.m_kind;
    // The qualified call stores the text through the base class even when a derived class
    // overrides AssignPath.
    tCBasePath::AssignPath(source.GetPath());
    m_fileType = source.m_fileType;
    m_creator = source.m_creator;
  }
  return *this;
}

void tCFPath::Clear() {
  tCBasePath::Clear();
  m_fileType = kUnknownTypeCode;
  m_creator = kUnknownTypeCode;
}

int tCFPath::SetFullPath(const tCString& text) { return tCBasePath::AssignPath(text); }

int tCFPath::SetNativePath(const tCString& text) { return SetFullPath(text); }

// Setters call this before looking at their own argument, so an unset path answers 8 even when the
// argument is empty too.
int tCFPath::SplitForSetter(tCPathParts& parts) const {
  if (!IsSet()) return kResultInvalidObject;
  tCString path;
  if (const int result = CopyPath(path)) return result;
  return SplitPath(path, &parts.drive, &parts.folder, &parts.name, &parts.extension);
}

int tCFPath::StoreParts(const tCPathParts& parts) {
  const tCString joined = MakePath(parts.drive, parts.folder, parts.name, parts.extension);
  // An empty text is the one failure sign MakePath gives, so it must be caught before it replaces
  // the stored path.
  if (joined.IsEmpty()) return kResultBadParameter;
  return SetFullPath(joined);
}

int tCFPath::SetName(const tCString& name) {
  tCPathParts parts;
  if (const int result = SplitForSetter(parts)) return result;
  if (name.IsEmpty()) return kResultBadParameter;
  // Only the part before the extension is replaced: on "/a/b.txt", the name "c" gives "/a/c.txt"
  // and "c.md" gives "/a/c.md.txt".
  if (parts.name.Assign(name)) return kResultOutOfMemory;
  return StoreParts(parts);
}

int tCFPath::SetFolder(const tCString& folder) {
  tCPathParts parts;
  if (const int result = SplitForSetter(parts)) return result;
  if (folder.IsEmpty()) return kResultBadParameter;
  // The argument is split like a path, so its last component is dropped unless a separator follows
  // it: "/x/y" gives the folder "/x/", "/x/y/" gives "/x/y/".
  if (const int result = SplitPath(folder, nullptr, &parts.folder, nullptr, nullptr)) {
    return result;
  }
  return StoreParts(parts);
}

int tCFPath::SetDrive(const tCString&) {
  return IsSet() ? kResultBadParameter : kResultInvalidObject;
}

int tCFPath::SetExtension(const tCString& extension, int addIfMissing, uint32_t typeCode) {
  tCPathParts parts;
  if (const int result = SplitForSetter(parts)) return result;
  if (extension.IsEmpty()) return kResultBadParameter;
  m_fileType = typeCode == kUnknownTypeCode ? TypeCodeForExtension(extension) : typeCode;
  // With addIfMissing 0, a path without an extension keeps its text and takes on only the type
  // code.
  if ((!parts.extension.IsEmpty() || addIfMissing) && parts.extension.Assign(extension)) {
    return kResultOutOfMemory;
  }
  return StoreParts(parts);
}

int tCFPath::SetFileType(int fileTypeId, int addIfMissing, const tCString& extension,
                         uint32_t typeCode) {
  tCPathParts parts;
  if (const int result = SplitForSetter(parts)) return result;
  if (fileTypeId < kFileTypeNone || fileTypeId > kFileTypeUnknown) fileTypeId = kFileTypeNone;
  // Kinds 0 and 25 have no row of their own: no extension, type unknown.
  tCFTypeEntry row;
  row.typeCode = static_cast<int>(kUnknownTypeCode);
  GetFileTypeInfo(fileTypeId, row);
  // Zero is the value that asks for the type's own code here, unlike SetExtension, where
  // kUnknownTypeCode does.
  m_fileType = typeCode ? typeCode : static_cast<uint32_t>(row.typeCode);
  // When both the argument and the row's extension are empty, an existing extension is removed:
  // "/a/b.txt" becomes "/a/b".
  if ((!parts.extension.IsEmpty() || addIfMissing) &&
      parts.extension.Assign(extension.IsEmpty() ? row.extensions : extension)) {
    return kResultOutOfMemory;
  }
  return StoreParts(parts);
}

tCPathParts tCFPath::GetParts() const {
  tCPathParts parts;
  // The result can be ignored because a failed split leaves the parts empty; the getters then
  // answer "" just as for an unset path.
  if (IsSet()) SplitPath(GetPath(), &parts.drive, &parts.folder, &parts.name, &parts.extension);
  return parts;
}

tCString tCFPath::GetFolder() const { return GetParts().folder; }

tCString tCFPath::GetDrive() const { return tCString(); }

tCString tCFPath::GetName() const { return GetParts().name; }

tCString tCFPath::GetExtension() const { return GetParts().extension; }

tCString tCFPath::GetFileName() const {
  const tCPathParts parts = GetParts();
  tCString fileName;
  JoinPath(fileName, {parts.name.View(), parts.extension.View()});
  return fileName;
}

tCString tCFPath::GetPathCopy() const { return GetPath(); }

// Exact comparison: the file system is case-sensitive.
int tCFPath::IsInside(const tCBasePath& folder) const {
  const tCString path = GetPath();
  const tCString folderPath = folder.GetPath();
  // Equal lengths answer 0, so a folder is not inside itself.
  if (folderPath.GetLength() >= path.GetLength()) return 0;
  return path.View().starts_with(folderPath.View()) ? 1 : 0;
}

tCString tCFPath::GetRelativePart(const tCBasePath& base) const {
  const tCString path = GetPath();
  // Only the length of the base counts, its text is not compared, so the answer means something
  // only when IsInside holds. For "/a/b/c.txt" and "/a/b/" the tail is 10 - 5 = 5 characters,
  // "c.txt".
  const int tailLength = path.GetLength() - base.GetPath().GetLength();
  return tailLength > 0 ? path.Right(tailLength) : tCString();
}

// Goes through the virtual GetPathCopy, so an override of it decides which text is opened.
int tCFPath::OpenWithShell() const { return ShellOpenPath(GetPathCopy(), tCString()); }
