#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "framework/base/WideString.h"
#include "platform/ConfinedFolder.h"

// The writes of one installation. Each file goes into one group folder
// below a content root through a folder held open, so no name from the
// package and no link on disk leads outside it. Before a file is made, a
// journal beside the install record lists it, flushed to the disk; the
// journal goes once the record is written. When the installation fails,
// or the process dies midway (the next installation finds the journal),
// every file it made is removed again.
class CPackageInstallSession {
 public:
  CPackageInstallSession() = default;
  ~CPackageInstallSession();
  CPackageInstallSession(const CPackageInstallSession&) = delete;
  CPackageInstallSession& operator=(const CPackageInstallSession&) = delete;

  // 0, or 24 when the journal cannot be made.
  int Begin(const tCString& journalPath);
  // The group's folder below the root, made when missing: 0, or 24 for a
  // link or anything else that is not a folder of ours.
  int OpenGroupFolder(const tCString& root, const tCString& name);
  platform::ConfinedFolder::Entry Inspect(const tCString& name) const;
  // A new file of that name in the group folder: 0; 18 when the name was
  // taken meanwhile; 24 when it cannot be written.
  int WriteNew(const tCString& name, const void* data, size_t size);
  // The regular file of that name gets the data in one step: 0, or 24.
  int WriteReplacing(const tCString& name, const void* data, size_t size);
  // A file of the previous installation that a new one took over from,
  // removed once the installation is complete.
  void RemoveWhenDone(const tCString& name);

  // The installation is complete: the files stay, the journal goes.
  void Commit();
  // Removes every file made; without Commit the destructor does this.
  void RollBack();

 private:
  struct SMade {
    tCString root;
    tCString group;
    tCString name;
  };
  int Journal(const tCString& hidden, const tCString& name);
  int PlaceHidden(const tCString& name, const void* data, size_t size, bool replace);
  void RemoveMade();

  platform::DurableJournal m_journal;
  tCString m_journalPath;
  platform::ConfinedFolder m_folder;
  tCString m_root;
  tCString m_group;
  std::vector<SMade> m_made;
  std::vector<SMade> m_superseded;
  bool m_done = false;
};

// Removes what installations that died midway left: the files listed in
// each journal in the installed-packages folder (only regular files in a
// group folder directly below a content root; links are never followed),
// then the journal itself.
void RecoverInterruptedInstalls();

// The suffix of a journal's name after its record's.
inline constexpr tChar kJournalSuffix[] = u".partial";
