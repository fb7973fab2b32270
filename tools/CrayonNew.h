#pragma once
#include "tools/CrayonDabLanes.h"
#include "tools/DryStick.h"
#include "tools/base/ToolBase.h"

// The wax crayon: a tip that leaves colour mostly on the raised parts of the
// paper grain, more evenly as pressure grows, scrapes down the height of
// paint it passes over and smears the colours it crosses into its own tip,
// which the paint colour refreshes by pressure. It lays no height of its
// own. Its one setting beside the base's weight and size is the softness.
//
// It keeps the base's stroke steps and nib sweep; its own parts are the dome
// across the tip, the tip loaded at pen-down, the pickup into each sample and
// the dab that paints one cell, which runs on several fill jobs at once and
// only reads the tool.
class CCrayonNew : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kCrayon;
  static constexpr int kSoftnessId = static_cast<int>(0xB2D05E37u);

  CCrayonNew();
  ~CCrayonNew() override;

  int ResetToDefaults() override;
  float GetNibSize(float pressure) override;
  void BuildNibProfile() override;
  // The softness.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override;
  float GetMinNibSize() override { return dry_stick::kMinNibSize; }
  float GetMaxNibSize() override { return dry_stick::kMaxNibSize; }
  float GetDabSpacing(float nibSize) override { return dry_stick::DabSpacing(nibSize); }
  float GetEndCapLength() override { return dry_stick::kCapLength; }
  float GetStartCapLength() override { return dry_stick::kCapLength; }
  int PicksUpPaint() override { return 1; }
  void PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index) override;
  void PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) override;
  int ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                 int coverage) override;
  void ComputeDabRun(const SDabRun& run) override;
  // Finds whether the tip holds one colour and metallic value before the
  // piece's rows are filled.
  int FillSegmentQuad(const SStrokeTarget& target, int crossing, tCPointF r) override;
  ToolPropertyTable PropertyTable() const override;

  // How a run is laid: cell by cell (the reference), or eight cells at a
  // time with AVX2, which gives the same cells.
  enum class EDabRunForm { kCellByCell, kAvx2 };

 protected:
  // ComputeDabRun in the given form; the AVX2 one only where the processor
  // has it.
  void LayDabRun(const SDabRun& run, EDabRunForm form);
  // How the pickup across the tip is taken: sample by sample (the
  // reference), or eight samples at a time with AVX2 where the samples'
  // colours stay, which gives the same samples.
  enum class EPickupForm { kSampleBySample, kAvx2 };
  // PickUpPaintAcross in the given form; the AVX2 one only where the
  // processor has it.
  void PickUpAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples], EPickupForm form);

 private:
  struct SPickup;
  SPickup PickupOf();
  void PickUp(const SPickup& pickup, const CPaintCell& cell, SPaintSample* sample, int index);
  struct SPiece;
  SPiece PieceOf() const;
  void PaintCell(const SPiece& piece, CPaintCell* cell, int grain, const float alongAcross[2],
                 float nibWidth, int coverage);
  // What decides a cell: the tip's height there, the squared pressure, the
  // edge, the share above it and the share of the height scraped down.
  struct SCellTerms {
    float amount, p2, e, f, scrape;
  };
  // Whether a cell of these terms may take colour, and so reads the tip.
  static bool MayLay(const SCellTerms& terms, int coverage);
  // The tip's colour, shine and metallic where a cell reads them: where
  // one paint fills the span it reads, or anywhere.
  static CPaintCell TipOf(const SPaintSample& one);
  CPaintCell ReadTip(float along, float across, float nibWidth);
  // The tip's colour laid by the alpha s2 (none at 0) and the height
  // scraped down by its share.
  static void LayTip(CPaintCell* cell, const CPaintCell& nib, int s2, float scrape);
  // The cell painted and scraped by its terms.
  void LayCell(const SPiece& piece, CPaintCell* cell, float along, float across, float nibWidth,
               int coverage, const SCellTerms& terms);

  float softness = 0.5f;
  // While a piece's rows are filled: every sample of both heads holds paint
  // of one colour and one metallic value, as a tip that crosses bare paper
  // carries it, its shine alone differing from sample to sample. The fill
  // jobs only read it.
  bool tipHoldsOneColour = false;
  // And then both heads' shines summed, for the spans' reads of them.
  SCrayonShineSums shineSums;
};
