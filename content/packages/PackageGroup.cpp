/*
 * Holds the files of one group and decides which of them the user left out and which folder they
 * go to. A group deletes the entries in its list, so an entry handed to the installation session
 * as a unique_ptr must not be in that list too. IsExcluded is the one test behind both
 * HasIncludedEntries, which is given a list, and IsEntryIncluded, which uses the package's own.
 */
#include "content/packages/PackageGroup.h"

#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroupKinds.h"
#include "content/packages/PackageNames.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "framework/base/WideChar.h"

namespace {

// Without case; two empty texts are equal.
bool SameText(const tCString& a, const tCString& b) {
  return WideCompareNoCase(a.GetText(), b.GetText()) == 0;
}

// All four fields must agree, the numbers exactly and the texts without case: an exclusion of
// Kick.wav also leaves out kick.wav in the same group.
bool Matches(const PackageExclusion& exclusion, const CTN3PackageFileGroup& group,
             const tCString& fileName) {
  return exclusion.groupKind == group.GetKind() && exclusion.groupValue == group.GetValue() &&
         SameText(exclusion.groupName, group.GetName()) && SameText(exclusion.fileName, fileName);
}

bool IsExcluded(const tCArray<PackageExclusion>& exclusions, const CTN3PackageFileGroup& group,
                const tCString& fileName) {
  for (int i = 0; i < exclusions.GetCount(); ++i)
    if (Matches(exclusions[i], group, fileName)) return true;
  return false;
}

}  // namespace

CTN3PackageFileGroup::CTN3PackageFileGroup(int kind, const tCString& name, int32_t value)
    : m_kind(kind), m_name(name), m_value(value) {}

CTN3PackageFileGroup::~CTN3PackageFileGroup() {
  for (int i = 0; i < m_entries.GetCount(); ++i) delete m_entries[i];
}

CTN3PackageFileGroupData* CTN3PackageFileGroup::GetEntry(int index) const {
  return index >= 0 && index < m_entries.GetCount() ? m_entries[index] : nullptr;
}

int CTN3PackageFileGroup::AddFile(const tCString& path) {
  auto* entry = new (std::nothrow) CTN3PackageFileGroupData(this);
  if (!entry) return kResultCreateFailed;
  if (!tCFRef(path).Exists()) {
    delete entry;
    return kResultBadParameter;
  }
  entry->SetPath(path);
  // Add returns non-zero on failure; the entry is then in no list and has to be deleted here.
  if (m_entries.Add(entry)) {
    delete entry;
    return kResultOutOfMemory;
  }
  return 0;
}

// Returns 0 even when the root or the folder is not there; only a bad name, kind or value is an
// error. Callers must look at GetFolder, which is cleared first and set only once the folder
// exists.
int CTN3PackageFileGroup::ResolveFolder(int create) {
  m_folder = tCFolderRef();
  if (!IsSafeName(m_name)) return kResultBadParameter;
  tCFolderRef folder;
  if (const int result = GetGroupKindRoot(m_kind, m_value, &folder, create))
    return result == kResultBadParameter ? result : 0;
  if (folder.AppendRelative(m_name)) return kResultBadParameter;
  // The result of Create is not looked at; the test on the next line settles it.
  if (create && !FolderExists(folder)) folder.Create();
  if (FolderExists(folder)) m_folder = folder;
  return 0;
}

int CTN3PackageFileGroup::HasIncludedEntries(const tCArray<PackageExclusion>& exclusions) const {
  for (int i = 0; i < m_entries.GetCount(); ++i) {
    const CTN3PackageFileGroupData* entry = m_entries[i];
    if (entry && !IsExcluded(exclusions, *this, entry->GetFileName())) return 1;
  }
  return 0;
}

int CTN3PackageFile::IsEntryIncluded(const CTN3PackageFileGroup* group,
                                     const tCString& fileName) const {
  return group && !IsExcluded(m_exclusions, *group, fileName) ? 1 : 0;
}

CTN3PackageFileGroupData::CTN3PackageFileGroupData(CTN3PackageFileGroup* group) : m_group(group) {}

CTN3PackageFileGroupData::~CTN3PackageFileGroupData() { delete m_bytes; }

// Bytes already loaded belong to the old path, so they go with it.
int CTN3PackageFileGroupData::SetPath(const tCString& path) {
  m_file.SetFullPath(path);
  return ReleaseOwnedBlock();
}

int CTN3PackageFileGroupData::ReleaseOwnedBlock() {
  delete m_bytes;
  // Cleared so that a second release, or the destructor later, deletes a null pointer, which does
  // nothing.
  m_bytes = nullptr;
  return 0;
}

tCString CTN3PackageFileGroupData::GetFileName() const {
  return EntryFileName(m_file.GetPath());
}
