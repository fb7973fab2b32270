// The frame of a painter's settings record: tagged chunks, each handed to
// the painter, the stream always left at the record's end.
#include "framework/base/ChunkHeader.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "tools/autopaint/AutoPainterBase.h"

int CAutoPainterBase::ReadSettings(tCStream* stream, int64_t length) {
  if (!stream) return kResultBadParameter;
  const int64_t start = stream->GetPosition();
  if (start < 0 || length < 0 || stream->GetLength() - start < length)
    return kResultReadWriteFailed;
  const auto leaveWith = [&](int result) {
    const int sought = stream->SetPosition(start + length);
    return sought != kResultSuccess ? sought : result;
  };
  int64_t consumed = 0;
  while (consumed < length) {
    // A header or a payload that reaches past the record is damage: the
    // next record would be read as this one's payload.
    if (length - consumed < kChunkHeaderSize) return leaveWith(kResultReadWriteFailed);
    tCChunkHeader header;
    if (const int read = header.Read(stream)) return leaveWith(read);
    const int64_t left = length - consumed - kChunkHeaderSize;
    if (header.size < 0 || header.size > left) return leaveWith(kResultReadWriteFailed);
    const int handled = ReadSettingsChunk(stream, header.tag, header.size);
    if (handled != kResultSuccess) return leaveWith(handled);
    consumed += kChunkHeaderSize + header.size;
    if (const int sought = stream->SetPosition(start + consumed)) return sought;
  }
  return leaveWith(kResultSuccess);
}
