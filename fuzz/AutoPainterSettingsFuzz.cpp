// Reads arbitrary bytes as an automatic painter's settings record. Every
// chunk handed over lies inside the record, the handler sees its chunk's
// start, and the stream is left at the record's end whatever the record
// holds.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "tools/autopaint/AutoPainterBase.h"

namespace {

class CheckingPainter : public CAutoPainterBase {
 public:
  int HandleSettingsChunk(tCStream* stream, int32_t tag, int64_t size) override {
    const int64_t at = stream->GetPosition();
    FUZZ_CHECK(size >= 0 && at >= recordStart && at + size <= recordEnd);
    // Reads into the chunk, as a handler does; the frame takes it from there.
    int32_t value = 0;
    if (size >= 4) stream->ReadInt32(&value);
    return tag == 0x7FFFFFFF ? 16 : 0;
  }
  int64_t recordStart = 0;
  int64_t recordEnd = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  const int64_t length = stream.GetLength();
  CheckingPainter painter;
  // The record is the whole input, or falls one byte short of it.
  const int64_t recordLength = input.Option(0) && length > 0 ? length - 1 : length;
  painter.recordStart = 0;
  painter.recordEnd = recordLength;
  painter.ReadSettings(&stream, recordLength);
  FUZZ_CHECK(stream.GetPosition() == recordLength);
  // A record longer than the stream is refused before anything is read.
  stream.SeekToStart();
  FUZZ_CHECK(painter.ReadSettings(&stream, length + 1) == 16);
  FUZZ_CHECK(stream.GetPosition() == 0);
  return 0;
}
