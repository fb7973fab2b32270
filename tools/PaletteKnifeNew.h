#pragma once
#include "paint/ToolIds.h"
#include "tools/NibEdges.h"
#include "tools/SmudgeNew.h"

// The palette knife spreads, scrapes and moves paint already on the
// canvas. In modes 0 and 1 its blade of 120 samples carries paint along
// the stroke: each sample scoops up wet paint, or butts against dry opaque
// paint, under it, and the blade lays what it carries into every cell
// under it, raising or lowering the paint's depth; its edge is frayed by
// value noise. Mode 0 lays across the whole blade, mode 1 from one edge.
// Modes 2 to 4 are the smudge passes, and there the knife answers every
// stroke and nib question as the smudge tool does.
class CPaletteKnifeNew : public CSmudgeNew {
 public:
  static constexpr int kToolId = tool_id::kPaletteKnife;
  static constexpr int kModeId = static_cast<int>(0xB2D05E60u);
  static constexpr int kLoadingId = static_cast<int>(0xB2D05E36u);
  static constexpr int kBladeAngleId = static_cast<int>(0xB2D05E49u);
  static constexpr int kAutoCleanId = static_cast<int>(0xB2D05E3Fu);
  static constexpr int kFollowPenId = static_cast<int>(0xB2D0607Du);
  static constexpr int kCarryId = static_cast<int>(0xB2D05E61u);
  static constexpr int kEdgeWidthId = static_cast<int>(0xB2D05E5Au);
  static constexpr int kFleckSizeId = static_cast<int>(0xB2D05E5Bu);
  static constexpr int kFleckCountId = static_cast<int>(0xB2D05E5Cu);
  static constexpr int kFleckSoftnessId = static_cast<int>(0xB2D05E5Du);
  static constexpr int kTravelId = static_cast<int>(0xB2D05E5Eu);
  static constexpr int kBlurAmountId = static_cast<int>(0xB2D05E37u);
  static constexpr uint32_t kMessagePropertyListChanged = 0xFF001062u;
  // The mode choice: its count and the text lists that name the modes.
  static constexpr int kModeCount = 5;
  static constexpr int kModeNamesList = 50130;
  static constexpr int kModeImagesList = 50135;
  static constexpr float kBladeLeast = 4.0f;
  static constexpr float kBladeMost = 120.0f;

  CPaletteKnifeNew();
  ~CPaletteKnifeNew() override;

  int ResetToDefaults() override;
  float GetNibSize(float pressure) override;
  bool GetNibOutline(float sizeFactor, SNibOutline* outline) override {
    return RoundNibOutline(sizeFactor, outline);
  }
  // Loads or empties the blade at pen-down.
  void BuildNibProfile() override;
  int SupportsAutoClean() override { return Blade(); }
  float GetDotLength() override { return Blade() ? 0.05f : 1.0f; }
  // Mode, blur amount, carry, the scatter settings, then loading,
  // auto-clean, follow-pen angle and blade angle.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  // The blade's two profiles, and the angle the base turns it by.
  int RebuildTables() override;
  float GetMinNibSize() override { return Blade() ? kBladeLeast : kLeastNib; }
  float GetMaxNibSize() override { return Blade() ? kBladeMost : kMostNib; }
  float GetDabSpacing(float nibSize) override {
    return Blade() ? nibSize / 50.0f + 2.0f : CSmudgeNew::GetDabSpacing(nibSize);
  }
  int UsesCurveStepping() override { return Blade() ? 0 : 1; }
  int SuppressesTimedSteps() override { return Blade() ? 0 : CSmudgeNew::SuppressesTimedSteps(); }
  float GetJumpCapLength() override { return Blade() ? 0.1f : 1.0f; }
  float GetEndCapLength() override { return Blade() ? 0.1f : 1.0f; }
  float GetStartCapLength() override { return Blade() ? 0.1f : 1.0f; }
  int PicksUpPaint() override { return Blade(); }
  void PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index) override;
  // Eight samples at a time with AVX2 where the processor has it, those
  // that mix two paints one at a time.
  void PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) override;
  int BeginStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int EndStroke(const SStrokeTarget& target, tCRect* dirty) override;
  // The blade's deposit in modes 0 and 1; nothing in the others.
  int ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                 int coverage) override;
  void ComputeDabRun(const SDabRun& run) override;
  float GetDirectionInertia() override { return Blade() ? 5.0f : 3.0f; }
  ToolPropertyTable PropertyTable() const override;

  float GetLoading() const { return loading; }
  const SNibProfileSample& GetProfile(int index) const { return nibProfile[index]; }

  // How a run's blade paint is read and its cells laid: cell by cell (the
  // reference), or eight cells at a time with AVX2, which gives the same
  // cells.
  enum class EDabRunForm { kCellByCell, kAvx2 };

 protected:
  // ComputeDabRun in the given form; the AVX2 one only where the processor
  // has it.
  void LayDabRun(const SDabRun& run, EDabRunForm form);

 private:
  // Modes 0 and 1 lay paint with the blade; the others smudge.
  int Blade() const { return mode < kModeDrag; }
  void SetMode(float value);

  float loading = 0.0f;
  // As it was set; the base turns the blade by its finite fraction.
  float bladeAngle = 0.0f;
  SNibEdges nibEdges;
  // The samples the last sweep's lanes left to the single calls (or, where
  // it took none in lanes, those mixing two paints), as a guide to the
  // next sweep's pickup: 0 at each stroke's start.
  int samplesLeft = 0;
};
