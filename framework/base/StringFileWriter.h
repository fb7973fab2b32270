#pragma once

class tCStream;
class tCString;

// Writes string files entry by entry, in the layout the string tables read.
// The program's string files are built with it, and tests build their
// fixtures in memory.
class tCStringFileWriter {
 public:
  explicit tCStringFileWriter(tCStream* stream) : m_stream(stream) {}

  // One record: the id, the value that readers skip, the key line and the
  // text line (fields joined by "|" are the caller's). 6 without a stream
  // or for a key or text that is no single line; otherwise the stream's
  // code of the first failing write.
  int WriteEntry(int id, const tCString& key, const tCString& text, int value = 0);

 private:
  tCStream* m_stream;
};
