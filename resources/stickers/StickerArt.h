#pragma once

class CStickerSheet;

// The program's own sticker sheets, four stickers each with a colour and a
// height plane on a 2 x 2 grid, each under a fixed id.
inline constexpr int kBuiltInStickerSheetCount = 2;

// Fills an empty sheet with built-in sheet number `which` (0 or 1) and its
// preview: 0, 6 for another number, 5 when memory runs out.
int DrawBuiltInStickerSheet(int which, CStickerSheet* sheet);
// The file title of a built-in sheet; null for another number.
const char* BuiltInStickerSheetTitle(int which);
