#include "tools/SmudgeBlurCells.h"

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/SmudgeBlurChannels.h"

namespace smudge {

void CaptureCells(const CPaintCell* cells, const SCaptureRow& row, int first, int end,
                  SCaptureNotes* notes) {
  static const bool avx2 = ProcessorHasAvx2();
  int done = avx2 ? CaptureCellsAvx2(cells, row, first, end, notes) : first;
  // The last few in one more eight that ends with them: the positions taken
  // twice get the same values, and note nothing new.
  if (avx2 && done < end && end - first >= 8) {
    done = CaptureCellsAvx2(cells + (end - 8 - first), row, end - 8, end, notes);
  }
  for (int i = done; i < end; ++i) {
    const CPaintCell* cell = cells + (i - first);
    const uint32_t c = cell->colour, a = c >> 24;
    notes->notOpaque |= a < 255;
    notes->coverage |= a > 0;
    row.alphaRed[i] = (a * 257u) << 16 | Premultiplied((c >> 16) & 0xFFu, a);
    row.greenBlue[i] = Premultiplied((c >> 8) & 0xFFu, a) << 16 | Premultiplied(c & 0xFFu, a);
    row.depthAttribute[i] = uint32_t{cell->depth} << 16 | (cell->wetShine & 0xFEu) * 257u;
    row.last[i] = static_cast<uint16_t>(cell->metallic * 257u);
    notes->depth.Note(cell->depth);
    notes->attribute.Note(cell->wetShine);
    notes->last.Note(cell->metallic);
  }
}

void BlurredCellsOfRow(const SBlurredRow& row, const CSmudgeNew::SBlurSummary& s, int first,
                       int end, CPaintCell* cells) {
  static const bool avx2 = ProcessorHasAvx2();
  int i = avx2 ? BlurredCellsAvx2(row, s, first, end, cells) : first;
  // The last few in one more eight that ends with them, as the capture's.
  if (avx2 && i < end && end - first >= 8) i = BlurredCellsAvx2(row, s, end - 8, end, cells);
  // Neighbours mostly share their blurred alpha: its reciprocal is taken
  // again only when it changes.
  uint32_t overAlpha = 65535;
  CUnpremultiplier over(overAlpha);
  for (; i < end; ++i) {
    const uint32_t v = row.alphaRed[i] >> 16;
    CPaintCell& blurred = cells[i];
    blurred = CPaintCell{};
    if (v == 0) continue;
    const uint32_t red = row.alphaRed[i] & 0xFFFFu, green = row.greenBlue[i] >> 16,
                   blue = row.greenBlue[i] & 0xFFFFu;
    uint32_t rgb = (red >> 8) << 16 | (green >> 8) << 8 | (blue >> 8);
    if (s.notOpaque) {
      if (v != overAlpha) {
        over = CUnpremultiplier(v);
        overAlpha = v;
      }
      rgb = over(red) << 16 | over(green) << 8 | over(blue);
    }
    const uint32_t da = row.depthAttribute[i];
    blurred.colour = (v >> 8) << 24 | rgb;
    blurred.depth = static_cast<uint16_t>(s.depthVaries ? da >> 16 : s.depth);
    blurred.wetShine =
        static_cast<uint8_t>(s.attributeVaries ? ((da & 0xFFFFu) >> 8) & 0xFEu : s.attribute);
    blurred.metallic = static_cast<uint8_t>(s.lastVaries ? row.last[i] >> 8 : s.last);
  }
}

}  // namespace smudge
