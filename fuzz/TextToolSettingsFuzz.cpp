// Reads arbitrary bytes as the text tool's settings block, as presets and
// scripts hand it over. The stream is left at the block's end, and the
// style the tool keeps lies within its ranges whatever the block holds.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "tools/TextTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  const int64_t length = stream.GetLength();
  CTextTool tool;
  const int64_t blockLength = input.Option(0) && length > 0 ? length - 1 : length;
  tool.ReadSettings(&stream, static_cast<int>(blockLength));
  FUZZ_CHECK(stream.GetPosition() == blockLength);
  const STextToolStyle& style = tool.GetStyle();
  FUZZ_CHECK(std::isfinite(style.size) && style.size >= CTextTool::kMinFontSize &&
             style.size <= CTextTool::kMaxFontSize);
  FUZZ_CHECK(style.alignment >= 0 && style.alignment <= CTextTool::kLastAlignment);
  FUZZ_CHECK(style.font.face.GetLength() <= 4096);
  // A block longer than the stream is refused before anything is read.
  stream.SeekToStart();
  FUZZ_CHECK(tool.ReadSettings(&stream, static_cast<int>(length + 1)) != 0);
  FUZZ_CHECK(stream.GetPosition() == 0);
  return 0;
}
