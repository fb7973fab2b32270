// Loads a font from arbitrary bytes as a resource file, by the first
// record's id; option bit 0 reads the file's directory first, as the program
// does for its own files. A load answers, never crashes, and a font that
// loaded has a face that takes a size.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/base/ResourceDirectory.h"
#include "framework/text/Font.h"
#include "framework/text/FontLibrary.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int library = InitFontLibrary();
  FUZZ_CHECK(library == 0);
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  tCResourceDirectory directory;
  const bool withDirectory = input.Option(0) && directory.Read(&stream) == 0;
  stream.SeekToStart();
  int32_t id = 0;
  if (size >= 17) std::memcpy(&id, data + 13, 4);
  tCFont font;
  if (font.LoadFromResourceId(id, &stream, withDirectory ? &directory : nullptr) == 0) {
    FUZZ_CHECK(font.GetFace() != nullptr);
    font.SetPixelSize(12, 1.0f);
  } else {
    FUZZ_CHECK(font.GetFace() == nullptr);
  }
  return 0;
}
