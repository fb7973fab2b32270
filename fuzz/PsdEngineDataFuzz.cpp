// Reads arbitrary bytes as the engine data of a PSD text layer. The parser
// stays within the length it is given, and the rich text it fills is
// whole: style and paragraph starts within the text, every style's font in
// the font table (or the default face of an empty one).
#include <cstddef>
#include <cstdint>

#include "document/PsdEngineData.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  const int64_t length = stream.GetLength();
  // Option 0: only the first half is the engine data.
  const int64_t given = input.Option(0) ? length / 2 : 0;
  CRichText text;
  PsdEngineDataParser parser;
  parser.Parse(&stream, &text, given);
  FUZZ_CHECK(stream.GetPosition() <= (given > 0 ? given : length));
  FUZZ_CHECK(stream.GetLength() == length);
  const int characters = text.text.GetLength();
  for (int i = 0; i < text.styles.GetCount(); ++i) {
    FUZZ_CHECK(text.styles[i].start >= 0 && text.styles[i].start <= characters);
    // An empty font table stands for the default face.
    FUZZ_CHECK(text.fonts.GetCount() == 0 ||
               (text.styles[i].font >= 0 && text.styles[i].font < text.fonts.GetCount()));
    FUZZ_CHECK(text.styles[i].size >= CRichText::kMinFontSize &&
               text.styles[i].size <= CRichText::kMaxFontSize);
  }
  for (int i = 0; i < text.runs.GetCount(); ++i)
    FUZZ_CHECK(text.runs[i].start >= 0 && text.runs[i].start <= characters);
  return 0;
}
