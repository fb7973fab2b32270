#pragma once
#include "framework/imaging/ValueNoiseRows.h"
#include "tools/NibEdges.h"
#include "tools/OilPaintDabLanes.h"
#include "tools/base/ToolBase.h"

// The oil brush: a bristle brush of 120 bristles that lays thick paint with
// height, which follows and fills the paper grain, picks wet paint up from
// the canvas into its bristles as it moves and mixes it into what it lays,
// so that strokes smear through wet paint, run dry as the brush empties and
// keep ridges and streaks. Its settings are the paint load, the thinners,
// a flat tip and dry paint, beside the base's auto-clean, weight and size.
//
// It keeps the base's stroke steps; its own parts are the tables built from
// its settings, the nib loaded at pen-down, the pickup into each bristle at
// every piece and the dab that paints one cell. ComputeDab runs on several
// fill jobs at once and only reads the tool.
class COilPaintNew : public CToolBase {
 public:
  static constexpr int kThinnersId = static_cast<int>(0xB2D05E35u);
  static constexpr int kLoadingId = static_cast<int>(0xB2D05E36u);
  static constexpr int kAutoCleanId = static_cast<int>(0xB2D05E3Fu);
  static constexpr int kDryId = static_cast<int>(0xB2D05E40u);
  static constexpr int kFlatId = kSquareEndsId;
  static constexpr float kLeastNib = 1.6f;
  static constexpr float kMostNib = 120.0f;

  COilPaintNew();
  ~COilPaintNew() override;

  int ResetToDefaults() override;
  float GetNibSize(float pressure) override;
  // The nib fully opened, as a loaded brush lays it once the stroke is
  // under way, half as wide across; flat tips in the second form.
  bool GetNibOutline(float sizeFactor, SNibOutline* outline) override;
  void BuildNibProfile() override;
  int SupportsAutoClean() override { return 1; }
  float GetDotLength() override { return 0.5f; }
  // Thinners, loading, flat, dry; the last two only while the block lasts.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override;
  float GetMinNibSize() override { return kLeastNib; }
  float GetMaxNibSize() override { return kMostNib; }
  float GetDabSpacing(float nibSize) override { return nibSize / 10.0f + 0.6f; }
  float GetEndCapLength() override { return flat ? 1.3f : 1.0f; }
  int PicksUpPaint() override { return 1; }
  void SweepNib(const SStrokeTarget& target) override;
  void PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index) override;
  // Eight bristles at a time where nothing is picked up and the processor
  // allows, the same samples.
  void PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) override;
  int ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                 int coverage) override;
  // Eight cells at a time where the processor allows, the same cells.
  void ComputeDabRun(const SDabRun& run) override;
  ToolPropertyTable PropertyTable() const override;

  float GetNoiseFrequency() const { return noiseFrequency; }

 private:
  // The cap of a piece that is not a body piece: scales the amount and, for
  // a click's dab, replaces the nib's depth.
  // The nib at a pressure before the opening of the stroke's first cells.
  float OpenNibSize(float pressure) const;
  float ShapeCap(float amount, float along, float across, float nibWidth, CPaintCell* nib) const;
  // The run form's values of the piece being filled.
  SOilPiece PieceOf() const;
  // The nib's paint at the cell of the piece being filled, shaped by its
  // cap where it is not a body piece; the amount laid comes back.
  float NibPaintAt(const float alongAcross[2], float nibWidth, CPaintCell* nib);
  // A click's dab's run on AVX2: the paint read at its jittered places
  // cell by cell, laid eight cells at a time.
  void ComputeDotRun(const SDabRun& run);

  float thinners = 0.25f;
  float loading = 0.5f;
  int dry = 0;
  int flat = 0;
  // Across the nib per bristle: the streak noise's step.
  float noiseFrequency = 0.0f;
  // The profile's first channels in a row, for the run form's reads.
  SNibEdges nibEdges;

  // Every bristle's streak noise (0..1) at the travel, seed and noise
  // frequency it was taken for: the pickups of one sweep read it here.
  float StreakNoise(int index);
  // PickUpPaint with the bristle's streak noise n already taken: each
  // bristle streaks in its own way along the stroke.
  void PickUpWithStreak(CPaintCell* cell, SPaintSample* sample, int index, float n);
  float streakNoise[SStrokeInputState::kPaintSamples] = {};
  // The bristles' rows of the streak noise down the travel's lattice
  // column.
  CValueNoiseRows streakRows;
  uint32_t streakTravel = 0;
  uint32_t streakSeed = 0;
  float streakFrequency = 0.0f;
  bool streaksTaken = false;
};
