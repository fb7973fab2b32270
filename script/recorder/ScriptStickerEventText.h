#pragma once
#include "framework/base/WideString.h"

struct XFormRecord;

// The texts of the sticker events that follow the command-event header:
// a sticker deleted from a layer, and a sticker's committed transform
// (its scale pair, turn, position and mirror flags).
tCString StickerDeleteEventText(int layerIndex, int stickerIndex);
tCString StickerXFormEventText(int stickerIndex, const XFormRecord& record);
