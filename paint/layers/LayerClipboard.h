#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/base/Geometry.h"

class CLayerBase;

// The program's own clipboard format: a layer's record as painting files
// hold it, without paper settings, nothing before or after it.
inline constexpr char kLayerClipboardFormat[] = "application/x-tintora-layer";

// A layer read from the bytes of the program's clipboard format, which
// other programs may have put there: the layer the record's first tag
// names (paint, text or sticker; text and sticker layers sized to the
// canvas first), read by the checked layer-record reader with the paint
// held to the canvas's sides. 0 and the new layer, which the caller owns;
// 17 for a record of any other kind or too large; the reader's failure.
// No layer but on success.
int ReadClipboardLayer(const uint8_t* data, size_t size, tCPoint canvasSize, CLayerBase** layer);
