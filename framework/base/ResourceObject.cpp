#include "framework/base/ResourceObject.h"

#include <algorithm>
#include <utility>

#include "framework/base/AppResources.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/ResourceRecord.h"
#include "framework/base/Result.h"
#include "framework/base/StreamSnapshot.h"

namespace {

tCStream* SystemResourceFile() {
  tCAppResources* resources = GetAppResources();
  return resources ? &resources->GetFile(kSystemResourceFile) : nullptr;
}

// Walks the records from the stream's position to the end and once more
// from the start up to that position. accept looks at each record of the
// type (the stream behind its header) and sets *found when it is the one,
// leaving the stream at its data.
//
// The stream need not stand at a record (a load may have stopped inside its
// data): a record that does not hold together ends the first pass, and the
// second then covers the whole file. From the file's start on, every record
// must hold. Each step moves forward past a whole record, so the walk ends
// after one round whatever the data says.
template <class Accept>
int ScanRecords(tCStream* stream, int type, Accept accept) {
  if (!tCStreamSnapshot::CanTake(stream)) return kResultInvalidFile;
  const int64_t length = stream->GetLength();
  const int64_t start = stream->GetPosition();
  // A walk that begins at the start covers the whole file in one pass.
  bool wrapped = start == 0;
  int64_t stop = wrapped ? length : start;
  int64_t position = start;
  tCResourceRecord record;
  const auto wrap = [&] {
    position = 0;
    wrapped = true;
  };
  for (;;) {
    // Up to 8 bytes after the last record are no record.
    const bool atEnd = length - position <= tCResourceRecord::kHeaderSize;
    if ((wrapped && position >= stop && position != 0) || (wrapped && atEnd)) {
      // Not found: the stream goes back to where the walk began.
      const int result = stream->SetPosition(std::min(start, length));
      return result ? result : kResultResourceNotFound;
    }
    if (atEnd) {
      wrap();
      continue;
    }
    if (const int result = stream->SetPosition(position)) return result;
    int result = record.ReadHeader(stream, length);
    bool found = false;
    if (!result && record.GetType() == type) result = accept(record, &found);
    if (result) {
      if (wrapped) return result;
      stop = length;
      wrap();
      continue;
    }
    if (found) return kResultSuccess;
    position = record.End();
  }
}

// Moves to the directory's offset when it is one inside the stream; the
// seek that follows checks the record there.
int JumpTo(tCStream* stream, int offset) {
  if (offset < 0 || offset >= stream->GetLength() || offset == stream->GetPosition())
    return kResultSuccess;
  return stream->SetPosition(offset);
}

template <class OffsetOf, class Seek>
int FindRecord(int file, tCStream* stream, tCResourceDirectory* directory, tCStream** source,
               OffsetOf offsetOf, Seek seek) {
  if (tCAppResources* resources = GetAppResources())
    resources->ChooseSource(file, &stream, &directory);
  *source = stream;
  if (!stream) return kResultInvalidFile;
  if (directory)
    if (const int result = JumpTo(stream, offsetOf(*directory))) return result;
  return seek(stream);
}

}  // namespace

float tCResourceObject::GetResourceVersion() { return 0.7f; }

int tCResourceObject::SeekById(int type, int id, tCStream* stream) {
  if (!stream) stream = SystemResourceFile();
  return ScanRecords(stream, type, [&](tCResourceRecord& record, bool* found) {
    int recordId = 0;
    if (const int result = record.ReadInt32(stream, &recordId)) return result;
    if (recordId != id) return kResultSuccess;
    tCString name;
    if (const int result = record.ReadName(stream, &name)) return result;
    m_id = id;
    m_name = std::move(name);
    m_recordEnd = record.End();
    *found = true;
    return kResultSuccess;
  });
}

int tCResourceObject::SeekByName(int type, const tCString& name, tCStream* stream) {
  if (!stream) stream = SystemResourceFile();
  return ScanRecords(stream, type, [&](tCResourceRecord& record, bool* found) {
    int recordId = 0;
    tCString recordName;
    if (const int result = record.ReadInt32(stream, &recordId)) return result;
    if (const int result = record.ReadName(stream, &recordName)) return result;
    if (!(recordName == name)) return kResultSuccess;
    m_id = recordId;
    m_name = std::move(recordName);
    m_recordEnd = record.End();
    *found = true;
    return kResultSuccess;
  });
}

int tCResourceObject::FindRecordById(int id, tCStream* stream, tCResourceDirectory* directory,
                                     tCStream** source, int file) {
  return FindRecord(
      file, stream, directory, source,
      [&](const tCResourceDirectory& entries) { return entries.FindById(id); },
      [&](tCStream* chosen) { return SeekById(m_type, id, chosen); });
}

int tCResourceObject::FindRecordByName(const tCString& name, tCStream* stream,
                                       tCResourceDirectory* directory, tCStream** source,
                                       int file) {
  return FindRecord(
      file, stream, directory, source,
      [&](const tCResourceDirectory& entries) { return entries.FindByName(name); },
      [&](tCStream* chosen) { return SeekByName(m_type, name, chosen); });
}
