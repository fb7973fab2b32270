#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/base/File.h"

// A script file opened for reading. The loader reads it a line at a time
// and moves about in it (function bodies, loops, nested files), and every
// line read asks for the position and the length: served from a block read
// ahead and from the length taken once per opening, none of these touches
// the disk. A script is never changed while it is read.
class CScriptReadFile : public tCFile {
 public:
  CScriptReadFile();
  ~CScriptReadFile() override;

  int Close() override;
  int Read(void* buffer, int count) override;
  int SeekToStart() override;
  int SeekToEnd() override;
  int64_t GetPosition() override;
  int GetPosition64(int64_t* position) override;
  int SetPosition(int64_t position) override;
  int IsEOF() override;
  int64_t GetLength() override;
  // ReadLineUpTo with the same results, the line's units taken straight
  // from the block instead of through a read-ahead copy of their own.
  int ReadLineInPlace(tCString* out, int maxLength);

 private:
  // Reads the block that begins at the position; false when nothing is
  // there.
  bool FillAt(int64_t position);
  // The position and length of the file as it was opened.
  void TakeStart();

  std::unique_ptr<unsigned char[]> m_block;
  int64_t m_blockStart = 0;
  int m_blockBytes = 0;
  int64_t m_position = 0;
  int64_t m_length = 0;
  bool m_started = false;
  // The units of the line being read; kept to keep its room.
  std::u16string m_lineUnits;
};
