#include "framework/base/ChunkWalker.h"

#include <climits>
#include <string>
#include <string_view>

#include "framework/base/Result.h"
#include "framework/base/WideString.h"

namespace {

// The chunk-string writers end the text with CR LF and, in memory, a zero;
// a record built in memory may have been saved to disk, so the zero is
// dropped whatever the stream.
template <class Text>
void DropLineEnd(Text* text) {
  using Char = typename Text::value_type;
  if (!text->empty() && text->back() == Char(0)) text->pop_back();
  const Char lineEnd[] = {Char('\r'), Char('\n')};
  if (std::basic_string_view<Char>(*text).ends_with(std::basic_string_view<Char>(lineEnd, 2)))
    text->resize(text->size() - 2);
}

}  // namespace

tCChunkWalker::tCChunkWalker(tCStream* stream)
    : tCChunkWalker(stream, stream ? stream->GetPosition() : -1,
                    stream ? stream->GetLength() : -1) {}

tCChunkWalker::tCChunkWalker(tCStream* stream, int64_t begin, int64_t end)
    : m_stream(stream), m_next(begin), m_end(end) {
  if (!stream || begin < 0 || end < begin || end > stream->GetLength())
    m_error = kResultBadParameter;
}

int tCChunkWalker::Fail(int result) {
  if (result && !m_error) m_error = result;
  return result;
}

int tCChunkWalker::Next() {
  m_inChunk = 0;
  if (m_error || m_next == m_end) return 0;
  if (m_end - m_next < kChunkHeaderSize) {
    Fail(kResultReadWriteFailed);
    return 0;
  }
  // Wherever the reader left the stream, the walk goes on from its own mark
  // (a disk stream keeps its read-ahead when no seek is needed).
  if (m_stream->GetPosition() != m_next && Fail(m_stream->SetPosition(m_next))) return 0;
  if (Fail(m_header.Read(m_stream))) return 0;
  m_payloadStart = m_next + kChunkHeaderSize;
  if (m_header.size < 0 || m_header.size > m_end - m_payloadStart) {
    Fail(m_header.size < 0 ? kResultDamaged : kResultReadWriteFailed);
    return 0;
  }
  // At least the header's 12 bytes forward, never back.
  m_next = m_payloadStart + m_header.size;
  m_inChunk = 1;
  return 1;
}

int64_t tCChunkWalker::Remaining() {
  if (!m_inChunk) return 0;
  const int64_t position = m_stream->GetPosition();
  if (position < m_payloadStart || position > PayloadEnd()) return 0;
  return PayloadEnd() - position;
}

int tCChunkWalker::Skip() {
  if (!m_inChunk) return m_error;
  return Fail(m_stream->SetPosition(PayloadEnd()));
}

tCChunkWalker tCChunkWalker::Inner() const {
  tCChunkWalker inner(m_stream, m_payloadStart, PayloadEnd());
  if (!m_inChunk) inner.m_error = kResultBadParameter;
  return inner;
}

int tCChunkWalker::CheckRoom(int64_t count) {
  if (m_error) return m_error;
  if (!m_inChunk || count < 0) return kResultBadParameter;
  const int64_t position = m_stream->GetPosition();
  if (position < m_payloadStart || count > PayloadEnd() - position)
    return Fail(kResultReadWriteFailed);
  return kResultSuccess;
}

int tCChunkWalker::ReadPoint(tCPoint* point) {
  if (const int result = ReadValue(&point->x)) return result;
  return ReadValue(&point->y);
}

int tCChunkWalker::ReadPointF(tCPointF* point) {
  if (const int result = ReadValue(&point->x)) return result;
  return ReadValue(&point->y);
}

int tCChunkWalker::ReadBytes(void* buffer, int64_t count) {
  if (const int result = CheckRoom(count)) return result;
  return Fail(m_stream->ReadExact(buffer, count));
}

int tCChunkWalker::ReadString(tCString* out) {
  const int64_t count = Remaining();
  if (const int result = CheckRoom(count)) return result;
  if (m_stream->GetNarrowText()) {
    if (count > INT_MAX) return Fail(kResultOutOfMemory);
    std::string text(static_cast<size_t>(count), '\0');
    if (const int result = ReadBytes(text.data(), count)) return result;
    DropLineEnd(&text);
    return Fail(out->AssignNarrowBytes(text.data(), static_cast<int>(text.size())));
  }
  // Whole UTF-16 units only: an odd size is a damaged record.
  if (count % 2) return Fail(kResultDamaged);
  if (count / 2 > INT_MAX) return Fail(kResultOutOfMemory);
  std::u16string text(static_cast<size_t>(count / 2), u'\0');
  if (const int result = ReadBytes(text.data(), count)) return result;
  DropLineEnd(&text);
  return Fail(out->Assign(text.data(), static_cast<int>(text.size())));
}
