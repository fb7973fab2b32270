#include "framework/base/ResourceDirectory.h"

#include <climits>
#include <new>
#include <utility>

#include "framework/base/ResourceRecord.h"
#include "framework/base/Result.h"
#include "framework/base/StreamSnapshot.h"

// The headers are read where they lie, each record's data skipped by a
// seek: the data (the fonts make up most of the system file) is read only
// by the loads that want it.
int tCResourceDirectory::Read(tCStream* stream) {
  Clear();
  if (!tCStreamSnapshot::CanTake(stream)) return kResultBadParameter;
  if (const int result = stream->SeekToStart()) return result;
  const int64_t length = stream->GetLength();
  // The entries keep their offsets in an int.
  if (length < 0 || length > INT_MAX) return kResultOutOfMemory;
  tCResourceRecord record;
  while (length - stream->GetPosition() > tCResourceRecord::kHeaderSize) {
    if (const int result = record.ReadHeader(stream, length)) return result;
    if (record.GetType() == kResourceTypeVersion) {
      if (const int result = record.ReadInt32(stream, &m_version)) return result;
    } else {
      int id = 0;
      tCString name;
      if (const int result = record.ReadInt32(stream, &id)) return result;
      if (const int result = record.ReadName(stream, &name)) return result;
      if (const int result = AddEntry(id, record.GetOffset(), &name)) return result;
    }
    if (const int result = stream->SetPosition(record.End())) return result;
  }
  return kResultSuccess;
}

int tCResourceDirectory::AddEntry(int id, int64_t offset, tCString* name) {
  tCEntry* entry = new (std::nothrow) tCEntry;
  if (!entry) return kResultOutOfMemory;
  entry->id = id;
  // Files longer than an int can count are refused, so every offset fits.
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
