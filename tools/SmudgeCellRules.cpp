/*
 * Answers whether the target's mask lets a cell be picked up or changed, and puts a changed cell's
 * alpha back where the layer's transparency is locked.
 */
#include "tools/SmudgeCellRules.h"

#include "framework/imaging/ImNav.h"
#include "paint/LayerBase.h"
#include "tools/base/KeptAlpha.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/TransitCells.h"

namespace smudge {

bool ProtectsPickUp(const SStrokeTarget& target, int x, int y) {
  return CPickUpMaskRow(target, y).Protects(x);
}

CPickUpMaskRow::CPickUpMaskRow(const SStrokeTarget& target, int y) {
  const CImNav16* mask = target.mask;
  // Without a valid mask, or below its last row, m_row stays null and Protects answers false.
  if (!mask || !mask->IsValid() || y >= mask->GetHeight()) return;
  m_row = mask->GetRow(y);
  m_width = mask->GetWidth();
}

bool MaskAllows(const SStrokeTarget& target, int x, int y, std::mutex& lock) {
  // Only the full amount, 255, forbids the change; 254 still allows it.
  return TransitMaskAmount(target, x, y, lock) != 255;
}

SKeptAlpha::SKeptAlpha(const SStrokeTarget& target, const CStrokeCanvas* canvas)
    : on(target.layer && target.layer->GetTransparencyLock()),
      paper(canvas ? canvas->GetPaperColour() & 0xFFFFFFu : 0xFFFFFFu) {}

void SKeptAlpha::Apply(CPaintCell* cell, uint32_t a0) const {
  if (on) KeepCellAlpha(cell, a0, paper);
}

}  // namespace smudge
