#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

class CImage;
class tCStream;

// What the header of a sheet file tells without its stickers.
struct StickerSheetHeader {
  StickerSheetHeader() = default;
  ~StickerSheetHeader();
  StickerSheetHeader(const StickerSheetHeader&) = delete;
  StickerSheetHeader& operator=(const StickerSheetHeader&) = delete;

  uint8_t sheetId[16] = {};
  tCPoint imageSize;
  // Owned; a consumer that keeps it sets the field to null first.
  CImage* preview = nullptr;
};

// Reads the id, preview and image size of the sheet file at the stream's
// position, and no sticker: 16 for a stream without the signature, a
// wrong group tag, or a group or chunk longer than the stream holds; the
// decoder's code for a damaged preview.
int ReadStickerSheetHeader(tCStream* stream, StickerSheetHeader* header);
// 1 when a sheet group, with or without the signature, starts at the
// stream's position; 0 otherwise.
int IsStickerSheetFile(tCStream* stream);
