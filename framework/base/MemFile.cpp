/*
 * Keeps a byte stream in a memory block by tracking two numbers, the data size and the position,
 * while the block itself may be larger. Reads and writes go through DataSize, which lowers the
 * stored size when the block has become smaller. Writing or positioning past the end goes through
 * Extend, which calls GrowBlock when the block runs full. The text methods build on Read's and
 * Write's rules and choose between bytes and 16-bit units by m_narrowText.
 */
#include "framework/base/MemFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "framework/base/WideString.h"
#include "platform/Memory.h"

namespace {

constexpr int kInitialBlockSize = 2048;
// Room added whenever the block runs full.
constexpr int64_t kSpareRoom = 2048;

}  // namespace

// A block that cannot get its first bytes is deleted at once, so the other methods need to test
// only m_block to detect a failed construction.
tCMemFile::tCMemFile() : tCStream(kStreamMemoryOwned), m_ownsBlock(1) {
  m_block = new (std::nothrow) CMemBlock;
  if (m_block && !m_block->Resize(kInitialBlockSize, 0)) {
    delete m_block;
    m_block = nullptr;
  }
}

// m_ownsBlock keeps its default of 0 here, so the destructor leaves the block to its owner. A null
// block gives a stream with no data.
tCMemFile::tCMemFile(CMemBlock* block)
    : tCStream(kStreamMemoryBorrowed), m_dataSize(block ? block->GetSize() : 0), m_block(block) {}

tCMemFile::~tCMemFile() {
  if (m_ownsBlock) delete m_block;
}

// The clamped size is stored, not just returned: with 500 data bytes and a block cut to 300,
// m_dataSize becomes 300 and stays so if the block grows again.
int64_t tCMemFile::DataSize() {
  m_dataSize = m_block ? std::min<int64_t>(m_dataSize, m_block->GetSize()) : 0;
  return m_dataSize;
}

int tCMemFile::HasBuffer() const { return m_block && m_block->GetBuffer(); }

const unsigned char* tCMemFile::GetData() const { return m_block ? m_block->GetBuffer() : nullptr; }

int tCMemFile::Read(void* buffer, int count) {
  if (!HasBuffer()) return kResultInvalidFile;
  if (count < 0 || (count > 0 && !buffer)) return kResultBadParameter;
  if (count == 0) return kResultSuccess;
  // IsEOF also clamps m_dataSize, so the subtraction below uses the current size and gives at
  // least 1.
  if (IsEOF()) return kResultReadWriteFailed;
  // A short read succeeds with what is there; the rest of the buffer keeps
  // its old content.
  const int64_t available = std::min<int64_t>(count, m_dataSize - m_position);
  std::memcpy(buffer, m_block->GetBuffer() + m_position, static_cast<size_t>(available));
  m_position += available;
  return kResultSuccess;
}

int tCMemFile::Write(const void* buffer, int count) {
  if (!m_block) return kResultInvalidFile;
  if (count < 0 || (count > 0 && !buffer)) return kResultBadParameter;
  if (count == 0) return kResultSuccess;
  const int64_t end = m_position + count;
  if (end > DataSize()) {
    // Extend takes an int, so a larger gap is refused before the cast could cut it. The gap is
    // counted from the data size, not the position: after a borrowed block shrank to 90 bytes, 20
    // bytes written at position 100 extend the data by 30.
    if (end - m_dataSize > INT_MAX) return kResultOutOfMemory;
    if (const int result = Extend(static_cast<int>(end - m_dataSize))) return result;
  }
  // The buffer is asked for only after Extend, because growing may have replaced it.
  std::memcpy(m_block->GetBuffer() + m_position, buffer, static_cast<size_t>(count));
  m_position = end;
  return kResultSuccess;
}

int tCMemFile::Extend(int count) {
  if (!m_block || count < 0) return kResultBadParameter;
  const int64_t size = DataSize() + count;
  // Growing already at equality keeps the block larger than its data: in a block of 2048 with 2000
  // data bytes, adding 47 fits, while adding 48 resizes to 4096. The new size is stored only once
  // growing has succeeded.
  if (size >= m_block->GetSize()) {
    if (const int result = GrowBlock(size)) return result;
  }
  m_dataSize = size;
  return kResultSuccess;
}

int tCMemFile::Reserve(int64_t capacity) {
  if (!m_block) return kResultInvalidFile;
  if (capacity < 0) return kResultBadParameter;
  // Clamped first, so that growing a block someone shrank never brings back
  // bytes behind its data as data.
  DataSize();
  // A block of exactly this capacity is grown too, since Extend would otherwise resize it as soon
  // as the data reached that size.
  if (capacity < m_block->GetSize()) return kResultSuccess;
  if (const int result = GrowBlock(capacity)) return result;
  // The room is reserved to be written into.
  platform::AdviseLargePages(m_block->GetBuffer(), static_cast<size_t>(m_block->GetSize()));
  return kResultSuccess;
}

int tCMemFile::GrowBlock(int64_t size) {
  // Tested before the addition, which could otherwise overflow.
  if (size > PTRDIFF_MAX - kSpareRoom) return kResultOutOfMemory;
  const int64_t grown = size + kSpareRoom;
  if (!m_block->Resize(grown, 0)) return kResultOutOfMemory;
  m_block->GetBuffer()[grown - 1] = 0;
  return kResultSuccess;
}

int tCMemFile::ReadNarrowString(tCString* out) {
  if (const int result = StartTextRead(HasBuffer(), out)) return result;
  const char* start = reinterpret_cast<const char*>(m_block->GetBuffer()) + m_position;
  const int64_t available = m_dataSize - m_position;
  const void* zero = std::memchr(start, 0, static_cast<size_t>(available));
  // The zero counts as taken, so the next read starts behind it: "ab" and its zero move the
  // position by 3. Without a zero the rest of the data is taken.
  const int64_t taken = zero ? static_cast<const char*>(zero) - start + 1 : available;
  m_position += taken;
  if (taken > INT_MAX) return kResultOutOfMemory;
  if (const int result = out->AssignNarrowBytes(start, static_cast<int>(taken))) return result;
  // A line that was written with its end comes back with a single LF.
  const std::u16string_view text = out->View();
  if (text.ends_with(u"\r\n") || text.ends_with(u"\n\r")) {
    return out->ReplaceRange(out->GetLength() - 2, 2, u"\n");
  }
  return kResultSuccess;
}

int tCMemFile::ReadString(tCString* out) {
  if (m_narrowText) return ReadNarrowString(out);
  if (const int result = StartTextRead(HasBuffer(), out)) return result;
  const unsigned char* bytes = m_block->GetBuffer() + m_position;
  // An odd last byte makes no unit: 7 bytes left give 3 units.
  const int64_t units = (m_dataSize - m_position) / 2;
  int64_t length = 0;
  // A unit ends the string only when both its bytes are zero, so one with a single zero byte, such
  // as a Latin letter, does not.
  while (length < units && (bytes[2 * length] | bytes[2 * length + 1]))
    ++length;
  if (length > INT_MAX) return kResultOutOfMemory;
  // The units may lie at any byte offset, so they are copied, not cast.
  std::u16string text(static_cast<size_t>(length), u'\0');
  std::memcpy(text.data(), bytes, static_cast<size_t>(2 * length));
  if (const int result = out->Assign(text.data(), static_cast<int>(length))) return result;
  if (length == units) {
    // No terminator before the end: what was there comes back with a failure,
    // and the stream is at its end, so that a loop until the end stops.
    m_position = m_dataSize;
    return kResultReadWriteFailed;
  }
  m_position += 2 * (length + 1);
  return kResultSuccess;
}

int tCMemFile::ReadLine(tCString* out) {
  if (m_narrowText) return ReadNarrowString(out);
  if (const int result = StartTextRead(HasBuffer(), out)) return result;
  return ReadWideLine(out);
}

int tCMemFile::WriteString(const tCString& text, int lineEnd) {
  if (m_narrowText) return WriteNarrowString(text, lineEnd);
  if (!m_block) return kResultInvalidFile;
  // A failed text write is reported only at the end; the line end and the zero unit are still
  // attempted, and a failure there is returned first.
  const int textResult =
      text.IsEmpty() ? kResultSuccess : Write(text.GetText(), 2 * text.GetLength());
  if (lineEnd) {
    if (const int result = Write(u"\r\n", 4)) return result;
  }
  // Memory strings end in a zero unit, so that ReadString finds their end.
  if (!text.IsEmpty() || lineEnd) {
    if (const int result = WriteUInt16(0)) return result;
  }
  return textResult;
}

int tCMemFile::WriteNarrowString(const tCString& text, int lineEnd) {
  if (!m_block) return kResultInvalidFile;
  int wrote = 0;
  if (const int result = WriteNarrowLine(text, lineEnd, &wrote)) return result;
  return wrote ? WriteUInt8(0) : kResultSuccess;
}

int tCMemFile::SeekToStart() {
  if (!m_block) return kResultInvalidFile;
  m_position = 0;
  return kResultSuccess;
}

int tCMemFile::SeekToEnd() {
  m_position = DataSize();
  return kResultSuccess;
}

int64_t tCMemFile::GetPosition() { return m_position; }

int tCMemFile::GetPosition64(int64_t* position) {
  if (!m_block) return kResultInvalidFile;
  *position = m_position;
  return kResultSuccess;
}

int tCMemFile::SetPosition(int64_t position) {
  if (position < 0 || !m_block) return kResultBadParameter;
  // A position equal to the data size needs no growing. When Extend fails, the old position stays.
  if (position > DataSize()) {
    if (position - m_dataSize > INT_MAX) return kResultOutOfMemory;
    if (const int result = Extend(static_cast<int>(position - m_dataSize))) return result;
  }
  m_position = position;
  return kResultSuccess;
}

int tCMemFile::IsEOF() {
  if (!m_block) return 1;
  return m_position >= DataSize() ? 1 : 0;
}

int64_t tCMemFile::GetLength() { return DataSize(); }

int64_t tCMemFile::GetDataSize() { return DataSize(); }

int tCMemFile::CopyTo(tCMemFile* destination, int fromPosition, int count) {
  if (!destination || destination == this || count < -1) return kResultBadParameter;
  if (!HasBuffer()) return kResultInvalidFile;
  destination->Reset();
  // The position may lie behind the data of a shrunken block; the clamp keeps the available count
  // from going negative.
  const int64_t from = fromPosition ? std::min(m_position, DataSize()) : 0;
  // Never more than the data holds.
  const int64_t available = DataSize() - from;
  // With 100 data bytes and a start at 40, a count of 80 or of -1 gives 60.
  const int64_t size = count == -1 ? available : std::min<int64_t>(count, available);
  if (const int result = destination->Write(m_block->GetBuffer() + from, static_cast<int>(size)))
    return result;
  return destination->SetPosition(m_position);
}

// The count comes from how far the position moved, so a failed Read, which leaves it in place,
// reports 0.
int tCMemFile::ReadCounted(void* buffer, int count, int* countRead) {
  const int64_t before = m_position;
  Read(buffer, count);
  *countRead = static_cast<int>(m_position - before);
  return kResultSuccess;
}

void tCMemFile::Reset() {
  if (!m_block) return;
  m_block->Resize(kInitialBlockSize, 0);
  m_dataSize = 0;
  m_position = 0;
}
