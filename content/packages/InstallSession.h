#pragma once
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/WideString.h"
#include "platform/ConfinedFolder.h"

class CTN3PackageFile;
class CTN3PackageFileGroup;
class CTN3PackageFileGroupData;

// The writes of one installation. Each file goes into one group folder
// below a content root through a folder held open, so no name from the
// package and no link on disk leads outside it. Files are first written
// under hidden names; then every file's name is chosen, the whole list goes
// into a journal beside the install record and is flushed to the disk
// once, and the files are put in place, each folder synced once after its
// last file. The journal goes once the record is written. When the
// installation fails, or the process dies midway (the next installation or
// start finds the journal), every file it made is removed again, each only
// while it is still the very file it wrote.
class CPackageInstallSession {
 public:
  CPackageInstallSession() = default;
  ~CPackageInstallSession();
  CPackageInstallSession(const CPackageInstallSession&) = delete;
  CPackageInstallSession& operator=(const CPackageInstallSession&) = delete;

  // 0, or 24 when the journal cannot be made.
  int Begin(const tCString& journalPath);
  // The group's folder below the root, made when missing, for the files
  // staged next: 0, or 24 for a link or anything else not a folder of ours.
  int OpenGroupFolder(const tCString& root, const tCString& name);
  // The groups outlive their chunks until the files are in place: their
  // entries are the senders of the messages about them.
  void Keep(std::unique_ptr<CTN3PackageFileGroup> group);
  // A record line that comes before the files staged after it; with a
  // group, the group is announced to the package's owner as its files are
  // put in place, so that each group's files follow it.
  void AddRecordLine(const tCString& line, CTN3PackageFileGroup* group = nullptr);
  // Writes the entry's bytes under a hidden name in the open group folder,
  // to be put in place as fileName, or over the regular file previous of
  // the previous installation: 0, or 24.
  int Stage(std::unique_ptr<CTN3PackageFileGroupData> entry, const tCString& fileName,
            const tCString& previous);
  // Puts every staged file in place (numbered names "_2" to "_49" where
  // one is taken) and adds the record lines: 0, or 24.
  int Finish(CTN3PackageFile& package);

  // The installation is complete: the files stay, the journal goes.
  void Commit();
  // Removes every file made; without Commit the destructor does this.
  void RollBack();

 private:
  struct SStaged {
    std::shared_ptr<platform::ConfinedFolder> folder;
    tCString root;
    tCString group;
    tCString hidden;
    tCString fileName;
    tCString previous;
    std::unique_ptr<CTN3PackageFileGroupData> entry;
    // Chosen by Finish.
    tCString name;
    bool replace = false;
    bool placed = false;
    unsigned long long identity = 0;
  };
  struct SEvent {
    tCString recordLine;
    int staged = -1;  // or the index of a staged file
    CTN3PackageFileGroup* group = nullptr;
  };
  int Choose(SStaged& file, std::set<std::u16string>& taken);
  bool Journal(const SStaged& file, const tCString& name, unsigned long long identity);

  platform::DurableJournal m_journal;
  tCString m_journalPath;
  std::shared_ptr<platform::ConfinedFolder> m_folder;
  tCString m_root;
  tCString m_group;
  std::vector<std::unique_ptr<CTN3PackageFileGroup>> m_groups;
  std::vector<SStaged> m_staged;
  std::vector<SEvent> m_events;
  // Files of the previous installation that new ones took over from,
  // removed on Commit.
  std::vector<std::pair<std::shared_ptr<platform::ConfinedFolder>, tCString>> m_superseded;
  bool m_done = false;
};

// Removes what installations that died midway left: the files listed in
// each journal in the installed-packages folder (only regular files in a
// group folder directly below a content root, and only while they are the
// files the installation made; links are never followed), then the
// journal itself.
void RecoverInterruptedInstalls();

// The suffix of a journal's name after its record's.
inline constexpr tChar kJournalSuffix[] = u".partial";
