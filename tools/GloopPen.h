#pragma once
#include "framework/base/Array.h"
#include "tools/GloopGrainRows.h"
#include "tools/base/ToolBase.h"

// The gloop pen: paint that builds up into blobs with crisp rims. Every
// stroke point stamps a soft round nib, stretched and skewed by the pen's
// tilt and thinned where the grain stands high, adding a share of the
// coverage still missing; at pen-up the base lays the coverage through the
// pen's opacity curve, which lays nothing up to the threshold, full
// strength just above it and settles to the floor where fully covered.
class CGloopPen : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kGloopPen;
  static constexpr int kRiseId = static_cast<int>(0xB2D05E4Du);
  static constexpr int kHoldId = static_cast<int>(0xB2D05E4Eu);
  static constexpr int kFallId = static_cast<int>(0xB2D05E4Fu);
  static constexpr int kFloorId = static_cast<int>(0xB2D05E50u);
  static constexpr int kOpacityId = static_cast<int>(0xB2D05E65u);
  static constexpr int kBlendModeId = static_cast<int>(0xB2D05E47u);

  // One band of a stamp, as a job receives it.
  struct SGloopStampJob {
    const SStrokeTarget* target;
    tCRect rect;
    int firstRow;
    int endRow;
    float half;
    float sine;
    float cosine;
    float altitude;
    float cap;
  };

  CGloopPen();
  ~CGloopPen() override;

  int ResetToDefaults() override;
  float GetNibSize(float pressure) override;
  void BuildNibProfile() override {}
  // Blend mode, opacity, threshold, rise, hold, fall, floor.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 150.0f; }
  float GetDabSpacing(float nibSize) override { return nibSize / 16.0f + 1.0f; }
  int UsesCurveStepping() override { return 1; }
  int BeginStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int EndStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  ToolPropertyTable PropertyTable() const override;

  // Rows firstRow..endRow - 1 of rect, relative to its top.
  void StampBand(const SStrokeTarget& target, const tCRect& rect, int firstRow, int endRow,
                 float half, float sine, float cosine, float altitude, float cap);
  // The pens' mean altitude as a stamp uses it: at 0 the nib's reach is
  // unbounded, and the far edge's bias passes its pole below about 0.23.
  static float UsedAltitude(float altitude);

  float GetLastRawNibSize() const { return lastRawNibSize; }
  const float* GetCurve() const { return transitCurve; }
  int GetCurveOn() const { return transitCurveOn; }

  // One word of the opacity curve, stored as it is given.
  static void SetCurveWord(CToolBase& tool, int word, float value);

 private:
  static int StampJob(intptr_t tool, intptr_t job);
  void SetCurveDefaults();

  float lastRawNibSize = 0.0f;
  tCPointF previousPosition;
  tCArray<SGloopStampJob> stampJobs;
  CGloopGrainRows grainRows;
};
