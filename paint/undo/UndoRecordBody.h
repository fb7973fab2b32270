#pragma once
#include <cstdint>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"

struct SLayerXFormState;

// The body of the record being replayed, read from the level file. Every
// read stops at the body's end, so a record cut short by a failed write
// never lends the replay bytes of the record after it.
class CUndoRecordBody {
 public:
  CUndoRecordBody(tCStream* stream, int64_t end) : m_stream(stream), m_end(end) {}

  tCStream* GetStream() const { return m_stream; }
  int64_t Left() const {
    const int64_t at = m_stream ? m_stream->GetPosition() : -1;
    return at < 0 || at > m_end ? 0 : m_end - at;
  }
  template <class T>
  bool Read(T* value) {
    return Left() >= static_cast<int64_t>(sizeof(T)) &&
           m_stream->ReadExactValue(value) == kResultSuccess;
  }
  bool ReadBytes(void* out, int64_t bytes) {
    return bytes >= 0 && bytes <= Left() && m_stream->ReadExact(out, bytes) == kResultSuccess;
  }
  bool Skip(int64_t bytes) {
    return bytes >= 0 && bytes <= Left() &&
           m_stream->SetPosition(m_stream->GetPosition() + bytes) == kResultSuccess;
  }
  // The transform block of kinds 8, 14 and 15: the first eight words of the
  // live transform, the rasterise flag eighth.
  bool ReadTransform(SLayerXFormState* transform);

 private:
  tCStream* m_stream;
  int64_t m_end;
};
