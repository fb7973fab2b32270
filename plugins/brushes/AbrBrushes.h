#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/WideString.h"

class CImage8;
class CStickerGun;
class tCStream;

// One brush tip of a brush file: its coverage (255 full, 0 none), its name
// and its spacing in percent of its size.
struct SAbrBrushTip {
  SAbrBrushTip();
  ~SAbrBrushTip();
  SAbrBrushTip(const SAbrBrushTip&) = delete;
  SAbrBrushTip& operator=(const SAbrBrushTip&) = delete;

  tCString name;
  CImage8* image = nullptr;  // owned
  uint16_t spacing = 1;
};

// The largest side of a sampled tip, and the largest diameter of a
// computed one, that is taken.
inline constexpr int64_t kAbrLargestSide = 10000;
// The pixels all tips of one file may come to together.
inline constexpr int64_t kAbrLargestTotalPixels = int64_t{1} << 29;

// Reads the tips of a brush file of version 1, 2 or 6 from the stream's
// position. 0 (the list may be empty for version 6); 17 for a file that is
// not such a brush file or whose structure is refused; 16 for data that
// ends early; 5 out of memory or for a tip that would take the file's tips
// past kAbrLargestTotalPixels. Tips read before a failure stay in the list.
int ReadAbrBrushes(tCStream* stream, tCArray<SAbrBrushTip>* tips);
// The two layouts, from just after the version.
int ReadAbrBrushesV12(tCStream* stream, tCArray<SAbrBrushTip>* tips, int version);
int ReadAbrBrushesV6(tCStream* stream, tCArray<SAbrBrushTip>* tips);

// The PackBits rows of an 8-bit image: a table of one 16-bit byte count per
// row, then the rows. A row stops at its width and at its byte count,
// whichever comes first; a run reaching past either is cut. A row whose
// data ends early is left 0 beyond. 0, 5 without memory for the row table,
// 16 when the data ends early.
int DecodeAbrPackBits(tCStream* stream, CImage8* image);

// Tips without a name are named after the file: base name plus the tip's
// 1-based number as three digits ("Leaves007"). Always 0.
int NameAbrBrushes(tCArray<SAbrBrushTip>* tips, const tCString& baseName);

// Makes the tip the sticker spray's single sticker, enlarged so that its
// longer side is 200 pixels when both sides are below that, and carries
// its spacing into the spray's density. 0, also for a tip without a usable
// image (none, or a side of 2 or less), which changes nothing; 5 when the
// enlarged copy cannot be made; else the tool's answer.
int ApplyAbrBrushTip(CStickerGun* tool, const SAbrBrushTip& tip);
