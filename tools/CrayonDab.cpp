// The crayon paints one cell: the tip's colour laid where the grain stands
// above a level that pressure lowers, and the paint's height scraped down.
#include <algorithm>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/cells/PaintCell.h"
#include "tools/CrayonDabLanes.h"
#include "tools/CrayonNew.h"
#include "tools/DryStick.h"
#include "tools/base/CellRounding.h"
#include "tools/base/DabRun.h"
#include "tools/base/NibPaintAlike.h"
#include "tools/base/NibPaintRead.h"
#include "tools/base/NibShineAverage.h"

struct CCrayonNew::SPiece {
  dry_stick::SPieceShare share;
  // The softness's part of the edge e, and the most alpha laid.
  float softEdge;
  float most;
};

CCrayonNew::SPiece CCrayonNew::PieceOf() const {
  return {{OldHd, NewHd, segmentKind, nibReversed},
          0.2f * (1.0f - softness),
          25.0f * softness + 230.0f};
}

[[gnu::always_inline]] inline void CCrayonNew::PaintCell(const SPiece& piece, CPaintCell* cell,
                                                         int grain, const float alongAcross[2],
                                                         float nibWidth, int coverage) {
  const float u = alongAcross[0], v = alongAcross[1];
  const float across = piece.share.Across(v);
  float a = NibPaintHeight(nibProfile, across, nibWidth);
  if (piece.share.kind != kSegmentBody) a = dry_stick::ShapeCap(piece.share.kind, a, u, v);

  const float pu = piece.share.PressureAt(u);
  const float p2 = pu * pu;
  const float q = dry_stick::GrainTerm(piece.share.grain, grain, u, p2);
  // In the hollows a cell takes colour only while q - scrape stays below e;
  // a softer crayon lowers e, which sharpens that edge.
  const float scrape = std::min(1.0f, 0.8f * p2 * a);
  const float e = piece.softEdge + 0.2f * p2;
  const float f = std::max(0.0f, e - (q - scrape));
  LayCell(piece, cell, u, across, nibWidth, coverage, {a, p2, e, f, scrape});
}

// Where none of the tip's colour can be laid its paint is not read: the
// most costly step of the cell.
[[gnu::always_inline]] inline bool CCrayonNew::MayLay(const SCellTerms& terms, int coverage) {
  return terms.e != 0.0f && terms.f > 0.0f && terms.amount > 0.0f && coverage != 0;
}

[[gnu::always_inline]] inline CPaintCell CCrayonNew::TipOf(const SPaintSample& one) {
  CPaintCell nib{};
  // The crayon lays no height: the depth's average is not needed.
  nib.colour = one.colour;
  nib.SetShine(one.value6 & 0xFEu);
  nib.metallic = static_cast<uint8_t>(one.value7);
  return nib;
}

[[gnu::always_inline]] inline CPaintCell CCrayonNew::ReadTip(float along, float across,
                                                             float nibWidth) {
  CPaintCell nib{};
  // The span's own test of a point read.
  const bool averages = !(SStrokeInputState::kPaintSamples / nibWidth <= kNibPaintPointLimit);
  const SPaintSample* one = averages ? OnePaintOver(nibPaintSums, OldHd.paint, NewHd.paint,
                                                    SNibSpan(across, nibWidth, kNibPaintPointLimit))
                                     : nullptr;
  if (one) {
    nib = TipOf(*one);
  } else {
    float height = 0.0f;
    ReadNibPaint(&nib, &height, along, across, nibWidth);
  }
  return nib;
}

[[gnu::always_inline]] inline void CCrayonNew::LayTip(CPaintCell* cell, const CPaintCell& nib,
                                                      int s2, float scrape) {
  if (s2 != 0) {
    g_paintColourMixer.Deposit(*cell, (static_cast<uint32_t>(s2) << 24) | (nib.colour & 0xFFFFFFu),
                               static_cast<int>(nib.GetShine()), nib.metallic);
    cell->SetWet(0);
  }
  // Nothing to scrape from bare paper.
  const int d = cell->depth;
  if (d == 0) return;
  cell->depth =
      static_cast<uint16_t>(d - std::clamp(RoundCellValue(scrape * static_cast<float>(d)), 0, d));
}

[[gnu::always_inline]] inline void CCrayonNew::LayCell(const SPiece& piece, CPaintCell* cell,
                                                       float along, float across, float nibWidth,
                                                       int coverage, const SCellTerms& terms) {
  CPaintCell nib{};
  int s2 = 0;
  if (MayLay(terms, coverage)) {
    nib = ReadTip(along, across, nibWidth);
    const int s =
        RoundCellValue(static_cast<float>((nib.colour >> 24) * coverage) * terms.amount) >> 8;
    s2 = std::clamp(
        RoundCellValue(std::min(piece.most, static_cast<float>(s) * terms.p2 * terms.f / terms.e)),
        0, 255);
  }
  LayTip(cell, nib, s2, terms.scrape);
}

int CCrayonNew::ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                           int coverage) {
  PaintCell(PieceOf(), cell, grain, alongAcross, nibWidth, coverage);
  return 0;
}

// The lanes read a point of the tip as far as the single cell does.
static_assert(kNibPaintPointLimit == 1.0f);

int CCrayonNew::FillSegmentQuad(const SStrokeTarget& target, int crossing, tCPointF r) {
  const SPaintSample& n = NewHd.paint[0];
  const SPaintSample& o = OldHd.paint[0];
  // The colour with its alpha and the metallic value: words 0 and 3.
  const __m128i words = _mm_setr_epi32(-1, 0, 0, -1);
  tipHoldsOneColour = (n.colour >> 24) != 0 && n.colour == o.colour && n.value7 == o.value7 &&
                      AlikeIn(SamplesApart(NewHd.paint), words) &&
                      AlikeIn(SamplesApart(OldHd.paint), words);
  static const bool hasAvx2 = ProcessorHasAvx2();
  shineSums.ready = false;
  if (tipHoldsOneColour && hasAvx2) shineSums.Build(OldHd.paint, NewHd.paint);
  // Such a tip is read out of its shine sums: the paint sums would go
  // unread but by the odd cell, which reads as well without them.
  nibPaintSums.SetWanted(!(tipHoldsOneColour && shineSums.ready));
  const int result = CToolBase::FillSegmentQuad(target, crossing, r);
  nibPaintSums.SetWanted(true);
  tipHoldsOneColour = false;
  return result;
}

void CCrayonNew::ComputeDabRun(const SDabRun& run) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  LayDabRun(run, hasAvx2 ? EDabRunForm::kAvx2 : EDabRunForm::kCellByCell);
}

void CCrayonNew::LayDabRun(const SDabRun& run, EDabRunForm form) {
  const SPiece piece = PieceOf();
  const bool lanes = form == EDabRunForm::kAvx2;
  // A tip of one colour and metallic value averages to them wherever it is
  // read: of an averaging read only the shine is left to work out.
  CPaintCell tip{};
  tip.colour = NewHd.paint[0].colour;
  tip.metallic = static_cast<uint8_t>(NewHd.paint[0].value7);
  const dry_stick::SGrainRange& grain = piece.share.grain;
  const SCrayonPiece lanePiece{nibProfile,
                               nibReversed,
                               segmentKind,
                               piece.share.oldPressure,
                               piece.share.pressureRise,
                               grain.oldMin,
                               grain.newMin,
                               grain.oldMax,
                               grain.newMax,
                               piece.softEdge};
  const SCrayonTip oneColour{tip.colour,
                             tip.metallic,
                             OldHd.paint,
                             NewHd.paint,
                             tipHoldsOneColour && shineSums.ready ? &shineSums : nullptr,
                             piece.most};
  for (int i = 0; i < run.count; i += kCrayonLanes) {
    const int count = std::min(kCrayonLanes, run.count - i);
    SCrayonCells cells;
    if (lanes && tipHoldsOneColour) {
      // Up to eight cells worked out, read and laid at once, but for those
      // on which the mixer blends the tip.
      uint32_t shines[kCrayonLanes] = {};
      int32_t laid[kCrayonLanes];
      if (const int blended =
              CrayonOneColourAvx2(lanePiece, oneColour, run, i, count, &cells, shines, laid);
          blended >= 0) {
        for (int left = blended; left != 0; left &= left - 1) {
          const int k = __builtin_ctz(static_cast<unsigned>(left));
          CPaintCell nib = tip;
          nib.SetShine(shines[k]);
          LayTip(run.cells[i + k], nib, laid[k], cells.scrape[k]);
        }
        continue;
      }
    }
    if (lanes && CrayonCellsAvx2(lanePiece, run, i, count, &cells)) {
      // The tip read where a cell may take colour, then what each lays
      // worked out in lanes.
      CPaintCell nibs[kCrayonLanes] = {};
      uint32_t alphas[kCrayonLanes] = {};
      const int reads = cells.mayLay;
      // A tip of one colour and metallic value reads them wherever it is
      // read; the shine of a point, and of a span out of the sums, is read
      // in lanes.
      int shineReads = tipHoldsOneColour ? reads & cells.points : 0;
      uint32_t shines[kCrayonLanes] = {};
      if (shineReads != 0 &&
          !CrayonPointShinesAvx2(OldHd.paint, NewHd.paint, cells, shineReads, shines)) {
        shineReads = 0;
      }
      if (const int spans = tipHoldsOneColour ? reads & ~cells.points : 0;
          spans != 0 && oneColour.shineSums) {
        shineReads |= CrayonSpanShinesAvx2(*oneColour.shineSums, OldHd.paint, NewHd.paint, cells,
                                           spans, shines);
      }
      for (int left = shineReads; left != 0; left &= left - 1) {
        const int k = __builtin_ctz(static_cast<unsigned>(left));
        nibs[k] = tip;
        nibs[k].SetShine(shines[k]);
        alphas[k] = tip.colour >> 24;
      }
      for (int left = reads & ~shineReads; left != 0; left &= left - 1) {
        const int k = __builtin_ctz(static_cast<unsigned>(left));
        const float along = run.alongAcross[i + k][0];
        if (cells.points & (1 << k)) {
          // The lanes found the place the span would.
          const int at = cells.pointAt[k];
          // The crayon lays no height: the depth is not read.
          ReadNibPaintPoint<false>(OldHd.paint, NewHd.paint, at >> 8,
                                   static_cast<uint32_t>(at & 255), along, &nibs[k]);
        } else if (const SPaintSample* one = OnePaintBetween(nibPaintSums, OldHd.paint, NewHd.paint,
                                                             cells.spanLow[k], cells.spanHigh[k])) {
          // The lanes found the span's ends.
          nibs[k] = TipOf(*one);
        } else {
          // The lanes found the span's samples and weights.
          const SSpanSamples span{cells.before[k], cells.beforeShare[k], cells.first[k],
                                  cells.end[k],    cells.last[k],        cells.lastShare[k]};
          uint32_t shine = 0;
          if (tipHoldsOneColour && nibPaintSums.Ready() &&
              AverageNibShine(nibPaintSums, span, along, &shine)) {
            nibs[k] = tip;
            nibs[k].SetShine(shine);
          } else {
            float height = 0.0f;
            ReadNibPaint(&nibs[k], &height, along, piece.share.Across(run.alongAcross[i + k][1]),
                         run.widths[i + k]);
          }
        }
        alphas[k] = nibs[k].colour >> 24;
      }
      int32_t laid[kCrayonLanes];
      if (CrayonLaidAvx2(cells, alphas, run.coverage + i, reads, piece.most, laid)) {
        for (int k = 0; k < count; ++k) LayTip(run.cells[i + k], nibs[k], laid[k], cells.scrape[k]);
        continue;
      }
      for (int k = 0; k < count; ++k) {
        LayCell(piece, run.cells[i + k], run.alongAcross[i + k][0],
                piece.share.Across(run.alongAcross[i + k][1]), run.widths[i + k],
                run.coverage[i + k],
                {cells.amount[k], cells.p2[k], cells.e[k], cells.f[k], cells.scrape[k]});
      }
      continue;
    }
    for (int k = i; k < i + count; ++k) {
      PaintCell(piece, run.cells[k], run.grain[k], run.alongAcross[k], run.widths[k],
                run.coverage[k]);
    }
  }
}
