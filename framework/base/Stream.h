#pragma once
#include <bit>
#include <cstdint>
#include <type_traits>

#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"

class tCString;

// Values go to and come from a stream byte for byte in memory order, which
// is the files' little-endian order on the machines we build for.
static_assert(std::endian::native == std::endian::little,
              "stream values are stored in the host's byte order");

// What lies under a stream; the chunk writers and the string readers differ
// between memory and disk.
inline constexpr int kStreamMemoryBorrowed = 0;
inline constexpr int kStreamDiskFile = 1;
inline constexpr int kStreamMemoryOwned = 2;

// The one stream interface of the program, over memory (tCMemFile) or disk
// (tCFile). Binary data is little-endian; every operation returns a result
// code unless its signature says otherwise. Lengths and positions are 64-bit.
//
// The raw reads succeed with a partial value when fewer bytes remain than
// asked (the rest of the destination keeps its old content). Code that needs
// a whole record uses ReadExact, which reports the shortfall.
class tCStream : public tCBaseObject {
 public:
  ~tCStream() override = default;

  virtual int ReadInt32(int32_t* value);
  virtual int ReadInt8(int8_t* value);
  virtual int ReadInt16(int16_t* value);
  virtual int ReadInt64(int64_t* value);
  virtual int ReadUInt8(uint8_t* value);
  virtual int ReadUInt16(uint16_t* value);
  virtual int ReadUInt32(uint32_t* value);
  virtual int ReadUInt64(uint64_t* value);
  virtual int ReadFloat(float* value);
  virtual int ReadDouble(double* value);
  virtual int ReadLong(int32_t* value);

  virtual int ReadNarrowString(tCString* out) = 0;
  virtual int ReadString(tCString* out) = 0;
  virtual int ReadLine(tCString* out) = 0;
  virtual int Read(void* buffer, int count) = 0;

  // Each reverses the bytes of what the little-endian read left in the value,
  // whatever that read returned, and passes its code on.
  virtual int ReadInt16BE(int16_t* value);
  virtual int ReadInt32BE(int32_t* value);
  virtual int ReadInt64BE(int64_t* value);
  virtual int ReadUInt16BE(uint16_t* value);
  virtual int ReadUInt32BE(uint32_t* value);
  virtual int ReadUInt64BE(uint64_t* value);
  virtual int ReadFloatBE(float* value);
  virtual int ReadDoubleBE(double* value);

  virtual int WriteInt32(int32_t value);
  virtual int WriteInt8(int8_t value);
  virtual int WriteInt16(int16_t value);
  virtual int WriteInt64(int64_t value);
  virtual int WriteUInt8(uint8_t value);
  virtual int WriteUInt16(uint16_t value);
  virtual int WriteUInt32(uint32_t value);
  virtual int WriteUInt64(uint64_t value);
  virtual int WriteFloat(float value);
  virtual int WriteDouble(double value);
  virtual int WriteLong(int32_t value);

  virtual int WriteNarrowString(const tCString& text, int lineEnd) = 0;
  virtual int WriteString(const tCString& text, int lineEnd) = 0;
  virtual int Write(const void* buffer, int count) = 0;

  // The bytes FF FE: readers of this stream's text take it as "not swapped".
  virtual int WriteByteOrderMark();

  // Appends count bytes of source from offset on. Offset and count are
  // clipped to the source's length, so a count of -1 means "to the end".
  virtual int CopyFrom(tCStream* source, int64_t offset, int64_t count);

  // Points as x, y; rectangles in the order top, left, bottom, right.
  virtual int ReadPoint(tCPoint* point);
  virtual int WritePoint(tCPoint point);
  virtual int ReadPointF(tCPointF* point);
  virtual int WritePointF(tCPointF point);
  virtual int ReadRect(tCRect* rect);
  virtual int WriteRect(tCRect rect);
  virtual int ReadRectF(tCRectF* rect);
  virtual int WriteRectF(tCRectF rect);

  virtual int SeekToStart() = 0;
  virtual int SeekToEnd() = 0;
  // The position itself; -1 where it cannot be told.
  virtual int64_t GetPosition() = 0;
  virtual int GetPosition64(int64_t* position) = 0;
  virtual int GetPosition32(int* position);
  virtual int SetPosition(int64_t position) = 0;
  virtual int IsEOF() = 0;
  virtual int64_t GetLength() = 0;

  // In narrow-text mode the string operations read and write 8-bit text.
  virtual void SetNarrowText(int flag);

  // Reads count bytes or fails with 16 when fewer are there; for records
  // that are useless unless whole (headers, values inside records).
  int ReadExact(void* buffer, int64_t count);
  template <class T>
  int ReadExactValue(T* value) {
    static_assert(std::is_arithmetic_v<T>);
    return ReadExact(value, sizeof(T));
  }

  int GetKind() const { return m_kind; }
  int IsMemory() const { return m_kind != kStreamDiskFile; }
  int GetNarrowText() const { return m_narrowText; }

 protected:
  explicit tCStream(int kind) : m_kind(kind) {}

  // The opening of every string reader: 17 when the stream has no data to
  // read from (no block, no file), 16 at the end, else out is emptied.
  int StartTextRead(int usable, tCString* out);
  // The 8-bit form of text, then CR LF when lineEnd is set, stopping at the
  // first failing write; wrote tells whether anything was written.
  int WriteNarrowLine(const tCString& text, int lineEnd, int* wrote);

  // The wide line reader of memory ReadLine and disk ReadString: UTF-16 text
  // up to a zero unit, CR, LF, CR LF or LF CR, returned with one LF in place
  // of the line end. Byte-order marks switch the swap flag and are dropped.
  // The caller has checked the stream and emptied out.
  int ReadWideLine(tCString* out);

  int m_kind;
  int m_byteSwap = 0;
  int m_narrowText = 0;
};
