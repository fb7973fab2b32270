/*
 * Reads a record's header, id and name and holds them to the record's bounds. ReadHeader comes
 * first, because it sets the offset and length that the later checks and End() rely on.
 */
#include "framework/base/ResourceRecord.h"

#include "framework/base/ResourceLine.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/WideString.h"

int tCResourceRecord::ReadHeader(tCStream* stream, int64_t dataLength) {
  m_offset = stream->GetPosition();
  m_length = 0;
  if (m_offset < 0 || dataLength - m_offset < kHeaderSize) return kResultReadWriteFailed;
  if (const int result = stream->ReadExactValue(&m_type)) return result;
  if (const int result = stream->ReadExactValue(&m_length)) return result;
  // With dataLength 100 and a header at 80, 12 bytes remain: length 12 passes, 13 fails.
  if (m_length < 0 || m_length > dataLength - m_offset - kHeaderSize) {
    // Keeps End() from pointing beyond the data after a refused length.
    m_length = 0;
    return kResultReadWriteFailed;
  }
  return kResultSuccess;
}

int tCResourceRecord::CheckInside(tCStream* stream, int64_t count) const {
  const int64_t position = stream->GetPosition();
  // A count of 0 accepts a position exactly at End(), as for a name with no data behind it.
  return position >= m_offset + kHeaderSize && count <= End() - position ? kResultSuccess
                                                                         : kResultReadWriteFailed;
}

int tCResourceRecord::ReadInt32(tCStream* stream, int* value) {
  if (const int result = CheckInside(stream, sizeof(int32_t))) return result;
  return stream->ReadExactValue(value);
}

int tCResourceRecord::ReadName(tCStream* stream, tCString* name) {
  if (const int result = ReadResourceLine(stream, name)) return result;
  // The line reader knows nothing of records: it may have run on into the
  // next one.
  return CheckInside(stream, 0);
}
