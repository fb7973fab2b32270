/*
 * Repeats a source over a destination, converting between 4-byte and 1-byte elements on the way.
 * The mode is first turned into a starting column and row in the source; one loop, instantiated
 * for each pair of element sizes, then walks the destination and wraps the source position at its
 * edges. The image-level call only binds navigators and passes them on.
 */
#include "framework/imaging/Tiling.h"

#include <cstdint>

#include "framework/base/Result.h"
#include "framework/imaging/ElementConversion.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/NavScaleChecks.h"

namespace {

// The source element that lands on the destination's top-left; it must lie inside the source, as
// the row loop wraps only on reaching the far edge.
struct TileStart {
  int column;
  int row;
};

bool StartOfMode(int mode, int sw, int sh, int dw, int dh, TileStart* start) {
  // sw and sh must not be 0. The remainder is below sw, so the start lies in 0 to sw - 1: for sw =
  // 10 and dw = 25 it is 10 - 5 - 1 = 4, and the last destination column reads source column (4 +
  // 24) mod 10 = 8.
  const int right = sw - dw % sw - 1, bottom = sh - dh % sh - 1;
  switch (mode) {
    case 0: *start = {0, 0}; return true;
    case 1: *start = {right, 0}; return true;
    case 2: *start = {0, bottom}; return true;
    case 3: *start = {right, bottom}; return true;
    // The remainder is taken before the halving: sw = 10 and dw = 25 give 10 - 5 / 2 - 1 = 7.
    case 4: *start = {sw - dw % sw / 2 - 1, sh - dh % sh / 2 - 1}; return true;
    default: return false;
  }
}

// The source column and row step with a compare and reset, not a division.
template <class Destination, class Source>
void TileRows(CImNavBase& destination, const CImNavBase& source, TileStart start) {
  const int sw = source.GetWidth(), sh = source.GetHeight();
  int row = start.row;
  for (int i = 0; i < destination.GetHeight(); ++i) {
    auto* out = reinterpret_cast<Destination*>(destination.GetRowBytesAt(i));
    const auto* in = reinterpret_cast<const Source*>(source.GetRowBytesAt(row));
    // Each row restarts at the same column, which keeps the tiles aligned vertically.
    int column = start.column;
    for (int j = 0; j < destination.GetWidth(); ++j) {
      out[j] = ConvertElement<Destination>(in[column]);
      if (++column == sw) column = 0;
    }
    if (++row == sh) row = 0;
  }
}

}  // namespace

int TileIntoNav(CImNavBase* destination, const CImNavBase* source, int mode) {
  if (!IsUsableNav(destination) || !IsUsableNav(source)) return kResultBadParameter;
  if (IsEmptyNav(*destination)) return kResultSuccess;
  // Must come before StartOfMode, which divides by the source's sides. An empty destination has
  // already succeeded by now, whatever the mode.
  if (IsEmptyNav(*source)) return kResultBadParameter;
  TileStart start;
  if (!StartOfMode(mode, source->GetWidth(), source->GetHeight(), destination->GetWidth(),
                   destination->GetHeight(), &start)) {
    return kResultBadParameter;
  }
  const int to = destination->GetBytesPerElement(), from = source->GetBytesPerElement();
  // At most one of the four pairs matches; with other sizes the destination is left untouched.
  if (to == 4 && from == 4) TileRows<PixelARGB, PixelARGB>(*destination, *source, start);
  if (to == 4 && from == 1) TileRows<PixelARGB, uint8_t>(*destination, *source, start);
  if (to == 1 && from == 4) TileRows<uint8_t, PixelARGB>(*destination, *source, start);
  if (to == 1 && from == 1) TileRows<uint8_t, uint8_t>(*destination, *source, start);
  return kResultSuccess;
}

int TileImage(CImageBase* destination, CImageBase* source, int mode) {
  if (!destination || !source) return kResultBadParameter;
  const CImNavBase in(source);
  CImNavBase out(destination);
  // Tested here so that a failed binding gets its own code, not the bad-parameter code TileIntoNav
  // would give.
  if (!in.IsValid() || !out.IsValid()) return kResultOutOfMemory;
  return TileIntoNav(&out, &in, mode);
}
