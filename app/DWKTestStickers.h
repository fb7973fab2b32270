#pragma once

class CStickerManager;

// For tests of the running program, until the sticker pane and the
// floating sheet place stickers: three stickers of the first built-in
// sheet, side by side across the middle of the painting, with their
// shadows, on a new sticker layer. Asked for by TINTORA_TEST_STICKERS.
class CDWKTestStickers {
 public:
  // Whether the environment asks for them.
  static bool IsRequested();
  // Places them through the manager: 0, or its first failure.
  static int Place(CStickerManager* stickers);
};
