#pragma once
#include <cstdint>

#include "shell/tn3thumb/ThumbBitmap.h"

// The older extraction interface's object, without the component plumbing:
// told a painting's path and the size wanted, it hands out a bitmap of
// exactly that size. Each extraction reads the file anew.
class CTNThumbExtractor {
 public:
  // Paths longer than this are refused.
  static constexpr int kPathCapacity = 500;
  // Bitmaps at least this large on both sides carry the badge.
  static constexpr int kSmallestBadgedSide = 64;
  static constexpr int kBadgeSide = 18;
  static constexpr int kBadgeMargin = 3;

  // kThumbOk; kThumbInvalidArgument for a null path or one of
  // kPathCapacity or more bytes, the path kept before staying.
  int32_t Load(const char* path);
  void GetLocation(int width, int height) {
    m_width = width;
    m_height = height;
  }
  // A malloc block (free() it) of the asked size: white, the painting's
  // stored thumbnail fitted and centred, the badge in the bottom-right
  // corner when the bitmap is large enough. kThumbFail and null when the
  // file is no painting with a thumbnail whose sides lie within 9 to 100000,
  // or the size is not positive.
  int32_t Extract(SThumbBitmap** bitmap) const;

 private:
  char m_path[kPathCapacity] = {};
  int m_width = 0;
  int m_height = 0;
};

// What Extract does, for a path and size.
SThumbBitmap* ExtractPaintingThumbnail(const char* path, int width, int height);
