#pragma once
#include "framework/base/Array.h"
#include "framework/base/PenSample.h"
#include "tools/InkStampReaches.h"
#include "tools/base/ToolBase.h"

// The ink pen: crisp calligraphic lines from an elliptical or flat nib
// whose width follows the pressure and whose thickness and direction are
// settings. Each stroke point stamps the nib into the transit coverage,
// keeping the larger value per cell; the base lays the coverage as paint
// of the current colour at pen-up. With smoothing or taper on, the
// recorded samples are refined at pen-up and the stroke is stamped again.
class CInkPen : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kInkPen;
  static constexpr int kNibAspectId = static_cast<int>(0xB2D05E48u);
  static constexpr int kNibAngleId = static_cast<int>(0xB2D05E49u);
  static constexpr int kOpacityId = static_cast<int>(0xB2D05E65u);
  static constexpr int kSmoothingId = static_cast<int>(0xB2D05E4Bu);
  static constexpr int kTaperId = static_cast<int>(0xB2D05E3Au);
  static constexpr int kBlendModeId = static_cast<int>(0xB2D05E47u);
  static constexpr int kFlatNibId = static_cast<int>(0xB2D05E4Au);
  static constexpr int kSoftEdgeId = static_cast<int>(0xB2D05E58u);

  // One band of a stamp, as a job receives it.
  struct SInkStampJob {
    const SStrokeTarget* target;
    tCRect rect;
    int firstRow;
    int endRow;
    float half;
    float sine;
    float cosine;
    float cap;
    float theta;
    int measureOnly;
  };

  CInkPen();
  ~CInkPen() override;

  int ResetToDefaults() override;
  float GetNibSize(float pressure) override;
  void BuildNibProfile() override {}
  // Aspect, angle, flat nib, smoothing; blend mode with opacity, soft edge
  // and taper only while the block lasts.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 0.5f; }
  float GetMaxNibSize() override { return 150.0f; }
  float GetDabSpacing(float nibSize) override;
  int UsesCurveStepping() override { return 1; }
  int SuppressesTimedSteps() override { return 1; }
  int BeginStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int EndStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  ToolPropertyTable PropertyTable() const override;

  // One nib at NewHd into the transit coverage, clipped to the canvas into
  // *rect; measuring only widens the dirty spans. 2, or 5 when the band
  // jobs cannot be had (nothing is stamped then).
  virtual int StampDab(const SStrokeTarget& target, tCRect* rect, int measureOnly,
                       int saveUndoFirst);
  // Rows firstRow..endRow - 1 of rect, relative to its top.
  void StampBand(const SStrokeTarget& target, const tCRect& rect, int firstRow, int endRow,
                 float half, float sine, float cosine, float cap, float theta, int measureOnly);
  // Smooths and tapers the recorded samples in place, then fills the gaps
  // the taper thinned with samples a nib's spacing apart.
  void RefineRecordedPoints();

  const tCArray<SPenSample>& GetRecorded() const { return recorded; }
  float GetLastRawNibSize() const { return lastRawNibSize; }
  // The band job records made so far: none until a stamp was split.
  int GetStampJobCount() const { return stampJobs.GetCount(); }

 protected:
  // The recorded samples into *copy, as the replay keeps them; 0, or 5.
  virtual int CopyRecorded(tCArray<SPenSample>* copy) const;

  tCArray<SPenSample> recorded;

 private:
  static int StampJob(intptr_t tool, intptr_t job);
  // The angle in half turns within 0..1: SetProperty keeps any float.
  float UsedNibAngle() const;
  // The nib's radius across R for a half size h, and its core's squared
  // radius K: cells nearer take the cap whole.
  struct SNibAxes {
    float across;
    float core;
  };
  SNibAxes NibAxes(float h) const;
  // At most 1: beyond, 2 to its power overflows.
  float UsedSmoothing() const;
  // Within 0..1: SetProperty keeps any float, and past that the nib's
  // reach and the smoothing's strength grow without bound.
  float UsedNibAspect() const;
  // Whether the stroke is refined and stamped again at pen-up.
  bool Refines() const;
  // Stamps the refined stroke in place of the live one. When the live
  // samples cannot be kept for it, the live stroke is left to become the
  // paint, with its undo, rather than fail the pen-up and lose it.
  void ReplayStroke(const SStrokeTarget& target);
  void TaperPoints();

  float nibAspect = 1.0f;
  float nibTurn = 0.0f;
  int flatNib = 0;
  float smoothing = 0.1f;
  int softEdge = 1;
  float taper = 0.0f;
  float lastRawNibSize = 0.0f;
  int replaying = 0;
  tCPointF previousPosition;
  tCArray<SInkStampJob> stampJobs;
  // The full core of the last stamp laid into a map's transit coverage:
  // its cells hold 65535 until the coverage is cleared, so that the next
  // stamp need not raise them again.
  struct SLaidCore {
    const CPaintCellMap* map = nullptr;
    int left = 0, top = 0;
    float penColumn = 0.0f, penRow = 0.0f, core = 0.0f;
  };
  SLaidCore laidCore;
  // Set by a band whose cells could not all be given a tile.
  int tileMissed = 0;
  // The rows each live stamp's nib reaches, for the replay's measuring of
  // it; the live stamp being measured (-1: none), and where the stamp
  // being laid keeps its rows (null: nowhere).
  CInkStampReaches liveReaches;
  int measuredLive = -1;
  int* keptReach = nullptr;
};
