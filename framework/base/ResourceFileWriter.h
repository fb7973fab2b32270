#pragma once
#include <cstdint>

class tCStream;
class tCString;

// Writes a resource file record by record, in the layout the directory and
// the seeks read: the resource compiler builds the program's files with it,
// and tests build their fixtures in memory. The stream must allow going
// back (memory, or a disk file not opened for appending): the length of a
// record is filled in when its data is complete.
class tCResourceFileWriter {
 public:
  explicit tCResourceFileWriter(tCStream* stream) : m_stream(stream) {}

  // The record that holds the file's version.
  int WriteVersion(int version);
  // A whole record with its data (size bytes, none for a null pointer).
  int WriteRecord(int type, int id, const tCString& name, const void* data, int size);

  // For data that a resource class writes to the stream itself: between
  // the two calls everything written to the stream is the record's data.
  // 6 without a stream, for a name that is no single line, or for a Begin
  // inside a record or an End outside one; 21 for data too long for a
  // record. Otherwise the stream's code of the first failing write.
  int BeginRecord(int type, int id, const tCString& name);
  int EndRecord();

 private:
  tCStream* m_stream;
  int64_t m_recordStart = -1;  // -1 outside a record
};
