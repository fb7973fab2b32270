#pragma once
#include "framework/base/Array.h"
#include "framework/base/WideString.h"

class tCStream;

// Where each record of a resource file lies, read once after the file is
// opened so that loads set the file position directly instead of scanning.
// Only the id and the name of a record are kept, not its type: the loads
// still check the type at the offset and scan on when it differs.
class tCResourceDirectory {
 public:
  struct tCEntry {
    int id = 0;
    int offset = 0;  // of the record's type field
    tCString name;
  };

  tCResourceDirectory() = default;
  ~tCResourceDirectory() { Clear(); }
  tCResourceDirectory(const tCResourceDirectory&) = delete;
  tCResourceDirectory& operator=(const tCResourceDirectory&) = delete;

  // Replaces the entries with those of the whole stream. 6 for a null or
  // closed stream (or a memory stream over a borrowed block), 5 when an
  // entry finds no memory, 16 at a damaged or truncated record, or the
  // stream's code; the entries before a failure stay. Up to 8 bytes after
  // the last record are no record and are ignored.
  int Read(tCStream* stream);

  // The offset of the first entry with that id, or -1.
  int FindById(int id) const;
  // The offset of the first entry of exactly that name (case matters), -1.
  int FindByName(const tCString& name) const;

  void Clear();

  int GetCount() const { return m_entries.GetCount(); }
  const tCEntry& GetEntry(int index) const { return *m_entries[index]; }
  // From the version record; 0 when the file has none.
  int GetVersion() const { return m_version; }

 private:
  int AddEntry(int id, int64_t offset, tCString* name);

  tCArray<tCEntry*> m_entries;
  int m_version = 0;
};
