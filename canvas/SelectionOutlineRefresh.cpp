/*
 * Keeps the marching ants moving by asking for a repaint of just the window areas that hold
 * outline bits. Each pass cuts the outline's rectangle into blocks, shrinks every block to its set
 * bits and invalidates what is left. It then notes how long the pass took, which throttles the
 * next one, and takes a new phase for DrawAnts to read.
 */
#include <algorithm>
#include <bit>

#include "canvas/Canvas.h"
#include "canvas/SelectionBackdrop.h"
#include "canvas/SelectionOutline.h"
#include "canvas/SelectionViewMapping.h"
#include "framework/app/TickDemand.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Widget.h"

namespace {

constexpr int kBlock = 100;

// The box of the set bits of the block, empty when it has none. Whole
// words are looked at, so that the empty inside of an outline costs little.
tCRect SetBitsBox(const CImNavT<uint32_t>& bits, const tCRect& block) {
  // Starts inside out, so a block without set bits returns an inverted box that the caller skips.
  tCRect box(block.right, block.bottom, block.left, block.top);
  const int firstWord = block.left >> 5;
  const int lastWord = (block.right - 1) >> 5;
  for (int y = block.top; y < block.bottom; ++y) {
    const uint32_t* row = bits.GetRow(y);
    for (int w = firstWord; w <= lastWord; ++w) {
      uint32_t word = row[w];
      // Only the block's columns of the word.
      const int from = std::max(block.left - w * 32, 0);
      const int to = std::min(block.right - w * 32, 32);
      // For a block of columns 40 to 140, word 1 keeps bits 8 to 31 and word 4 keeps bits 0 to 11.
      // A full word is handled apart because shifting a 32-bit value by 32 is undefined.
      word &= (to == 32 ? ~0u : (1u << to) - 1u) & (~0u << from);
      if (!word) continue;
      // The lowest set bit is the leftmost pixel: 0x30 in word 1 gives left 36 and, with 26
      // leading zeros, an exclusive right of 38.
      box.left = std::min(box.left, w * 32 + std::countr_zero(word));
      box.right = std::max(box.right, w * 32 + 32 - std::countl_zero(word));
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box;
}

}  // namespace

int InvalidateSelectionOutline(CCanvas* canvas, CSelectionBackdrop* backdrop, int throttle,
                               int present) {
  if (!canvas || !backdrop || !OutlineShowable(canvas, backdrop)) return kResultSuccess;
  if (PaintedSelectionTool(canvas)) return kResultSuccess;
  // The ants march on without input.
  TickDemand().RequestTick();
  CWidget* view = canvas->GetWidget();
  // Read and cleared in one step, since drawing threads write the flag too. When the overlay was
  // drawn last, the whole view is repainted to remove the tint; this stands before the throttle,
  // so the switch is not held back.
  if (g_selectionOverlayShown.exchange(0)) {
    if (view) view->Invalidate(0);
    canvas->SendToBackdrop(kMessageCanvasMaskChanged, canvas, 0);
  }
  if (throttle &&
      g_outlineRefreshTimer.GetElapsedMilliseconds() < static_cast<uint32_t>(g_outlineRefreshCost))
    return kResultSuccess;

  CTimer cost;
  CImage* bitmap = FittingOutlineBitmap(backdrop);
  if (!bitmap) return kResultSuccess;
  CImNavT<uint32_t> bits(bitmap);
  if (!bits.IsValid()) return kResultOutOfMemory;
  // Bits beyond the backdrop's width or height are never looked at.
  const tCRect outline = IntersectRects(backdrop->GetSelectionOutlineRectangle(),
                                        {0, 0, backdrop->GetWidth(), backdrop->GetHeight()});
  // Blocks start at the outline's corner, and the last one is cut short: columns 10 to 260 give 10
  // to 110, 110 to 210 and 210 to 260.
  for (int top = outline.top; top < outline.bottom; top += kBlock) {
    for (int left = outline.left; left < outline.right; left += kBlock) {
      const tCRect block(left, top, std::min(left + kBlock, outline.right),
                         std::min(top + kBlock, outline.bottom));
      const tCRect box = SetBitsBox(bits, block);
      // The bits stay where they were built while a drag draws them displaced, so the offset is
      // added here as in DrawAnts.
      if (view && !RectIsEmptyOrInverted(box))
        view->InvalidateRectInFrame(box + g_selectionOutlineOffset, 0);
    }
  }
  bits.Release();
  if (present) backdrop->Present();
  // Includes the time of Present. The timer starts only now, so a pass of 40 ms is followed by a
  // pause of at least 40 ms for throttled calls.
  g_outlineRefreshCost = static_cast<int>(cost.GetElapsedMilliseconds());
  g_outlineRefreshTimer.Start();
  g_outlineAntsPhase = g_outlineClock.GetElapsedMilliseconds() >> 4;
  return kResultSuccess;
}
