// The chalk: its dome, its width, and the dab that lays the paint colour on
// the grain's peaks with a sparkle and rubs the paint's height down.
#include "tools/ChalkNew.h"

#include <algorithm>
#include <bit>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/cells/PaintCell.h"
#include "paint/light/PaintGammaTable.h"
#include "tools/ChalkDabLanes.h"
#include "tools/base/CellRounding.h"
#include "tools/base/DabRun.h"
#include "tools/base/NibProfileRead.h"
#include "tools/base/ToolPropertyTable.h"

CChalkNew::CChalkNew() : CToolBase(kToolId) {}

CChalkNew::~CChalkNew() = default;

float CChalkNew::GetNibSize(float pressure) {
  return dry_stick::NibSize(pressure, size, GetNibMinimumScale());
}

// Only the first value of each sample shapes the dab. The second is zeroed here, and PaintCell
// reads it into a variable it ignores.
int CChalkNew::RebuildTables() {
  for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
    nibProfile[i].first = dry_stick::DomeAt(i);
    nibProfile[i].second = 0.0f;
  }
  return 0;
}

void CChalkNew::BuildNibProfile() {
  GetPaintColour(&strokeColour);
  strokeMetallic = GetMetallicValue();
}

// Stirs in the step count, then the bit patterns of u and v, and keeps the low 16 bits. The order
// matters: LayDabRun does the first stir itself and the lanes do the other two, so a change here
// must be made there as well.
uint32_t CChalkNew::Sparkle(uint32_t seed, int steps, const float alongAcross[2]) {
  uint32_t h = StirSparkle(seed, static_cast<uint32_t>(steps));
  h = StirSparkle(h, std::bit_cast<uint32_t>(alongAcross[0]));
  h = StirSparkle(h, std::bit_cast<uint32_t>(alongAcross[1]));
  return h & 0xFFFFu;
}

struct CChalkNew::SPiece {
  dry_stick::SPieceShare share;
  PixelARGB colour;
  float metallic;
  uint32_t seed;
  int steps;
};

// Copies the tool's state once, so that a run's cells share it instead of reading it again for
// each cell.
CChalkNew::SPiece CChalkNew::PieceOf() const {
  return {
      {OldHd, NewHd, segmentKind, nibReversed}, strokeColour, strokeMetallic, random.s0, stepCount};
}

// The reference for one cell. ChalkCellsAvx2 repeats these float steps in the same order, so
// reordering or regrouping them here makes the two forms differ.
[[gnu::always_inline]] inline void CChalkNew::PaintCell(const SPiece& piece, CPaintCell* cell,
                                                        int grain, const float alongAcross[2],
                                                        float nibWidth, int coverage) {
  const float u = alongAcross[0], v = alongAcross[1];
  float A = 0.0f, unused = 0.0f;
  ReadNibProfile(&A, &unused, piece.share.Across(v), nibWidth);
  if (piece.share.kind != kSegmentBody) A = dry_stick::ShapeCap(piece.share.kind, A, u, v);
  // The stroke's alpha scaled by the nib's amount and the coverage: 255 * 0.5 * 128 = 16320, and
  // >> 8 gives 63.
  const int s =
      RoundCellValue(static_cast<float>(piece.colour >> 24) * A * static_cast<float>(coverage)) >>
      8;

  const float pu = piece.share.PressureAt(u);
  const float q = dry_stick::GrainTerm(piece.share.grain, grain, u, pu);
  const float rub = std::min(1.0f, 0.8f * pu * A);
  const float e = std::min(1.0f, 0.2f * pu + 0.2f);
  // Height of the cell above the level where colour stops. With pu 0.5, A 1 and q 0.5, rub is 0.4,
  // e is 0.3 and f is 0.2, so an s of 200 lays about 67. Where rub exceeds q, f exceeds e and the
  // quotient passes 1, hence the clamp to 255.
  const float f = std::max(0.0f, e - (q - rub));
  const int s2 = std::clamp(RoundCellValue(pu * static_cast<float>(s) * f / e), 0, 255);
  LayCell(piece, cell, alongAcross, s2, rub);
}

[[gnu::always_inline]] inline void CChalkNew::LayCell(const SPiece& piece, CPaintCell* cell,
                                                      const float alongAcross[2], int s2,
                                                      float rub) {
  if (s2 != 0) {
    const uint32_t n = Sparkle(piece.seed, piece.steps, alongAcross);
    // Scales with the alpha laid and stays below it: n 32768 and s2 128 give 64. The largest
    // product, 65535 * 255, fits in 32 bits.
    const uint32_t shine = (n * static_cast<uint32_t>(s2)) >> 16;
    const uint32_t metallic = static_cast<uint32_t>(
        std::clamp(RoundCellValue(piece.metallic * static_cast<float>(n)) >> 8, 0, 255));
    Lay(piece, cell, s2, shine, metallic);
  }
  Rub(cell, rub);
}

// The stroke colour's own alpha is masked off because s2 already includes it.
[[gnu::always_inline]] inline void CChalkNew::Lay(const SPiece& piece, CPaintCell* cell, int s2,
                                                  uint32_t shine, uint32_t metallic) {
  cell->BlendColourGamma((static_cast<uint32_t>(s2) << 24) | (piece.colour & 0xFFFFFFu), shine,
                         metallic, &g_paintGammaTable);
  cell->SetWet(0);
}

[[gnu::always_inline]] inline void CChalkNew::Rub(CPaintCell* cell, float rub) {
  // Nothing to rub down on bare paper.
  const int d = cell->depth;
  if (d == 0) return;
  // The clamp to 0..d keeps the 16-bit depth from wrapping below zero: a depth of 1000 with rub
  // 0.4 becomes 600.
  cell->depth =
      static_cast<uint16_t>(d - std::clamp(RoundCellValue(rub * static_cast<float>(d)), 0, d));
}

int CChalkNew::ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                          int coverage) {
  PaintCell(PieceOf(), cell, grain, alongAcross, nibWidth, coverage);
  return 0;
}

// The lanes read a point of the profile as far as the single cell does.
static_assert(kProfilePointLimit == 1.7f);

void CChalkNew::ComputeDabRun(const SDabRun& run) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  LayDabRun(run, hasAvx2 ? EDabRunForm::kAvx2 : EDabRunForm::kCellByCell);
}

void CChalkNew::LayDabRun(const SDabRun& run, EDabRunForm form) {
  const SPiece piece = PieceOf();
  const bool lanes = form == EDabRunForm::kAvx2;
  // The seed goes in with the step count already stirred, leaving only u and v to each lane.
  const SChalkPiece lanePiece{nibProfile,
                              nibReversed,
                              segmentKind,
                              piece.share.oldPressure,
                              piece.share.pressureRise,
                              piece.share.grain.oldMin,
                              piece.share.grain.newMin,
                              piece.share.grain.oldMax,
                              piece.share.grain.newMax,
                              static_cast<float>(piece.colour >> 24),
                              StirSparkle(piece.seed, static_cast<uint32_t>(piece.steps)),
                              piece.metallic};
  // Groups of eight with a shorter last one: 19 cells go as 8, 8 and 3.
  for (int i = 0; i < run.count; i += kChalkLanes) {
    const int count = std::min(kChalkLanes, run.count - i);
    SChalkCells cells;
    // A refusal comes before any cell of the group is painted, so the loop below can work the
    // whole group without laying colour twice.
    if (lanes && ChalkCellsAvx2(lanePiece, run, i, count, &cells)) {
      for (int k = 0; k < count; ++k) {
        CPaintCell* cell = run.cells[i + k];
        if (cells.laid[k] != 0) {
          Lay(piece, cell, cells.laid[k], static_cast<uint32_t>(cells.shine[k]),
              static_cast<uint32_t>(cells.metallic[k]));
        }
        Rub(cell, cells.rub[k]);
      }
      continue;
    }
    for (int k = i; k < i + count; ++k) {
      PaintCell(piece, run.cells[k], run.grain[k], run.alongAcross[k], run.widths[k],
                run.coverage[k]);
    }
  }
}

ToolPropertyTable CChalkNew::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(nullptr),
      ActionRow(nullptr),
      SizeRow(nullptr),
  };
  return kRows;
}
