/*
 * Builds the typed values, points, rectangles, stream copy and text helpers on the basic calls of
 * a derived stream, such as Read, Write and the position calls. A short read passes through the
 * value readers as success; ReadExact turns it into a failure by comparing positions. The swap
 * flag ReadWideLine sets stays in the stream for the next line. No method here puts a stream back
 * to its old position after a failure.
 */
#include "framework/base/Stream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <type_traits>

#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/StreamUnitReader.h"
#include "framework/base/WideString.h"

namespace {

// Works on a byte copy, so the swapped pattern of a float is never loaded as a number on the way.
// File bytes 12 34 read as 0x3412 and become 0x1234.
template <class T>
void ReverseBytes(T* value) {
  static_assert(std::is_trivially_copyable_v<T>);
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, value, sizeof(T));
  std::reverse(bytes, bytes + sizeof(T));
  std::memcpy(value, bytes, sizeof(T));
}

}  // namespace

// Success does not prove that the whole value was read: with only the bytes 01 00 left, ReadInt32
// turns an old 0x11223344 into 0x11220001 and still succeeds.
#define TINTORA_STREAM_VALUE(Name, Type)                                          \
  int tCStream::Read##Name(Type* value) { return Read(value, sizeof(Type)); }    \
  int tCStream::Write##Name(Type value) { return Write(&value, sizeof(Type)); }

TINTORA_STREAM_VALUE(Int32, int32_t)
TINTORA_STREAM_VALUE(Int8, int8_t)
TINTORA_STREAM_VALUE(Int16, int16_t)
TINTORA_STREAM_VALUE(Int64, int64_t)
TINTORA_STREAM_VALUE(UInt8, uint8_t)
TINTORA_STREAM_VALUE(UInt16, uint16_t)
TINTORA_STREAM_VALUE(UInt32, uint32_t)
TINTORA_STREAM_VALUE(UInt64, uint64_t)
TINTORA_STREAM_VALUE(Float, float)
TINTORA_STREAM_VALUE(Double, double)
TINTORA_STREAM_VALUE(Long, int32_t)
#undef TINTORA_STREAM_VALUE

#define TINTORA_STREAM_BIG_ENDIAN(Name, Type) \
  int tCStream::Read##Name##BE(Type* value) { \
    const int result = Read##Name(value);     \
    ReverseBytes(value);                      \
    return result;                            \
  }

TINTORA_STREAM_BIG_ENDIAN(Int16, int16_t)
TINTORA_STREAM_BIG_ENDIAN(Int32, int32_t)
TINTORA_STREAM_BIG_ENDIAN(Int64, int64_t)
TINTORA_STREAM_BIG_ENDIAN(UInt16, uint16_t)
TINTORA_STREAM_BIG_ENDIAN(UInt32, uint32_t)
TINTORA_STREAM_BIG_ENDIAN(UInt64, uint64_t)
TINTORA_STREAM_BIG_ENDIAN(Float, float)
TINTORA_STREAM_BIG_ENDIAN(Double, double)
#undef TINTORA_STREAM_BIG_ENDIAN

int tCStream::WriteByteOrderMark() { return WriteUInt16(kByteOrderMark); }

// What was written before a failure stays in this stream.
int tCStream::CopyFrom(tCStream* source, int64_t offset, int64_t count) {
  // Copying a stream onto itself would read from a buffer that the write
  // may move.
  if (!source || source == this) return kResultBadParameter;
  // Compared unsigned, so negative values clip to the end.
  const uint64_t length = static_cast<uint64_t>(std::max<int64_t>(source->GetLength(), 0));
  // With a length of 100, offset 10 and count -1 leave 90 bytes to copy, while offset -1 becomes
  // 100 and copies nothing, which counts as success. Taking the count against length - from also
  // avoids a sum that could overflow.
  const uint64_t from = std::min(static_cast<uint64_t>(offset), length);
  uint64_t remaining = std::min(static_cast<uint64_t>(count), length - from);
  if (remaining == 0) return kResultSuccess;

  // The cast below relies on this kind being used by tCMemFile alone.
  if (source->GetKind() == kStreamMemoryOwned) {
    // A memory stream's data is one block: written straight from it, in one
    // write up to 2 GB, and the source's position stays where it was.
    const unsigned char* data = static_cast<tCMemFile*>(source)->GetData();
    if (!data) return kResultInvalidFile;
    for (const unsigned char* at = data + from; remaining > 0;) {
      const int size = static_cast<int>(std::min<uint64_t>(remaining, INT_MAX));
      if (const int result = Write(at, size)) return result;
      at += size;
      remaining -= static_cast<uint64_t>(size);
    }
    return kResultSuccess;
  }

  // On this path the source is moved, and after success it stands just behind the copied range.
  if (const int result = source->SetPosition(static_cast<int64_t>(from))) return result;
  unsigned char piece[1024];
  while (remaining > 0) {
    const int size = static_cast<int>(std::min<uint64_t>(remaining, sizeof piece));
    // The range was clipped to the length, so a short piece here is an error and must not be
    // written as if it were full.
    if (const int result = source->ReadExact(piece, size)) return result;
    if (const int result = Write(piece, size)) return result;
    remaining -= static_cast<uint64_t>(size);
  }
  return kResultSuccess;
}

// If y fails, x already holds its new value; the other readers of several fields leave partial
// results in the same way.
int tCStream::ReadPoint(tCPoint* point) {
  if (const int result = ReadInt32(&point->x)) return result;
  return ReadInt32(&point->y);
}

int tCStream::WritePoint(tCPoint point) {
  if (const int result = WriteInt32(point.x)) return result;
  return WriteInt32(point.y);
}

int tCStream::ReadPointF(tCPointF* point) {
  if (const int result = ReadFloat(&point->x)) return result;
  return ReadFloat(&point->y);
}

int tCStream::WritePointF(tCPointF point) {
  if (const int result = WriteFloat(point.x)) return result;
  return WriteFloat(point.y);
}

int tCStream::ReadRect(tCRect* rect) {
  // This order is the stored layout and must match WriteRect: left 1, top 2, right 3, bottom 4 are
  // stored as 2, 1, 4, 3.
  for (int* field : {&rect->top, &rect->left, &rect->bottom, &rect->right})
    if (const int result = ReadInt32(field)) return result;
  return kResultSuccess;
}

int tCStream::WriteRect(tCRect rect) {
  for (int field : {rect.top, rect.left, rect.bottom, rect.right})
    if (const int result = WriteInt32(field)) return result;
  return kResultSuccess;
}

int tCStream::ReadRectF(tCRectF* rect) {
  for (float* field : {&rect->top, &rect->left, &rect->bottom, &rect->right})
    if (const int result = ReadFloat(field)) return result;
  return kResultSuccess;
}

int tCStream::WriteRectF(tCRectF rect) {
  for (float field : {rect.top, rect.left, rect.bottom, rect.right})
    if (const int result = WriteFloat(field)) return result;
  return kResultSuccess;
}

// Keeps the low 32 bits, so a position of 3 GiB comes out as -1073741824. The position is set even
// when the call fails.
int tCStream::GetPosition32(int* position) {
  int64_t full = 0;
  const int result = GetPosition64(&full);
  *position = static_cast<int>(static_cast<uint32_t>(full));
  return result;
}

void tCStream::SetNarrowText(int flag) { m_narrowText = flag ? 1 : 0; }

// A count of 0 succeeds even with a null buffer. Read takes an int, so larger counts go in pieces
// of at most 1 GiB.
int tCStream::ReadExact(void* buffer, int64_t count) {
  if (count < 0 || (count > 0 && !buffer)) return kResultBadParameter;
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const int piece = static_cast<int>(std::min<int64_t>(count, 1 << 30));
    // Read returns only a code, so the distance the position moved is the one measure of how much
    // arrived.
    const int64_t before = GetPosition();
    if (const int result = Read(bytes, piece)) return result;
    // The raw read succeeds with what it found; the record needs it all.
    if (before < 0 || GetPosition() - before != piece) return kResultReadWriteFailed;
    bytes += piece;
    count -= piece;
  }
  return kResultSuccess;
}

// The order matters: a stream without data gives 17 before IsEOF is asked, and out keeps its old
// text on either failure.
int tCStream::StartTextRead(int usable, tCString* out) {
  if (!usable) return kResultInvalidFile;
  if (IsEOF()) return kResultReadWriteFailed;
  out->Empty();
  return kResultSuccess;
}

// A failing code can come with wrote set to 1, when the text went out but its line end did not.
int tCStream::WriteNarrowLine(const tCString& text, int lineEnd, int* wrote) {
  *wrote = 0;
  const std::string narrow = text.ToNarrow();
  if (narrow.size() > INT_MAX) return kResultOutOfMemory;
  if (!narrow.empty()) {
    if (const int result = Write(narrow.data(), static_cast<int>(narrow.size()))) return result;
    *wrote = 1;
  }
  if (lineEnd) {
    if (const int result = Write("\r\n", 2)) return result;
    *wrote = 1;
  }
  return kResultSuccess;
}

// Units are counted in consumed as they are used, including marks, the ending zero and both halves
// of a line end. For A, B, CR, LF, C that is 4, so the next line starts 8 bytes on, at C.
int tCStream::ReadWideLine(tCString* out) {
  const int64_t start = GetPosition();
  tCStreamUnitReader<char16_t, 2048> source(this);
  tCUnitCollector text(out);
  int64_t consumed = 0;
  char16_t unit = 0;
  int result = kResultSuccess;
  while (result == kResultSuccess && source.Next(&unit)) {
    ++consumed;
    unit = SwappedUnit(unit, m_byteSwap);
    if (unit == kSwappedByteOrderMark || unit == kByteOrderMark) {
      m_byteSwap = unit == kSwappedByteOrderMark;
      continue;
    }
    if (unit == 0) break;
    if (unit == u'\r' || unit == u'\n') {
      // Only the opposite character completes a pair: CR LF is one line end, CR CR is two. Peek
      // leaves the unit in the reader, so it is counted by hand.
      const char16_t partner = unit == u'\r' ? u'\n' : u'\r';
      char16_t next = 0;
      if (source.Peek(&next) && SwappedUnit(next, m_byteSwap) == partner) ++consumed;
      result = text.Add(u'\n');
      break;
    }
    result = text.Add(unit);
  }
  // Text ended by a zero unit or by the end of the stream gets no LF, which tells it from a line
  // that had an end.
  if (result == kResultSuccess) result = text.Flush();
  if (consumed == 0) {
    // Only half a unit was left: step over it, so that reading line by line
    // until the end always ends.
    SeekToEnd();
    return result ? result : kResultReadWriteFailed;
  }
  // The reader read ahead: go back to just behind what the line used.
  const int seek = SetPosition(start + 2 * consumed);
  // An error from collecting the text wins over one from the seek.
  return result ? result : seek;
}
