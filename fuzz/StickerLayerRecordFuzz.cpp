// Reads arbitrary bytes as a sticker layer's record with its sticker list,
// as a painting file (the sheets looked up afterwards), the clipboard or
// undo would, against a table of one sheet of two stickers. Whatever the
// bytes, the read ends with a result, every sticker's values lie in their
// ranges with its index on its sheet, and a record that reads cleanly
// writes again and reads back with as many stickers.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/WideString.h"
#include "framework/imaging/Image.h"
#include "fuzz/FuzzInput.h"
#include "paint/LayerReadContext.h"

namespace {

constexpr int kSide = 48;

// The sheet the seeds name: id 1, 2, 3 and zeros.
CStickerSheetTable& Table() {
  static CStickerSheetTable table;
  static CStickerSheet sheet;
  static const bool made = [] {
    const uint8_t id[CStickerSheet::kIdSize] = {1, 2, 3};
    sheet.SetId(id);
    for (int i = 0; i < 2; ++i) sheet.SetStickerPlane(i, 0, new CImage(6, 4));
    table.Add(&sheet);
    CStickerSheetTable::Install(&table);
    return true;
  }();
  (void)made;
  return table;
}

void CheckRanges(const CStickerLayer& layer, const CStickerSheetTable& table) {
  for (int i = 0; i < layer.GetStickerCount(); ++i) {
    const SStickerParams& p = *layer.GetStickerParams(i);
    FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
    FUZZ_CHECK(p.opacity >= 0.0f && p.opacity <= 1.0f);
    FUZZ_CHECK(p.scale >= 0.001f && p.scale <= 1000.0f);
    FUZZ_CHECK(p.rotation >= 0.0f && p.rotation < 1.0f);
    FUZZ_CHECK(p.size >= 0.1f && p.size <= 2000.0f);
    FUZZ_CHECK(p.hueShift >= -1.0f && p.hueShift <= 1.0f);
    FUZZ_CHECK(p.shadowBlur >= 0.5f && p.shadowBlur <= 50.0f);
    FUZZ_CHECK(p.shadowOffsetX >= -20 && p.shadowOffsetX <= 20);
    FUZZ_CHECK(p.shadowOffsetY >= -20 && p.shadowOffsetY <= 20);
    FUZZ_CHECK(p.flipHorizontal == 0 || p.flipHorizontal == 1);
    FUZZ_CHECK(p.flipVertical == 0 || p.flipVertical == 1);
    FUZZ_CHECK(p.stickerIndex >= 0);
    if (const CStickerSheet* sheet = table.Resolve(p.sheet))
      FUZZ_CHECK(p.stickerIndex < sheet->GetStickerCount());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int codecs = BuildCodecTables();
  (void)codecs;
  CStickerSheetTable& table = Table();
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  const bool painting = input.Option(0);
  SetLayerReadContext({painting ? 0 : -1, SLayerReadContext::kCurrentFormat});
  CStickerLayer layer;
  layer.Resize(kSide, kSide);
  int result = layer.ReadRecord(&stream, stream.GetLength(), nullptr);
  SetLayerReadContext({});
  const bool listRead = layer.GetStickerListState() == CStickerLayerAccess::kStickerListRead;
  if (painting && result == 0 && listRead) {
    tCString skipped;
    result = layer.ResolveStickerSheets(&skipped);
  }
  // Only stickers whose sheets were looked up have their index settled.
  if (result != 0 || !listRead) return 0;
  CheckRanges(layer, table);
  tCMemFile copy;
  FUZZ_CHECK(layer.Write(&copy, 0, 0, nullptr, nullptr) == 0);
  CStickerLayer again;
  again.Resize(kSide, kSide);
  FUZZ_CHECK(copy.SetPosition(0) == 0);
  FUZZ_CHECK(again.ReadRecord(&copy, copy.GetLength(), nullptr) == 0);
  FUZZ_CHECK(again.GetStickerCount() == layer.GetStickerCount());
  return 0;
}
