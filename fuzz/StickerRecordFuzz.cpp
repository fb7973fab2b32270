// Reads arbitrary bytes as a sticker's image record, as a sheet's reader
// hands it one. Whatever the bytes, the read ends with a result, leaves the
// stream within its data, keeps the centre on the sheet and the planes in
// their depths and bounds; a record that reads cleanly writes again.
#include <cstddef>
#include <cstdint>

#include "content/stickers/Sticker.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/Image.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int codecs = BuildCodecTables();
  (void)codecs;
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  CSticker sticker;
  // The size the enclosing sheet gives: the whole input, or one byte less.
  const int64_t recordSize = stream.GetLength() - (input.Option(0) ? 1 : 0);
  const int result = sticker.ReadRecord(&stream, recordSize, nullptr);
  FUZZ_CHECK(stream.GetPosition() >= 0 && stream.GetPosition() <= stream.GetLength());
  const tCPointF centre = sticker.GetRelativeCentre();
  FUZZ_CHECK((centre.x == -1.0f && centre.y == -1.0f) ||
             (centre.x >= 0.0f && centre.x <= 1.0f && centre.y >= 0.0f && centre.y <= 1.0f));
  for (int i = 0; i < CSticker::kPlaneCount; ++i) {
    const CImageBase* plane = sticker.GetPlane(i);
    if (!plane) continue;
    FUZZ_CHECK(plane->GetBitsPerElement() == (i % 4 == 0 ? 32 : 8));
    FUZZ_CHECK(plane->GetWidth() <= CSticker::kMaxPlaneSide &&
               plane->GetHeight() <= CSticker::kMaxPlaneSide);
  }
  if (result == 0) {
    tCMemFile copy;
    FUZZ_CHECK(sticker.WriteRecord(&copy) == 0);
  }
  return 0;
}
