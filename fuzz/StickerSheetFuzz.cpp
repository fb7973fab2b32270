// Reads arbitrary bytes as a sticker sheet file: its header alone (first
// byte's bit 0 set) or whole, as the library lists and loads sheets; or,
// with bit 1 set, as the payload of a painting's sticker sheets record,
// read into a scratch library that must stay within its bounds. The
// read ends with a result, leaves the stream within its data and a sheet
// whose grid, sizes and list lie in their bounds; a sheet that reads
// cleanly writes and reads again, and renders each of its stickers.
#include <cstddef>
#include <cstdint>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerInstance.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetHeader.h"
#include "framework/base/FileTypeList.h"
#include "fuzz/FuzzInput.h"

namespace {

void CheckSheet(const CStickerSheet& sheet) {
  const tCPoint grid = sheet.GetGridSize();
  FUZZ_CHECK((grid.x == -1 && grid.y == -1) ||
             (grid.x >= 1 && grid.x <= CStickerSheet::kMaxGrid && grid.y >= 1 &&
              grid.y <= CStickerSheet::kMaxGrid));
  FUZZ_CHECK(sheet.GetStickerCount() <= CStickerSheet::kMaxStickerIndex + 1);
  const tCPoint size = sheet.GetImageSize();
  FUZZ_CHECK(size.x >= 0 && size.x <= CStickerSheet::kMaxImageSide && size.y >= 0 &&
             size.y <= CStickerSheet::kMaxImageSide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int codecs = BuildCodecTables();
  (void)codecs;
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  if (input.Option(1)) {
    CStickerManager scratch;
    const int64_t start = stream.GetPosition();
    scratch.ReadPaintingRecord(&stream, stream.GetLength() - start);
    FUZZ_CHECK(stream.GetPosition() >= start && stream.GetPosition() <= stream.GetLength());
    FUZZ_CHECK(scratch.GetPaintingSheetCount() <= CStickerManager::kMaxPaintingSheets);
    for (int i = 0; i < scratch.GetPaintingSheetCount(); ++i) CheckSheet(*scratch.GetPaintingSheet(i));
    return 0;
  }
  if (input.Option(0)) {
    StickerSheetHeader header;
    ReadStickerSheetHeader(&stream, &header);
    FUZZ_CHECK(stream.GetPosition() >= 0 && stream.GetPosition() <= stream.GetLength());
    return 0;
  }
  CStickerSheet sheet;
  const int result = sheet.Read(&stream);
  FUZZ_CHECK(stream.GetPosition() >= 0 && stream.GetPosition() <= stream.GetLength());
  CheckSheet(sheet);
  if (result != 0) return 0;
  for (int i = 0; i < sheet.GetStickerCount() && i < 4; ++i) {
    StickerInstance placed;
    SStickerParams record;
    record.stickerIndex = i;
    placed.SetParams(record, 0, 0);
    placed.RenderFrom(&sheet, 1);
  }
  tCMemFile copy;
  FUZZ_CHECK(sheet.Write(&copy, 1) == 0);
  copy.SetPosition(0);
  CStickerSheet again;
  FUZZ_CHECK(again.Read(&copy) == 0);
  return 0;
}
