#pragma once
#include <cstdint>

#include "framework/imaging/ImageImport.h"

// The sides a drawing aid's picture may have: the offscreen images the aids
// are drawn through go no larger. Its bytes as 32-bit pixels stay within
// what one binary block of a script carries, so that every aid a recording
// holds replays. A picture beyond either is refused from its header,
// before its pixels are decoded.
inline constexpr int64_t kAidPictureBytes = int64_t{512} * 1024 * 1024;
inline constexpr ImageSideBounds kAidPictureSides{1, 32000, kAidPictureBytes};
