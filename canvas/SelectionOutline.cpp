/*
 * Projects the canvas's selection mask onto the window and keeps its border as one bit per window
 * pixel in the backdrop. BuildSelectionOutline walks the window pixels, looks up the cell under
 * each through SSelectionViewMapping and sets a bit where the cell is at least half selected. It
 * then stores the bounding rectangle, marks the outline valid and asks for repainting, and
 * ThinOutline reduces the filled areas to their borders. The globals defined here are shared with
 * the code that refreshes and draws the outline.
 */
#include "canvas/SelectionOutline.h"

#include <algorithm>
#include <new>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/SelectionBackdrop.h"
#include "canvas/SelectionViewMapping.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Widget.h"

tCPoint g_selectionOutlineOffset;
uint32_t g_selectionOverlayColour = 0xFFFF0000u;
float g_selectionOverlayOpacity = 0.5f;
std::atomic<int> g_selectionOverlayShown{0};
CTimer g_outlineRefreshTimer;
int g_outlineRefreshCost = 0;
CTimer g_outlineClock;
uint32_t g_outlineAntsPhase = 0;

namespace {

constexpr int kFar = 0xFFFFFF;

// Clears every bit whose eight neighbours are all set, so that only the
// border of each selected area stays. The test reads untouched copies of
// the rows, with clear words beside the rectangle and clear rows above and
// below it.
int ThinOutline(CImNavT<uint32_t>& bits, const tCRect& rect) {
  const int firstWord = rect.left >> 5;
  // The right edge is exclusive, hence the - 1: columns 40 to 100 touch words 1 to 3, a span of 3.
  const int lastWord = (rect.right - 1) >> 5;
  const int span = lastWord - firstWord + 1;
  std::vector<uint32_t> above;
  std::vector<uint32_t> here;
  std::vector<uint32_t> below;
  try {
    // The spare word at each end lets the shifts below read i - 1 and i + 1 without leaving the
    // buffer.
    above.assign(span + 2, 0);
    here.assign(span + 2, 0);
    below.assign(span + 2, 0);
  } catch (const std::bad_alloc&) {
    return kResultOutOfMemory;
  }
  auto load = [&](std::vector<uint32_t>& copy, int y) {
    std::fill(copy.begin(), copy.end(), 0u);
    if (y < rect.top || y >= rect.bottom) return;
    const uint32_t* row = bits.GetRow(y);
    std::copy(row + firstWord, row + lastWord + 1, copy.begin() + 1);
  };
  // Bit b of the result: the pixel at b - 1 (left) or b + 1 (right) is set.
  auto left = [](const std::vector<uint32_t>& r, int i) { return (r[i] << 1) | (r[i - 1] >> 31); };
  auto right = [](const std::vector<uint32_t>& r, int i) { return (r[i] >> 1) | (r[i + 1] << 31); };
  load(here, rect.top);
  for (int y = rect.top; y < rect.bottom; ++y) {
    // Row y + 1 is copied while still unthinned; it is rewritten only on the next pass.
    load(below, y + 1);
    uint32_t* row = bits.GetRow(y);
    for (int i = 1; i <= span; ++i) {
      // In a filled 3 x 3 square only the centre has all eight neighbours, so it goes and the ring
      // of eight stays.
      const uint32_t inner = left(here, i) & right(here, i) & above[i] & left(above, i) &
                             right(above, i) & below[i] & left(below, i) & right(below, i);
      row[firstWord + i - 1] = here[i] & ~inner;
    }
    // Moves the copies down one row; the buffer that held the row above is refilled by the next
    // load.
    std::swap(above, here);
    std::swap(here, below);
  }
  return kResultSuccess;
}

}  // namespace

tCRect GetSelectionOutlineRect(const CSelectionBackdrop* backdrop) {
  return backdrop ? backdrop->GetSelectionOutlineRectangle() : tCRect();
}

int BuildSelectionOutline(CCanvas* canvas, CSelectionBackdrop* backdrop) {
  if (!canvas || !backdrop) return kResultSuccess;
  CImage* bitmap = FittingOutlineBitmap(backdrop);
  if (!bitmap) return kResultBadParameter;
  CImNavT<uint32_t> bits(bitmap);
  if (!bits.IsValid()) return kResultOutOfMemory;
  CImNav16 mask(canvas->GetSelectionMask());
  if (!mask.IsValid()) return kResultOutOfMemory;

  const int width = backdrop->GetWidth();
  const int height = backdrop->GetHeight();
  const int cellsWide = mask.GetWidth();
  const int cellsHigh = mask.GetHeight();
  const SSelectionViewMapping map = SSelectionViewMapping::ForView(*canvas, tCPoint());
  int minX = kFar, minY = kFar, maxX = -kFar, maxY = -kFar;
  bool anySelected = false;
  for (int y = 0; y < height; ++y) {
    uint32_t* row = bits.GetRow(y);
    int64_t u = map.u0 + y * map.uStepY;
    int64_t v = map.v0 + y * map.vStepY;
    uint32_t word = 0;
    for (int x = 0; x < width; ++x, u += map.uStepX, v += map.vStepX) {
      // The shift rounds down, so a position just left of the canvas gives cell -1 and is
      // rejected, not taken for cell 0.
      const int64_t cu = u >> 16;
      const int64_t cv = v >> 16;
      if (cu >= 0 && cv >= 0 && cu < cellsWide && cv < cellsHigh) {
        const int high = mask.GetRow(static_cast<int>(cv))[cu] >> 8;
        // Two thresholds: any trace of selection counts as visible, but only a high byte below 128
        // sets a bit. A selection entirely at 200 is visible yet has no outline.
        if (high < 255) anySelected = true;
        if (high < 128) {
          word |= 1u << (x & 31);
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
      }
      if ((x & 31) == 31) {
        row[x >> 5] = word;
        word = 0;
      }
    }
    // Stores the last, partly filled word: with width 70, words 0 and 1 are stored in the loop and
    // word 2, holding pixels 64 to 69, here.
    if (width & 31) row[width >> 5] = word;
  }

  canvas->SetSelectionOutlineEmpty(anySelected ? 0 : 1);
  if (!anySelected) canvas->SendToBackdrop(kMessageNoSelectionVisible, canvas, 0);

  // Copied before it is replaced, because the old outline's area needs repainting as well to
  // remove the old ants.
  const tCRect previous = backdrop->GetSelectionOutlineRectangle();
  const tCRect outline(minX, minY, maxX + 1, maxY + 1);
  backdrop->SetSelectionOutlineRectangle(outline);
  backdrop->SetSelectionOutlineValid(1);
  CWidget* view = canvas->GetWidget();
  if (view) {
    if (!RectIsEmptyOrInverted(outline)) view->InvalidateRectInFrame(outline, 0);
    if (!RectIsEmptyOrInverted(previous)) view->InvalidateRectInFrame(previous, 0);
  }
  // With no bit set the rectangle is inverted, and ThinOutline would work out a negative span from
  // it.
  if (RectIsEmptyOrInverted(outline)) return kResultSuccess;

  if (const int result = ThinOutline(bits, outline)) return result;
  // The brush's overlay reaches beyond the outline's rectangle, so the whole view is repainted.
  if (view && PaintedSelectionTool(canvas)) view->Invalidate(1);
  return kResultSuccess;
}
