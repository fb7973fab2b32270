#pragma once
#include <cstdint>

// The chunk tags of a sticker layer's sticker list and its placed stickers.
namespace sticker_tags {

inline constexpr uint32_t kStickerList = 0xFF003C81u;
inline constexpr uint32_t kSticker = 0xFF003C82u;

// The fields of one placed sticker, in the order they are written.
inline constexpr uint32_t kSheetId = 0xFF003C83u;
inline constexpr uint32_t kIndex = 0xFF003C90u;
inline constexpr uint32_t kPosition = 0xFF003C84u;
inline constexpr uint32_t kScale = 0xFF003C87u;
inline constexpr uint32_t kRotation = 0xFF003C88u;
inline constexpr uint32_t kSize = 0xFF003C8Du;
inline constexpr uint32_t kHueShift = 0xFF003C89u;
inline constexpr uint32_t kLightnessShift = 0xFF003C8Au;
inline constexpr uint32_t kSaturationShift = 0xFF003C8Bu;
inline constexpr uint32_t kOpacity = 0xFF003C8Cu;
inline constexpr uint32_t kFlipHorizontal = 0xFF003C8Eu;
inline constexpr uint32_t kFlipVertical = 0xFF003C8Fu;
inline constexpr uint32_t kShadowColour = 0xFF003CC1u;
inline constexpr uint32_t kShadowBlur = 0xFF003CC2u;
inline constexpr uint32_t kShadowOffset = 0xFF003CC3u;
// Read only: files of older programs named the sticker by its grid cell.
inline constexpr uint32_t kGridRow = 0xFF003C85u;
inline constexpr uint32_t kGridColumn = 0xFF003C86u;

}  // namespace sticker_tags
