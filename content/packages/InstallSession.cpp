#include "content/packages/InstallSession.h"

#include "content/packages/InstallRecord.h"
#include "content/packages/PackageGroupKinds.h"
#include "content/packages/PackageNames.h"
#include "content/library/ContentFolders.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderListing.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "platform/FileOperations.h"

namespace {

using platform::ConfinedFolder;
using platform::FileOutcome;

constexpr tChar kField = u'\t';
constexpr tChar kHiddenPrefix[] = u".tintora-package-";

tCString WithSeparator(const tCString& folder) {
  tCString path = folder;
  if (path.IsEmpty() || path.View().back() != u'/') path.Append(u"/");
  return path;
}

// Whether the root is one of the content roots installations write below:
// a kind's root, or one tool's folder below the tool-presets root.
bool IsContentRoot(const tCString& root) {
  for (int kind = kFirstGroupKind; kind <= kLastGroupKind; ++kind) {
    tCFolderRef known;
    const int32_t value = kind == kToolPresetGroupKind ? kAnyTool : -1;
    if (GetGroupKindRoot(kind, value, &known, 0)) continue;
    const tCString base = WithSeparator(known.GetPath());
    if (root == base) return kind != kToolPresetGroupKind;
    if (kind != kToolPresetGroupKind || root.GetLength() <= base.GetLength() + 1) continue;
    if (root.Left(base.GetLength()) != base) continue;
    const tCString tool = root.Mid(base.GetLength(), root.GetLength() - base.GetLength() - 1);
    if (IsSafeName(tool)) return true;
  }
  return false;
}

void RemoveListed(const std::u16string& line) {
  tCArray<tCString> fields;
  tCString(line.c_str(), static_cast<int>(line.size())).SplitByChar(fields, kField);
  if (fields.GetCount() != 4 || !IsContentRoot(fields[0]) || !IsSafeName(fields[1])) return;
  ConfinedFolder folder;
  if (folder.Open(fields[0].View(), fields[1].View(), false) != FileOutcome::kDone) return;
  if (fields[2].View().starts_with(kHiddenPrefix) && IsSafeName(fields[2]))
    folder.RemoveRegular(fields[2].View());
  if (IsSafeName(fields[3])) folder.RemoveRegular(fields[3].View());
}

bool EndsWith(const tCString& text, const tCString& suffix) {
  return text.GetLength() >= suffix.GetLength() && text.Right(suffix.GetLength()) == suffix;
}

}  // namespace

CPackageInstallSession::~CPackageInstallSession() {
  if (!m_done) RollBack();
}

int CPackageInstallSession::Begin(const tCString& journalPath) {
  m_journalPath = journalPath;
  return m_journal.Create(journalPath.View()) ? 0 : kResultCreateFailed;
}

int CPackageInstallSession::OpenGroupFolder(const tCString& root, const tCString& name) {
  m_root = WithSeparator(root);
  m_group = name;
  return m_folder.Open(m_root.View(), name.View(), true) == FileOutcome::kDone ? 0
                                                                            : kResultCreateFailed;
}

ConfinedFolder::Entry CPackageInstallSession::Inspect(const tCString& name) const {
  return m_folder.Inspect(name.View());
}

int CPackageInstallSession::Journal(const tCString& hidden, const tCString& name) {
  tCString line = m_root;
  for (const tCString* field : {static_cast<const tCString*>(&m_group), &hidden, &name}) {
    line.Append(&kField, 1);
    line.Append(*field);
  }
  return m_journal.Append(line.View()) ? 0 : kResultCreateFailed;
}

int CPackageInstallSession::PlaceHidden(const tCString& name, const void* data, size_t size,
                                        bool replace) {
  if (!m_folder.IsOpen()) return kResultBadParameter;
  const tCString hidden(ConfinedFolder::NewHiddenName().c_str());
  // A replaced file keeps its place in the journal's eyes: only the hidden
  // one is listed, so a recovery never removes the previous installation's.
  if (const int result = Journal(hidden, replace ? tCString() : name)) return result;
  if (!m_folder.WriteHidden(hidden.View(), data, size)) return kResultCreateFailed;
  const FileOutcome placed = m_folder.Place(hidden.View(), name.View(), replace);
  if (placed != FileOutcome::kDone) {
    m_folder.RemoveRegular(hidden.View());
    return placed == FileOutcome::kTargetExists ? kResultFileExists : kResultCreateFailed;
  }
  if (!replace) m_made.push_back({m_root, m_group, name});
  return 0;
}

int CPackageInstallSession::WriteNew(const tCString& name, const void* data, size_t size) {
  return PlaceHidden(name, data, size, false);
}

int CPackageInstallSession::WriteReplacing(const tCString& name, const void* data, size_t size) {
  return PlaceHidden(name, data, size, true);
}

void CPackageInstallSession::RemoveWhenDone(const tCString& name) {
  m_superseded.push_back({m_root, m_group, name});
}

void CPackageInstallSession::Commit() {
  for (const SMade& file : m_superseded) {
    ConfinedFolder folder;
    if (folder.Open(file.root.View(), file.group.View(), false) == FileOutcome::kDone)
      folder.RemoveRegular(file.name.View());
  }
  m_journal.Close();
  if (!m_journalPath.IsEmpty()) platform::RemoveFile(m_journalPath.View());
  m_done = true;
}

void CPackageInstallSession::RollBack() {
  for (const SMade& file : m_made) {
    ConfinedFolder folder;
    if (folder.Open(file.root.View(), file.group.View(), false) == FileOutcome::kDone)
      folder.RemoveRegular(file.name.View());
  }
  m_made.clear();
  m_journal.Close();
  if (!m_journalPath.IsEmpty()) platform::RemoveFile(m_journalPath.View());
  m_done = true;
}

void RecoverInterruptedInstalls() {
  tCFolderRef records;
  if (GetUserContentFolder(kInstalledPackagesKind, &records, 0) || !FolderExists(records)) return;
  tCArray<tCFRef*> files;
  ListFolder(records, &files, nullptr);
  for (int i = 0; i < files.GetCount(); ++i) {
    const tCString path = files[i]->GetPath();
    // The listing follows links: a journal's target must lie here too.
    if (files[i]->GetFolder() == WithSeparator(records.GetPath()) &&
        EndsWith(files[i]->GetFileName(), kJournalSuffix)) {
      std::vector<std::u16string> lines;
      platform::DurableJournal::ReadLines(path.View(), lines);
      for (const std::u16string& line : lines) RemoveListed(line);
      platform::RemoveFile(path.View());
    }
    delete files[i];
  }
}
