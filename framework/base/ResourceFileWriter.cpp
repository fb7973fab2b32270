/*
 * Writes records front to back, although a record's length is known only once its data is out.
 * BeginRecord writes a zero length and remembers where the record starts, the data follows, and
 * EndRecord goes back to fill the length in. The remembered start ties the two calls together and
 * refuses a version record or a second Begin in between.
 */
#include "framework/base/ResourceFileWriter.h"

#include <climits>

#include "framework/base/ResourceLine.h"
#include "framework/base/ResourceRecord.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/WideString.h"

int tCResourceFileWriter::WriteVersion(int version) {
  if (!m_stream || m_recordStart >= 0) return kResultBadParameter;
  if (const int result = m_stream->WriteInt32(kResourceTypeVersion)) return result;
  if (const int result = m_stream->WriteInt32(sizeof(int32_t))) return result;
  return m_stream->WriteInt32(version);
}

int tCResourceFileWriter::WriteRecord(int type, int id, const tCString& name, const void* data,
                                      int size) {
  if (const int result = BeginRecord(type, id, name)) return result;
  if (data && size > 0)
    if (const int result = m_stream->Write(data, size)) return result;
  return EndRecord();
}

int tCResourceFileWriter::BeginRecord(int type, int id, const tCString& name) {
  if (!m_stream || m_recordStart >= 0 || !IsResourceLine(name)) return kResultBadParameter;
  const int64_t start = m_stream->GetPosition();
  if (start < 0) return kResultReadWriteFailed;
  if (const int result = m_stream->WriteInt32(type)) return result;
  // The length comes with EndRecord.
  if (const int result = m_stream->WriteInt32(0)) return result;
  if (const int result = m_stream->WriteInt32(id)) return result;
  if (const int result = WriteResourceLine(m_stream, name)) return result;
  // Set only after the whole header is written, so a failed Begin leaves no record open.
  m_recordStart = start;
  return kResultSuccess;
}

int tCResourceFileWriter::EndRecord() {
  if (!m_stream || m_recordStart < 0) return kResultBadParameter;
  const int64_t start = m_recordStart;
  m_recordStart = -1;
  const int64_t end = m_stream->GetPosition();
  // The id and name count too: a record from 100 to 130 has length 22.
  const int64_t length = end - start - tCResourceRecord::kHeaderSize;
  if (end < 0 || length < 0) return kResultReadWriteFailed;
  if (length > INT_MAX) return kResultResourceWriteFailed;
  // Skips the type field to reach the length.
  if (const int result = m_stream->SetPosition(start + sizeof(int32_t))) return result;
  if (const int result = m_stream->WriteInt32(static_cast<int32_t>(length))) return result;
  // The next record must follow the data, not the patched length.
  return m_stream->SetPosition(end);
}
