#include "framework/base/ResourceDirectory.h"

#include <new>
#include <utility>

#include "framework/base/MemFile.h"
#include "framework/base/ResourceRecord.h"
#include "framework/base/Result.h"
#include "framework/base/StreamSnapshot.h"

int tCResourceDirectory::Read(tCStream* stream) {
  Clear();
  tCStreamSnapshot snapshot;
  if (const int result = snapshot.Take(stream)) return result;
  tCMemFile* file = snapshot.GetStream();
  const int64_t length = file->GetLength();
  tCResourceRecord record;
  while (length - file->GetPosition() > tCResourceRecord::kHeaderSize) {
    if (const int result = record.ReadHeader(file, length)) return result;
    if (record.GetType() == kResourceTypeVersion) {
      if (const int result = record.ReadInt32(file, &m_version)) return result;
    } else {
      int id = 0;
      tCString name;
      if (const int result = record.ReadInt32(file, &id)) return result;
      if (const int result = record.ReadName(file, &name)) return result;
      if (const int result = AddEntry(id, record.GetOffset(), &name)) return result;
    }
    if (const int result = file->SetPosition(record.End())) return result;
  }
  return kResultSuccess;
}

int tCResourceDirectory::AddEntry(int id, int64_t offset, tCString* name) {
  tCEntry* entry = new (std::nothrow) tCEntry;
  if (!entry) return kResultOutOfMemory;
  entry->id = id;
  // The snapshot's block is sized by an int, so every offset fits one.
  entry->offset = static_cast<int>(offset);
  entry->name = std::move(*name);
  if (m_entries.Add(entry) == kResultSuccess) return kResultSuccess;
  delete entry;
  return kResultOutOfMemory;
}

int tCResourceDirectory::FindById(int id) const {
  for (int i = 0; i < m_entries.GetCount(); ++i)
    if (m_entries[i]->id == id) return m_entries[i]->offset;
  return -1;
}

int tCResourceDirectory::FindByName(const tCString& name) const {
  for (int i = 0; i < m_entries.GetCount(); ++i)
    if (m_entries[i]->name == name) return m_entries[i]->offset;
  return -1;
}

void tCResourceDirectory::Clear() {
  for (int i = 0; i < m_entries.GetCount(); ++i) delete m_entries[i];
  m_entries.RemoveAll();
  m_version = 0;
}
