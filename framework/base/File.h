#pragma once
#include <cstdint>
#include <cstdio>

#include "framework/base/Stream.h"
#include "framework/base/WideString.h"

class tCFRef;

// Open access modes of tCFile.
inline constexpr int kFileReadWrite = 0;
inline constexpr int kFileRead = 1;
inline constexpr int kFileWrite = 2;  // truncates or creates
inline constexpr int kFileAppend = 3;

// A stream over a disk file. Every write is flushed before it returns, so
// the file on disk is complete after each operation. Text is written as
// lines ending in CR LF, without terminators.
class tCFile : public tCStream {
 public:
  tCFile();
  ~tCFile() override;
  tCFile(const tCFile&) = delete;
  tCFile& operator=(const tCFile&) = delete;

  // Open creates the file for read-write access when it is missing;
  // OpenExisting never creates it. Both close an open file first.
  int Open(const tCFRef* file, int access);
  int OpenExisting(const tCFRef* file, int access);
  // Takes over a stream opened elsewhere (a file opened beneath a confined
  // folder), which the path names; what was open is closed first.
  int AdoptStream(std::FILE* stream, const tCString& path);
  // Both opens close first through this, so a file that keeps state of its
  // own beside the handle can drop it here.
  virtual int Close();

  int ReadNarrowString(tCString* out) override;
  int ReadString(tCString* out) override;
  int ReadLine(tCString* out) override;
  // As ReadLine for UTF-16 text, but a line of more than maxLength
  // characters ends the read with 16 (outside input must not grow a line
  // without bound); the position then lies after the characters taken.
  int ReadLineUpTo(tCString* out, int maxLength);
  int Read(void* buffer, int count) override;

  int WriteNarrowString(const tCString& text, int lineEnd) override;
  int WriteString(const tCString& text, int lineEnd) override;
  int Write(const void* buffer, int count) override;

  int SeekToStart() override;
  int SeekToEnd() override;
  int64_t GetPosition() override;
  int GetPosition64(int64_t* position) override;
  int SetPosition(int64_t position) override;
  int IsEOF() override;
  // 0 when no file is open.
  int64_t GetLength() override;

  // Only ever shortens the file.
  virtual int SetLength(int64_t length);

  const tCString& GetPath() const { return m_path; }
  int IsOpen() const { return m_file != nullptr; }

 private:
  // Only Open reports an unknown access to the user.
  int OpenAs(const tCFRef* file, int access, bool mayCreate);
  int ReadNarrowLine(tCString* out);
  int ReadToCarriageReturn(tCString* out, int maxLength);

  tCString m_path;
  std::FILE* m_file = nullptr;
};
