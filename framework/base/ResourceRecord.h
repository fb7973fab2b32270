#pragma once
#include <cstdint>

#include "framework/base/ChunkHeader.h"

class tCStream;
class tCString;

// One record of a resource file: a 32-bit type code, a 32-bit length of the
// rest of the record, then (except in the version record) a 32-bit id, the
// name as a resource line and the resource's own data.
//
// The data is taken as hostile: a header that does not fit, a negative
// length or one reaching beyond the data fails with 16, and so do an id or a
// name that does not lie whole inside the record. A walk that goes on at
// End() therefore always moves forward by at least a header.
class tCResourceRecord {
 public:
  // Reads the header at the stream's position; dataLength is where the
  // stream's data ends.
  int ReadHeader(tCStream* stream, int64_t dataLength);
  // Right after ReadHeader: the id (or the version of the version
  // record), then the name.
  int ReadInt32(tCStream* stream, int* value);
  int ReadName(tCStream* stream, tCString* name);

  int32_t GetType() const { return m_type; }
  int32_t GetLength() const { return m_length; }
  int64_t GetOffset() const { return m_offset; }
  // Where the next record starts.
  int64_t End() const { return m_offset + kHeaderSize + m_length; }

  static constexpr int64_t kHeaderSize = 8;

 private:
  // Fails with 16 unless count more bytes lie inside the record.
  int CheckInside(tCStream* stream, int64_t count) const;

  int32_t m_type = 0;
  int32_t m_length = 0;
  int64_t m_offset = 0;
};

// The record that holds the file's version in place of id, name and data.
inline constexpr int32_t kResourceTypeVersion = ChunkTag('v', 'e', 'r', 's');
