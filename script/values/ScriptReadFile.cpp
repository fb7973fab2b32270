#include "script/values/ScriptReadFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "framework/base/Result.h"
#include "framework/base/StreamUnitReader.h"

namespace {

// Many lines of a recording at a time.
constexpr int kBlockBytes = 64 * 1024;
// The file's line reader looks at the first unit of each of its read-ahead
// blocks, this many units long, for a byte-order mark or a line feed.
constexpr int64_t kLineReaderBlockUnits = 2048;
// Room for this many more units of a line is made at a time.
constexpr int64_t kRunUnits = 256;

// The units of little-endian text before the first carriage return or
// zero, four at a time while four are left; the caller looks at the rest
// one at a time. In a group of four, a lane of 0 marks itself and may mark
// the lanes above it, never one below: the lowest mark is the first.
int64_t UnswappedTextUnits(const unsigned char* bytes, int64_t count) {
  constexpr uint64_t kOnes = 0x0001000100010001u, kHighs = 0x8000800080008000u;
  constexpr uint64_t kReturns = 0x000D000D000D000Du;
  if constexpr (std::endian::native != std::endian::little) return 0;
  int64_t at = 0;
  for (; at + 4 <= count; at += 4) {
    uint64_t four;
    std::memcpy(&four, bytes + 2 * at, sizeof four);
    const uint64_t returns = four ^ kReturns;
    const uint64_t ends = ((four - kOnes) & ~four) | ((returns - kOnes) & ~returns);
    if (const uint64_t marks = ends & kHighs) return at + std::countr_zero(marks) / 16;
  }
  return at;
}

}  // namespace

CScriptReadFile::CScriptReadFile() = default;

CScriptReadFile::~CScriptReadFile() = default;

int CScriptReadFile::Close() {
  m_started = false;
  m_blockBytes = 0;
  return tCFile::Close();
}

void CScriptReadFile::TakeStart() {
  if (m_started || !IsOpen()) return;
  m_position = tCFile::GetPosition();
  m_length = tCFile::GetLength();
  m_blockBytes = 0;
  m_started = true;
}

bool CScriptReadFile::FillAt(int64_t position) {
  if (!m_block) m_block.reset(new (std::nothrow) unsigned char[kBlockBytes]);
  m_blockStart = position;
  m_blockBytes = 0;
  if (!m_block || position >= m_length) return false;
  if (tCFile::SetPosition(position) != kResultSuccess) return false;
  const int wanted = static_cast<int>(std::min<int64_t>(kBlockBytes, m_length - position));
  if (tCFile::Read(m_block.get(), wanted) != kResultSuccess) return false;
  m_blockBytes = static_cast<int>(std::clamp<int64_t>(tCFile::GetPosition() - position, 0, wanted));
  return m_blockBytes > 0;
}

// As a disk read: nothing at all fails, a short read at the end succeeds.
int CScriptReadFile::Read(void* buffer, int count) {
  if (!IsOpen()) return kResultInvalidFile;
  if (count < 0 || (count > 0 && !buffer)) return kResultBadParameter;
  if (count == 0) return kResultSuccess;
  TakeStart();
  auto* out = static_cast<unsigned char*>(buffer);
  int got = 0;
  while (got < count) {
    const int64_t offset = m_position - m_blockStart;
    if (offset < 0 || offset >= m_blockBytes) {
      if (!FillAt(m_position)) break;
      continue;
    }
    const int n = static_cast<int>(std::min<int64_t>(count - got, m_blockBytes - offset));
    std::memcpy(out + got, m_block.get() + offset, static_cast<size_t>(n));
    got += n;
    m_position += n;
  }
  return got > 0 ? kResultSuccess : kResultReadWriteFailed;
}

int CScriptReadFile::SeekToStart() { return SetPosition(0); }

int CScriptReadFile::SeekToEnd() {
  if (!IsOpen()) return kResultInvalidFile;
  TakeStart();
  m_position = m_length;
  return kResultSuccess;
}

int64_t CScriptReadFile::GetPosition() {
  if (!IsOpen()) return -1;
  TakeStart();
  return m_position;
}

int CScriptReadFile::GetPosition64(int64_t* position) {
  if (!IsOpen()) return kResultInvalidFile;
  *position = GetPosition();
  return kResultSuccess;
}

int CScriptReadFile::SetPosition(int64_t position) {
  if (!IsOpen()) return kResultInvalidFile;
  if (position < 0) return kResultReadWriteFailed;
  TakeStart();
  m_position = position;
  return kResultSuccess;
}

int CScriptReadFile::IsEOF() {
  if (!IsOpen()) return 1;
  TakeStart();
  return m_position >= m_length ? 1 : 0;
}

int64_t CScriptReadFile::GetLength() {
  if (!IsOpen()) return 0;
  TakeStart();
  return m_length;
}

int CScriptReadFile::ReadLineInPlace(tCString* out, int maxLength) {
  if (const int started = StartTextRead(IsOpen(), out)) return started;
  TakeStart();
  const int64_t start = m_position;
  int64_t consumed = 0;
  int64_t kept = 0;
  bool stopped = false;
  int result = kResultSuccess;
  while (result == kResultSuccess && !stopped) {
    // A trailing half unit is left alone.
    const int64_t at = start + 2 * consumed;
    int64_t offset = at - m_blockStart;
    if (at + 2 > m_length) break;
    if (offset < 0 || offset + 2 > m_blockBytes) {
      if (!FillAt(at)) break;
      offset = 0;
    }
    // The next units of this block, taken in one run. The room for them
    // is kept from line to line, so that it is not cleared again each time.
    const int64_t run =
        std::min<int64_t>(std::min(m_blockBytes - offset, m_length - at) / 2, kRunUnits);
    const unsigned char* bytes = m_block.get() + offset;
    try {
      if (m_lineUnits.size() < static_cast<size_t>(kept + run))
        m_lineUnits.resize(static_cast<size_t>(kept + run));
    } catch (const std::bad_alloc&) {
      result = kResultOutOfMemory;
      break;
    }
    char16_t* const units = m_lineUnits.data();
    const auto unitAt = [&](int64_t i) {
      return SwappedUnit(static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)), m_byteSwap);
    };
    for (int64_t i = 0; i < run && !stopped && result == kResultSuccess;) {
      if (consumed % kLineReaderBlockUnits == 0) {
        // The first unit of one of the line reader's blocks, which may be
        // passed over.
        const char16_t unit = unitAt(i++);
        ++consumed;
        const LineUnitKind kind = ClassifyLineUnit(unit, true, &m_byteSwap);
        if (kind == LineUnitKind::kSkipped) continue;
        if (kind == LineUnitKind::kLineEnd) {
          stopped = true;
        } else if (kept == maxLength) {
          --consumed;
          result = kResultReadWriteFailed;
        } else {
          units[kept++] = unit;
        }
        continue;
      }
      // Up to the next of those blocks every unit is text until a carriage
      // return or zero ends the line.
      const int64_t span = std::min(run - i, kLineReaderBlockUnits - consumed % kLineReaderBlockUnits);
      int64_t text = m_byteSwap ? 0 : UnswappedTextUnits(bytes + 2 * i, span);
      while (text < span) {
        const char16_t unit = unitAt(i + text);
        if (unit == u'\r' || unit == 0) break;
        ++text;
      }
      const int64_t taken = std::min<int64_t>(text, maxLength - kept);
      if (m_byteSwap) {
        for (int64_t k = 0; k < taken; ++k) units[kept + k] = unitAt(i + k);
      } else {
        std::memcpy(units + kept, bytes + 2 * i, static_cast<size_t>(2 * taken));
      }
      kept += taken;
      consumed += taken;
      i += taken;
      if (taken < text) {
        result = kResultReadWriteFailed;
      } else if (text < span) {
        ++consumed;
        stopped = true;
      }
    }
  }
  if (result == kResultSuccess && kept > 0)
    result = out->Append(m_lineUnits.data(), static_cast<int>(kept));
  m_position = stopped || result ? start + 2 * consumed : m_length;
  return result;
}
