#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

struct StickerPlacement;
struct XFormRecord;

// The texts of the sticker events that follow the command-event header:
// a sticker deleted from a layer, and a sticker's committed transform
// (its scale pair, turn, position and mirror flags).
tCString StickerDeleteEventText(int layerIndex, int stickerIndex);
tCString StickerXFormEventText(int stickerIndex, const XFormRecord& record);
// A placement request with the found sheet's id as 32 upper-case digits.
tCString StickerAddedEventText(const StickerPlacement& request, const uint8_t* sheetId);
