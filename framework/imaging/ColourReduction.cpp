#include "framework/imaging/ColourReduction.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImagePairChecks.h"

namespace {

using CR = CImageColourReduction;

constexpr PixelARGB kAlphaBits = 0xFF000000u;
constexpr PixelARGB kColourBits = 0x00FFFFFFu;
constexpr int kPaletteStripRows = 30;

// The palette in its own form (ARGB or packed L*a*b*) and as RGB colours,
// plus the first box's RGB average for a palette of one colour.
struct Palette {
  CMemBlockT<uint32_t> entries;
  CMemBlockT<PixelARGB> colours;
  PixelARGB firstAverage = 0;
  int size = 0;
};

int Channel(bool lab, uint32_t value, int channel) {
  return lab ? CR::ChannelLab(value, channel) : CR::ChannelRgb(value, channel);
}

PixelARGB AverageColour(const uint64_t sums[3], uint64_t count) {
  return kAlphaBits | static_cast<PixelARGB>(sums[0] / count) << 16 |
         static_cast<PixelARGB>(sums[1] / count) << 8 | static_cast<PixelARGB>(sums[2] / count);
}

// Pops the boxes in queue order; each gives the average colour of its
// pixels. In RGB only pixels of non-zero alpha count, and a box without any
// gives no entry (its slot at the end stays 0, black). In L*a*b* every
// pixel counts, through its RGB colour.
int MakePalette(tCArray<CR::SColourBox>& boxes, bool lab, Palette* palette) {
  palette->size = boxes.GetCount();
  if (!palette->entries.Resize(palette->size, 1) || !palette->colours.Resize(palette->size, 1)) {
    return kResultOutOfMemory;
  }
  const auto order = lab ? CR::SplitsAfterLab : CR::SplitsAfterRgb;
  int next = 0;
  for (int remaining = boxes.GetCount(); remaining > 0; --remaining) {
    std::pop_heap(boxes.GetData(), boxes.GetData() + remaining, order);
    const CR::SColourBox& box = boxes.GetData()[remaining - 1];
    uint64_t sums[3] = {};
    uint64_t counted = 0;
    for (int32_t i = 0; i < box.count; ++i) {
      const uint32_t value = box.first[i];
      if (!lab && (value >> 24) == 0) continue;
      const PixelARGB colour = lab ? CR::UnpackLab(value) : value;
      for (int c = 0; c < 3; ++c) sums[c] += static_cast<uint64_t>(CR::ChannelRgb(colour, c + 1));
      ++counted;
    }
    if (counted == 0) continue;
    const PixelARGB average = AverageColour(sums, counted);
    if (next == 0) palette->firstAverage = average;
    palette->entries.GetBuffer()[next++] = lab ? CR::PackLab(average) : average;
  }
  for (int i = 0; i < palette->size; ++i) {
    const uint32_t entry = palette->entries.GetBuffer()[i];
    palette->colours.GetBuffer()[i] = lab ? CR::UnpackLab(entry) : entry;
  }
  return kResultSuccess;
}

int32_t& ErrorField(CR::SError& error, int channel) {
  return channel == 0 ? error.red : channel == 1 ? error.green : error.blue;
}

int32_t& ErrorField(CR::SLABError& error, int channel) {
  return channel == 0 ? error.l : channel == 1 ? error.a : error.b;
}

// Maps each source pixel of non-zero alpha to the nearest palette entry by
// the sum of squared channel differences (L*a*b*: a and b weigh four times,
// so that all three count on a 12-bit scale); the first entry wins ties.
// With dither the target is the pixel less the diffused errors of its
// neighbours above and to the left (3, 5, 1 and 7 sixteenths), and the
// error passed on is the entry's channel less the pixel's own.
template <class Error>
int MapPixels(CImNav& to, const CImNav& from, const Palette& palette, bool lab, bool dither) {
  const int width = to.GetWidth();
  CMemBlockT<Error> rows[2];
  if (dither && (!rows[0].Resize(width + 2, 1) || !rows[1].Resize(width + 2, 1))) {
    return kResultOutOfMemory;
  }
  const int scale = lab ? 4 : 1;
  const int weights[3] = {1, scale, scale};
  Error* previous = rows[0].GetBuffer();
  Error* current = rows[1].GetBuffer();
  for (int y = 0; y < to.GetHeight(); ++y) {
    if (dither) std::fill(current, current + width + 2, Error{});
    int32_t left[3] = {};
    const PixelARGB* source = from.GetRow(y);
    PixelARGB* destination = to.GetRow(y);
    for (int x = 0; x < width; ++x) {
      const PixelARGB pixel = source[x];
      if ((pixel >> 24) == 0) {
        destination[x] = pixel;
        if (dither) std::fill(left, left + 3, 0);
        continue;
      }
      const uint32_t value = lab ? CR::PackLab(pixel) : pixel;
      int32_t target[3];
      for (int c = 0; c < 3; ++c) {
        target[c] = Channel(lab, value, c + 1);
        if (dither) {
          target[c] -= (3 * ErrorField(previous[x], c) + 5 * ErrorField(previous[x + 1], c) +
                        ErrorField(previous[x + 2], c) + 7 * left[c]) >>
                       4;
        }
      }
      int best = 0;
      int64_t bestDistance = 0x3FFFFFFF;
      for (int i = 0; i < palette.size && bestDistance != 0; ++i) {
        const uint32_t entry = palette.entries.GetBuffer()[i];
        int64_t distance = 0;
        for (int c = 0; c < 3; ++c) {
          const int64_t difference =
              int64_t{weights[c]} * (Channel(lab, entry, c + 1) - int64_t{target[c]});
          distance += difference * difference;
        }
        if (distance < bestDistance) {
          bestDistance = distance;
          best = i;
        }
      }
      const uint32_t chosen = palette.entries.GetBuffer()[best];
      if (dither) {
        for (int c = 0; c < 3; ++c) {
          left[c] = Channel(lab, chosen, c + 1) - Channel(lab, value, c + 1);
          ErrorField(current[x + 1], c) = left[c];
        }
      }
      if (lab && dither && chosen == value) {
        destination[x] = pixel;
      } else {
        destination[x] = (pixel & kAlphaBits) | (palette.colours.GetBuffer()[best] & kColourBits);
      }
    }
    std::swap(previous, current);
  }
  return kResultSuccess;
}

void DrawPaletteStrip(CImNav& to, const Palette& palette, bool lab) {
  const int width = to.GetWidth();
  for (int y = 0; y < std::min(kPaletteStripRows, to.GetHeight()); ++y) {
    PixelARGB* row = to.GetRow(y);
    for (int x = 0; x < width; ++x) {
      const int64_t index = int64_t{x} * palette.size / width;
      row[x] = lab ? (row[x] & kAlphaBits) | (palette.colours.GetBuffer()[index] & kColourBits)
                   : palette.entries.GetBuffer()[index];
    }
  }
}

int ReduceColours(CImageBase* source, CImageBase* destination, int32_t n, int32_t dither,
                  bool lab) {
  const int checked = CheckImagePair(destination, source);
  if (checked != kResultSuccess) return checked;
  CImNav to(destination);
  const CImNav from(source);
  if (!to.IsValid() || !from.IsValid()) return kResultOutOfMemory;
  const int copied = CopyImageNav(&to, &from);
  if (copied != kResultSuccess) return copied;
  if (n < 1 || n > CR::kMostColours) return kResultSuccess;

  // The rows of a 32-bit image follow each other without padding, so the
  // boxes can be runs of one pixel array.
  uint32_t* pixels = to.GetPixels();
  const int64_t count = int64_t{to.GetWidth()} * to.GetHeight();
  if (count > INT32_MAX) return kResultOutOfMemory;
  if (lab) {
    for (int64_t i = 0; i < count; ++i) pixels[i] = CR::PackLab(pixels[i]);
  }
  tCArray<CR::SColourBox> boxes;
  const int32_t pixelCount = static_cast<int32_t>(count);
  int result = lab ? CR::SplitBoxesLab(pixels, pixelCount, n, &boxes)
                   : CR::SplitBoxesRgb(pixels, pixelCount, n, &boxes);
  if (result != kResultSuccess) return result;
  Palette palette;
  result = MakePalette(boxes, lab, &palette);
  if (result != kResultSuccess) return result;

  if (palette.size == 1) {
    const PixelARGB colour = lab ? palette.firstAverage : palette.entries.GetBuffer()[0];
    for (int y = 0; y < to.GetHeight(); ++y) {
      const PixelARGB* sourceRow = from.GetRow(y);
      PixelARGB* row = to.GetRow(y);
      for (int x = 0; x < to.GetWidth(); ++x) {
        row[x] = (sourceRow[x] & kAlphaBits) | (colour & kColourBits);
      }
    }
    return kResultSuccess;
  }
  result = lab ? MapPixels<CR::SLABError>(to, from, palette, true, dither != 0)
               : MapPixels<CR::SError>(to, from, palette, false, dither != 0);
  if (result != kResultSuccess) return result;
  DrawPaletteStrip(to, palette, lab);
  return kResultSuccess;
}

}  // namespace

int ReduceColoursRgb(CImageBase* source, CImageBase* destination, int32_t n, int32_t dither) {
  return ReduceColours(source, destination, n, dither, false);
}

int ReduceColoursLab(CImageBase* source, CImageBase* destination, int32_t n, int32_t dither) {
  return ReduceColours(source, destination, n, dither, true);
}
