/*
 * Cuts a source and a destination image into matching rectangles and draws them pair by pair, so
 * that a frame's borders keep their size while the rest fills the new area. The nine-slice form
 * copies four corners, then stretches or tiles four edges and the centre; the three-slice form
 * does the same along one axis for either pixel depth. The rectangles are worked out before any
 * drawing, and the first step that fails ends the call, leaving the slices already drawn in the
 * destination.
 */
#include "framework/imaging/SliceScaling.h"

#include <algorithm>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/NavScaleChecks.h"
#include "framework/imaging/Resampling.h"
#include "framework/imaging/Tiling.h"

namespace {

// One piece of the cut: where it lands and where it is read from, each as left, top, right, bottom
// with the last two exclusive.
struct Slice {
  tCRect destination;
  tCRect source;
};

// Repeats the source region from its top-left; an empty region on either
// side draws nothing.
int TileSlice(CImNavBase* destination, const CImNavBase* source) {
  if (!IsUsableNav(destination) || !IsUsableNav(source)) return kResultBadParameter;
  // TileIntoNav refuses an empty source, so that case is settled here as a success before the
  // call.
  if (IsEmptyNav(*destination) || IsEmptyNav(*source)) return kResultSuccess;
  return TileIntoNav(destination, source, 0);
}

}  // namespace

int ScaleImageNineSlice(CImageBase* destination, CImageBase* source, int repeat) {
  if (!destination || !source) return kResultBadParameter;
  const int sw = source->GetWidth(), sh = source->GetHeight();
  const int dw = destination->GetWidth(), dh = destination->GetHeight();
  // The halves of the destination keep opposite corners from overlapping: with sw = 30, a dw of 50
  // gives cw = min(10, 25) = 10, while a dw of 12 gives min(10, 6) = 6 and leaves no middle.
  const int cw = std::min(sw / 3, dw / 2), ch = std::min(sh / 3, dh / 2);
  const Slice corners[4] = {
      {{0, 0, cw, ch}, {0, 0, cw, ch}},
      {{dw - cw, 0, dw, ch}, {sw - cw, 0, sw, ch}},
      {{0, dh - ch, cw, dh}, {0, sh - ch, cw, sh}},
      {{dw - cw, dh - ch, dw, dh}, {sw - cw, sh - ch, sw, sh}},
  };
  // The edges read everything between the corners, which grows when cw is cut down, but the centre
  // keeps to the source's thirds. With sw = 30 and cw = 6 the top edge reads columns 6 to 24 and
  // the centre 10 to 20.
  const Slice scaled[5] = {
      {{cw, 0, dw - cw, ch}, {cw, 0, sw - cw, ch}},
      {{cw, dh - ch, dw - cw, dh}, {cw, sh - ch, sw - cw, sh}},
      {{dw - cw, ch, dw, dh - ch}, {sw - cw, ch, sw, sh - ch}},
      {{0, ch, cw, dh - ch}, {0, ch, cw, sh - ch}},
      {{cw, ch, dw - cw, dh - ch}, {sw / 3, sh / 3, sw - sw / 3, sh - sh / 3}},
  };
  for (const Slice& slice : corners) {
    CImNavBase out(destination, &slice.destination);
    const CImNavBase in(source, &slice.source);
    if (const int result = CopyImageNav(&out, &in); result != kResultSuccess) return result;
  }
  for (const Slice& slice : scaled) {
    CImNavBase out(destination, &slice.destination);
    const CImNavBase in(source, &slice.source);
    const int result = repeat == 0 ? ResampleNavBilinear(&out, &in, 0) : TileSlice(&out, &in);
    if (result != kResultSuccess) return result;
  }
  return kResultSuccess;
}

namespace {

// Nav decides which pixel depth is accepted, since a navigator that doesn't suit the image reports
// itself invalid.
template <class Nav>
int ScaleThreeSlice(CImageBase* destination, CImageBase* source, int horizontal, int repeatCentre) {
  if (!destination || !source) return kResultBadParameter;
  const int sw = source->GetWidth(), sh = source->GetHeight();
  const int dw = destination->GetWidth(), dh = destination->GetHeight();
  const int ew = std::min(sw / 3, dw / 2), eh = std::min(sh / 3, dh / 2);
  // Caps first, then the middle; across the axis the source takes the
  // destination's extent and the navigator crops it.
  const Slice alongX[3] = {
      {{0, 0, ew, dh}, {0, 0, ew, dh}},
      {{dw - ew, 0, dw, dh}, {sw - ew, 0, sw, dh}},
      {{ew, 0, dw - ew, dh}, {ew, 0, sw - ew, dh}},
  };
  const Slice alongY[3] = {
      {{0, 0, dw, eh}, {0, 0, dw, eh}},
      {{0, dh - eh, dw, dh}, {0, sh - eh, dw, sh}},
      {{0, eh, dw, dh - eh}, {0, eh, dw, sh - eh}},
  };
  // Both tables keep the middle at index 2, which the loop relies on to tell it from the caps.
  const Slice* slices = horizontal ? alongX : alongY;
  for (int i = 0; i < 3; ++i) {
    Nav out(destination, &slices[i].destination);
    const Nav in(source, &slices[i].source);
    // Checked for each slice before drawing, so an unsuitable image ends with its own code and not
    // the scaler's.
    if (!out.IsValid() || !in.IsValid()) return kResultCreateFailed;
    const bool middle = i == 2;
    const int result =
        middle && repeatCentre ? TileSlice(&out, &in) : ResampleNavBilinear(&out, &in, 1);
    if (result != kResultSuccess) return result;
  }
  return kResultSuccess;
}

}  // namespace

int ScaleImageThreeSlice(CImageBase* destination, CImageBase* source, int horizontal,
                         int repeatCentre) {
  return ScaleThreeSlice<CImNav>(destination, source, horizontal, repeatCentre);
}

int ScaleImage8ThreeSlice(CImageBase* destination, CImageBase* source, int horizontal,
                          int repeatCentre) {
  return ScaleThreeSlice<CImNav8>(destination, source, horizontal, repeatCentre);
}
