#pragma once
#include "tools/NibEdges.h"
#include "tools/base/ToolBase.h"
#include "tools/base/UnitClamp.h"

// The paint roller: a wide roller whose width does not follow pressure. It
// lays an even, thin coat across almost all of its width, presses the
// paint it rolls over flat in proportion to pressure and scrapes colour
// away where it presses a cell to nothing. Like the oil brush it carries
// paint in a nib of 120 samples that picks wet paint up as it rolls. Its
// settings are the thinners and the loading, beside the base's auto-clean,
// weight and size.
//
// It keeps the base's stroke steps; its own parts are the tables built from
// the size, the nib loaded at pen-down, the pickup into each sample at
// every piece and the dab that paints one cell. ComputeDab runs on several
// fill jobs at once and only reads the tool.
class CPaintRoller : public CToolBase {
 public:
  static constexpr int kThinnersId = static_cast<int>(0xB2D05E35u);
  static constexpr int kLoadingId = static_cast<int>(0xB2D05E36u);
  static constexpr int kAutoCleanId = static_cast<int>(0xB2D05E3Fu);
  // The weight the roller starts from, lighter than the base's.
  static constexpr float kDefaultWeight = 0.25f;

  CPaintRoller();
  ~CPaintRoller() override;

  int ResetToDefaults() override;
  // The pressure does not change the roller's width.
  float GetNibSize(float pressure) override;
  void BuildNibProfile() override;
  int SupportsAutoClean() override { return 1; }
  float GetDotLength() override { return 0.2f; }
  // Thinners and loading; a longer block's rest is left to the base reader.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override;
  float GetMinNibSize() override { return 3.0f; }
  float GetMaxNibSize() override { return 400.0f; }
  float GetDabSpacing(float nibSize) override { return nibSize / 8.0f + 1.0f; }
  float GetJumpCapLength() override { return 0.4f; }
  float GetStartCapLength() override { return 0.4f; }
  int PicksUpPaint() override { return 1; }
  void PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index) override;
  // The samples over nothing wet eight at a time where the processor has
  // AVX2, the rest one by one.
  void PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) override;
  int ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                 int coverage) override;
  void ComputeDabRun(const SDabRun& run) override;
  ToolPropertyTable PropertyTable() const override;

  float GetNoiseFrequency() const { return noiseFrequency; }

  // How a run's nib paint is read and its cells laid: cell by cell (the
  // reference), or eight cells at a time with AVX2, which gives the same
  // cells.
  enum class EDabRunForm { kCellByCell, kAvx2 };

 protected:
  // ComputeDabRun in the given form; the AVX2 one only where the processor
  // has it.
  void LayDabRun(const SDabRun& run, EDabRunForm form);

 private:
  // The nib's paint at a cell and the amount it lays there.
  float NibAt(const float alongAcross[2], float nibWidth, CPaintCell* nib);
  // The dab of one cell with the nib's paint read there.
  void LayNib(CPaintCell* cell, int grain, float along, const CPaintCell& nib, float amount,
              int coverage);
  // The most a sample lays at the current pressure.
  float MostLaid() const;
  // Within 0..1: SetProperty keeps any float, and past that the coat's
  // depth outgrows int arithmetic.
  float UsedThinners() const { return ClampUnit(thinners); }
  // The share of its reserve a sample over a cell lays.
  float ShareLaid() const;
  // The cap of a piece that is not a body piece: the amount, frayed.
  float ShapeCap(float amount, float along, float across, float nibWidth) const;

  float thinners = 0.5f;
  float loading = 0.5f;
  // Across the nib: the caps' noise step.
  float noiseFrequency = 0.0f;
  // The profile's first channels in a row, for the run form's reads.
  SNibEdges nibEdges;
};
