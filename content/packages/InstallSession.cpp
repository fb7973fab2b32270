/*
 * Takes an installation from bytes in memory to named files, with a journal to undo it by. Begin
 * must come first, since Stage writes to the journal, and OpenGroupFolder picks the folder that
 * later Stage calls write into. Stage and AddRecordLine queue events in call order, and Finish
 * plays them back once Choose has settled the names. Commit and RollBack both end the session
 * through m_done, which the destructor checks. The line Journal writes and the fields RemoveListed
 * reads must change together.
 */
#include "content/packages/InstallSession.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "content/packages/ContentRoots.h"
#include "content/packages/InstallRecord.h"
#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "content/packages/PackageGroupKinds.h"
#include "content/packages/PackageNames.h"
#include "content/library/ContentFolders.h"
#include "content/library/ContentNames.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderListing.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "platform/FileOperations.h"
#include "platform/FolderListing.h"

namespace {

using platform::ConfinedFolder;
using platform::FileOutcome;

constexpr tChar kField = u'\t';
// RemoveListed deletes a listed hidden name without comparing identities, so a name lacking this
// prefix is left alone.
constexpr tChar kHiddenPrefix[] = u".tintora-package-";
constexpr int kLastNumberedName = 49;

// Undoes one journal line: root, group, hidden name, final name, identity. The text comes from a
// file, so the fields are checked before use, and a line with another number of fields is skipped
// whole.
void RemoveListed(const std::u16string& line) {
  tCArray<tCString> fields;
  tCString(line.c_str(), static_cast<int>(line.size())).SplitByChar(fields, kField);
  if (fields.GetCount() != 5 || !IsContentRoot(fields[0]) || !IsSafeName(fields[1])) return;
  ConfinedFolder folder;
  if (folder.Open(fields[0].View(), fields[1].View(), false) != FileOutcome::kDone) return;
  if (fields[2].View().starts_with(kHiddenPrefix) && IsSafeName(fields[2]))
    folder.RemoveRegular(fields[2].View());
  // strtoull gives 0 for text that is no number, and Stage lists 0 while no final name is chosen;
  // either way the final name is left alone.
  const unsigned long long identity = std::strtoull(fields[4].ToNarrow().c_str(), nullptr, 10);
  if (identity && IsSafeName(fields[3])) folder.RemoveRegular(fields[3].View(), identity);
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
  return m_journal.Create(journalPath.View()) && m_journal.Sync() ? 0 : kResultCreateFailed;
}

// m_root and m_group change even on failure, but m_folder is then empty and Stage refuses. Files
// staged earlier keep their own shared reference, so opening the next group does not close theirs.
int CPackageInstallSession::OpenGroupFolder(const tCString& root, const tCString& name) {
  m_root = WithSeparator(root);
  m_group = name;
  m_folder = std::make_shared<ConfinedFolder>();
  if (m_folder->Open(m_root.View(), name.View(), true) == FileOutcome::kDone) return 0;
  m_folder.reset();
  return kResultCreateFailed;
}

void CPackageInstallSession::Keep(std::unique_ptr<CTN3PackageFileGroup> group) {
  m_groups.push_back(std::move(group));
}

void CPackageInstallSession::AddRecordLine(const tCString& line, CTN3PackageFileGroup* group) {
  m_events.push_back({line, -1, group});
}

// Lists a file as five fields parted by tabs, such as /c/, Kit, the hidden name, a.wav and 812.
// There is no Sync here; Finish calls it once for all the lines.
bool CPackageInstallSession::Journal(const SStaged& file, const tCString& name,
                                     unsigned long long identity) {
  tCString line = file.root;
  for (const tCString* field : {&file.group, &file.hidden, &name}) {
    line.Append(&kField, 1);
    line.Append(*field);
  }
  line.Append(&kField, 1);
  for (const char digit : std::to_string(identity)) line.Append(std::u16string(1, digit).c_str());
  return m_journal.Append(line.View());
}

int CPackageInstallSession::Stage(std::unique_ptr<CTN3PackageFileGroupData> entry,
                                  const tCString& fileName, const tCString& previous) {
  if (!m_folder || !entry || !entry->GetBytes()) return kResultBadParameter;
  SStaged file;
  file.folder = m_folder;
  file.root = m_root;
  file.group = m_group;
  file.hidden = tCString(ConfinedFolder::NewHiddenName().c_str());
  file.fileName = fileName;
  file.previous = previous;
  // Listed before it exists, so that a process killed meanwhile leaves
  // nothing the journal does not name.
  if (!Journal(file, tCString(), 0)) return kResultCreateFailed;
  const CMemBlock* bytes = entry->GetBytes();
  if (!m_folder->WriteHidden(file.hidden.View(), bytes->GetBuffer(),
                             static_cast<size_t>(bytes->GetSize())))
    return kResultCreateFailed;
  entry->ReleaseOwnedBlock();
  file.entry = std::move(entry);
  m_events.push_back({tCString(), static_cast<int>(m_staged.size())});
  m_staged.push_back(std::move(file));
  return 0;
}

// Settles the final name, whether it replaces a file, and the identity. Say the previous
// installation left a_2.wav and the package wants a.wav: if a.wav is free, the new file takes it
// and a_2.wav goes on Commit; if it is held, a_2.wav itself is replaced.
int CPackageInstallSession::Choose(SStaged& file, std::set<std::u16string>& taken) {
  // The library compares names ignoring case: a file under the name in
  // other letters, the user's own say, holds it as well.
  std::vector<platform::FolderEntry> present;
  platform::ListFolder((file.root + file.group).View(), present);
  const auto heldInOtherLetters = [&](const tCString& name) {
    return std::any_of(present.begin(), present.end(), [&](const platform::FolderEntry& entry) {
      return entry.name != name.View() &&
             SameContentName(tCString(entry.name.c_str(), static_cast<int>(entry.name.size())),
                             name);
    });
  };
  // The set taken holds names given out earlier in the same Finish, which are not on the disk yet
  // and so cannot be seen by Inspect.
  const auto free = [&](const tCString& name) {
    return file.folder->Inspect(name.View()) == ConfinedFolder::Entry::kNone &&
           !heldInOtherLetters(name) &&
           !taken.count(std::u16string(file.root.View()) + u"/" + std::u16string(file.group.View()) +
                        u"/" + std::u16string(name.View()));
  };
  // A previous installation's file is taken over only while it is a
  // regular file in this same folder; it goes once the new one is whole.
  if (!file.previous.IsEmpty() &&
      file.folder->Inspect(file.previous.View()) == ConfinedFolder::Entry::kFile) {
    if (file.previous == file.fileName || !free(file.fileName)) {
      file.name = file.previous;
      file.replace = true;
    } else {
      file.name = file.fileName;
      m_superseded.emplace_back(file.folder, file.previous);
    }
  }
  // Runs only when no previous file settled the name. n = 1 tries the plain name, 2 to 49 the
  // numbered ones, and 50 gives up.
  for (int n = 1; file.name.IsEmpty(); ++n) {
    if (n > kLastNumberedName) return kResultCreateFailed;
    const tCString candidate = n == 1 ? file.fileName : NumberedFileName(file.fileName, n);
    // A link under a candidate name ends the installation instead of moving on to the next number.
    if (file.folder->Inspect(candidate.View()) == ConfinedFolder::Entry::kLink)
      return kResultCreateFailed;
    if (free(candidate)) file.name = candidate;
  }
  taken.insert(std::u16string(file.root.View()) + u"/" + std::u16string(file.group.View()) + u"/" +
               std::u16string(file.name.View()));
  // Read from the hidden file, so that the journal can list the identity before anything is in
  // place. 0 means there is none, and the installation fails.
  file.identity = file.folder->Identity(file.hidden.View());
  return file.identity ? 0 : kResultCreateFailed;
}

// Works in two passes: all names are chosen and journalled first, then the events run in order. A
// failure returns at once and leaves the undoing to RollBack.
int CPackageInstallSession::Finish(CTN3PackageFile& package) {
  std::set<std::u16string> taken;
  for (SStaged& file : m_staged) {
    if (Choose(file, taken)) return kResultCreateFailed;
    // A replaced file is not listed: a recovery never removes the previous
    // installation's file.
    if (!Journal(file, file.replace ? tCString() : file.name, file.identity))
      return kResultCreateFailed;
  }
  // Must come before the first Place: after a process is killed, recovery needs the final names on
  // the disk to find the files.
  if (!m_staged.empty() && !m_journal.Sync()) return kResultCreateFailed;
  for (const SEvent& event : m_events) {
    if (event.staged < 0) {
      if (event.group)
        package.TellOwner(CTN3PackageFile::kMessageGroupInstalling, event.group, 0);
      package.GetRecordLines().Add(event.recordLine);
      continue;
    }
    SStaged& file = m_staged[static_cast<size_t>(event.staged)];
    if (file.folder->Place(file.hidden.View(), file.name.View(), file.replace) != FileOutcome::kDone)
      return kResultCreateFailed;
    // Set straight after Place, since RollBack must from then on look under the final name instead
    // of the hidden one.
    file.placed = true;
    const tCString folder = WithSeparator(file.root + file.group);
    file.entry->Placed(folder + file.fileName, folder + file.name);
  }
  // Each folder once, after the last of its files took its name.
  std::set<ConfinedFolder*> placedIn;
  for (const SStaged& file : m_staged) placedIn.insert(file.folder.get());
  for (ConfinedFolder* folder : placedIn) folder->SyncNames();
  return 0;
}

void CPackageInstallSession::Commit() {
  // Waits until now because a failure before Commit must leave these files of the previous
  // installation where they were.
  for (const auto& [folder, name] : m_superseded) folder->RemoveRegular(name.View());
  m_journal.Close();
  if (!m_journalPath.IsEmpty()) platform::RemoveFile(m_journalPath.View());
  m_done = true;
}

void CPackageInstallSession::RollBack() {
  // A file placed over a previous one matches neither branch and stays, just as its final name is
  // kept out of the journal.
  for (const SStaged& file : m_staged) {
    if (!file.placed)
      file.folder->RemoveRegular(file.hidden.View());
    else if (!file.replace)
      file.folder->RemoveRegular(file.name.View(), file.identity);
  }
  m_staged.clear();
  m_journal.Close();
  if (!m_journalPath.IsEmpty()) platform::RemoveFile(m_journalPath.View());
  m_done = true;
}

// Must not run while a session has its journal in this folder, because a file with the suffix is
// taken for one left behind.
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
      // The journal goes last, so a recovery that is itself cut short can start over from it.
      platform::RemoveFile(path.View());
    }
    delete files[i];
  }
}
