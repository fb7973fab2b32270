#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileOperations.h"

// Writing into one folder below a root held open, for files whose names
// come from outside: every name is resolved inside the open folder, and a
// symbolic link met on the way is refused, never followed, even when it is
// swapped in while the writing runs.

namespace platform {

class ConfinedFolder {
 public:
  enum class Entry { kNone, kFile, kLink, kOther };

  ConfinedFolder() = default;
  ~ConfinedFolder();
  ConfinedFolder(const ConfinedFolder&) = delete;
  ConfinedFolder& operator=(const ConfinedFolder&) = delete;

  // Opens the root (itself no link) and the folder of that name inside it,
  // made when missing and create is set. kDone; kSourceMissing when it is
  // missing; kFailed for a link, a name with a separator, or anything else.
  FileOutcome Open(std::u16string_view root, std::u16string_view name, bool create);
  bool IsOpen() const { return m_folder >= 0; }
  // What the name is, links not followed.
  Entry Inspect(std::u16string_view name) const;
  // A name for a hidden file of this process, new each time.
  static std::u16string NewHiddenName();
  // The data in a new file of that name, made exclusively.
  bool WriteHidden(std::u16string_view hidden, const void* data, size_t size);
  // Puts the hidden file at the name. Without replace an entry already
  // there is kept (kTargetExists); with it only a regular file is replaced.
  // The new name lasts through a crash once SyncNames returns.
  FileOutcome Place(std::u16string_view hidden, std::u16string_view name, bool replace);
  // Puts the names placed so far on the disk: once after many files, not
  // once for each.
  void SyncNames();
  // Deletes a regular file; a link or a folder is refused (kFailed). With
  // an identity, only the file that has it.
  FileOutcome RemoveRegular(std::u16string_view name, unsigned long long identity = 0);
  // What tells the file of that name from any other (its inode), kept when
  // it is renamed; 0 when there is no regular file of that name.
  unsigned long long Identity(std::u16string_view name) const;

 private:
  int m_folder = -1;
};

// A list of lines that survives a crash: each line is in the file when
// Append returns, which a killed process leaves as it is, and on the disk
// once Sync returns. The file is made new; a link in its place is refused.
class DurableJournal {
 public:
  DurableJournal() = default;
  ~DurableJournal();
  DurableJournal(const DurableJournal&) = delete;
  DurableJournal& operator=(const DurableJournal&) = delete;

  bool Create(std::u16string_view path);
  bool Append(std::u16string_view line);
  bool Sync();
  void Close();

  // The lines of a journal left behind; false when it cannot be read.
  static bool ReadLines(std::u16string_view path, std::vector<std::u16string>& lines);

 private:
  int m_file = -1;
};

}  // namespace platform
