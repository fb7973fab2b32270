#pragma once
#include "tools/PenInkAlphas.h"
#include "tools/PenPiece.h"
#include "tools/base/ToolBase.h"

// The pen: ink lines whose width follows the pressure. Its nib is the
// base's row of 120 samples, filled with the ink at pen-down; as the base
// sweeps the nib along the stroke each sample picks up a little of the
// paint under it and is refilled from the pen, so wet paint tints and drags
// the ink. Every cell under the nib takes the ink by the nib's profile, the
// paper grain and the pressure, darkening the paper like a transparent ink
// or, with opaque ink, covering like an opaque one.
//
// ComputeDab runs on several fill jobs at once and only reads the tool.
class CPenNew : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kPen;
  static constexpr int kPressureWidthId = static_cast<int>(0xB2D05E37u);
  static constexpr int kWetnessId = static_cast<int>(0xB2D05E38u);
  static constexpr int kOpaqueInkId = static_cast<int>(0xB2D05E43u);

  CPenNew();
  ~CPenNew() override;

  int ResetToDefaults() override;
  float GetNibSize(float pressure) override;
  // The ink of the stroke from the paint colour, into every nib sample.
  void BuildNibProfile() override;
  // Pressure to width, wetness, then opaque ink while the block lasts.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override;
  float GetMinNibSize() override { return 0.0f; }
  float GetMaxNibSize() override { return 50.0f; }
  float GetDabSpacing(float nibSize) override { return nibSize / 8.0f + 1.0f; }
  float GetEndCapLength() override { return 2.0f; }
  float GetStartCapLength() override { return 2.0f; }
  int PicksUpPaint() override { return 1; }
  void PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index) override;
  void PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) override;
  int ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                 int coverage) override;
  void ComputeDabRun(const SDabRun& run) override;
  // Finds whether both heads hold one RGB before the piece's rows are
  // filled.
  int FillSegmentQuad(const SStrokeTarget& target, int crossing, tCPointF r) override;
  ToolPropertyTable PropertyTable() const override;

  PixelARGB GetInkColour() const { return inkColour; }

  // How a run is laid: cell by cell (the reference), or with the cells'
  // terms eight at a time with AVX2, which gives the same cells.
  enum class EDabRunForm { kCellByCell, kAvx2 };
  // How the pickup across the nib is taken: sample by sample (the
  // reference), or eight samples at a time with AVX2 where the mixes take
  // no blending, which gives the same samples.
  enum class EPickupForm { kSampleBySample, kAvx2 };

 protected:
  // ComputeDabRun in the given form; the AVX2 one only where the
  // processor has it.
  void LayDabRun(const SDabRun& run, EDabRunForm form);
  // PickUpPaintAcross in the given form, likewise.
  void PickUpAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples], EPickupForm form);

  // Ready while a piece is filled where both heads hold one RGB and the
  // processor has AVX2; the nib's paint sums are not built then.
  SPenInkAlphas inkAlphas;

 private:
  // Below this nib the line gets lighter rather than thinner; it grows
  // with a replay's scale as the nib does.
  float ThinLineLimit() const;
  SPenPiece PieceDab() const;
  // The ink's colour and the nib's cover at a cell, as SampleNibPaint finds
  // them, without the rest of the paint, which the pen does not lay.
  PixelARGB InkAt(float* cover, float newWeight, float position, float width);
  // InkAt at a cell of the piece, its cover shaped by the caps of the
  // ends' pieces.
  PixelARGB CellInk(const SPenPiece& piece, const float alongAcross[2], float nibWidth,
                    float* cover);
  void DabCell(const SPenPiece& piece, CPaintCell* cell, int grain, const float alongAcross[2],
               float nibWidth, int coverage);
  // The ink's colour and the nib's cover, as InkAt finds them, at the
  // cells of a body piece's run that average the samples, out of the sums
  // built for AVX2; returns the cells it leaves to InkAt, bit i for cell i.
  uint64_t AverageInk(const SPenPiece& piece, const SDabRun& run, PixelARGB* nibs, float* covers);

  // The pickup's scales, which follow the settings and the ink: the
  // alpha scale (1..256) of paint picked up from a cell without depth and
  // from one with, and each sample's refill from the pen.
  void RefreshPickupScales();

  float pressureWidth = 0.5f;
  float wetness = 0.5f;
  int opaqueInk = 0;
  PixelARGB inkColour = 0;
  int inkMetallic = 0;
  float unclampedNib = 0.0f;
  uint32_t pickedScale[2] = {};
  PixelARGB refills[SStrokeInputState::kPaintSamples] = {};
};
