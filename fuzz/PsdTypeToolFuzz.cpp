// Reads arbitrary bytes as the data of a PSD type-tool block, 'TySh' or
// 'tySh' by option 0. A text read has a finite place, a turn within one
// turn and sizes within the rich text's bounds, and writes back as a
// block that reads again.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "document/PsdTypeTool.h"
#include "framework/base/Result.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  const int64_t length = stream.GetLength();
  const uint32_t key = input.Option(0) ? kPsdOldTypeToolKey : kPsdTypeToolKey;
  tCPsdIO::CLayerRecord record;
  const int result = PsdReadTypeTool(&stream, &record, key);
  FUZZ_CHECK(stream.GetPosition() <= length);
  if (result != 0 || !record.textData) return 0;
  const PsdTextData& text = *record.textData;
  FUZZ_CHECK(std::isfinite(text.x) && std::isfinite(text.y));
  FUZZ_CHECK(text.rotation >= 0.0f && text.rotation < 1.0f);
  for (int i = 0; i < text.text.styles.GetCount(); ++i)
    FUZZ_CHECK(text.text.styles[i].size >= CRichText::kMinFontSize &&
               text.text.styles[i].size <= CRichText::kMaxFontSize);
  if (text.text.text.GetLength() == 0) return 0;
  tCMemFile block;
  const int written = PsdWriteTypeTool(&block, record);
  FUZZ_CHECK(written == 0 || written == kResultBadParameter);
  if (written != 0) return 0;
  block.SetPosition(12);
  tCPsdIO::CLayerRecord again;
  FUZZ_CHECK(PsdReadTypeTool(&block, &again, kPsdOldTypeToolKey) == 0);
  FUZZ_CHECK(again.textData && again.textData->text.text.GetLength() == text.text.text.GetLength());
  return 0;
}
