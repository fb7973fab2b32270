#pragma once
#include "framework/base/Array.h"
#include "framework/base/PenSample.h"
#include "tools/base/ToolBase.h"

struct SPencilPiece;

// The pencil: thin graphite lines in the current colour. In grain mode the
// base's sweep carries a nib whose profile follows the side shading, and
// each cell takes graphite by the paper grain under it, more in the hollows
// with more pressure. In line mode every one-cell step stamps a soft round
// dab into the transit coverage and is recorded; at pen-up the recorded
// samples are smoothed and the stroke is stamped again, and the base lays
// the coverage as paint.
class CPencilNew : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kPencil;
  static constexpr int kDensityId = static_cast<int>(0xB2D05E37u);
  static constexpr int kSideShadingId = static_cast<int>(0xB2D05E39u);
  static constexpr int kSmoothingId = static_cast<int>(0xB2D05E4Bu);
  static constexpr int kLineModeId = static_cast<int>(0xB2D05E5Fu);
  // To the backdrop: the listed properties changed; the payload the id.
  static constexpr uint32_t kMessagePropertyListChanged = 0xFF001062u;

  CPencilNew();
  ~CPencilNew() override;

  int ResetToDefaults() override;
  float GetNibSize(float pressure) override;
  bool GetNibOutline(float sizeFactor, SNibOutline* outline) override {
    return RoundNibOutline(sizeFactor, outline);
  }
  // Side shading, density, line mode, smoothing; the last two only while
  // the block lasts.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override;
  float GetMinNibSize() override { return 2.0f; }
  float GetMaxNibSize() override { return 8.0f; }
  float GetDabSpacing(float nibSize) override { return lineMode ? 1.0f : nibSize / 4.0f + 1.0f; }
  int UsesCurveStepping() override { return lineMode; }
  int SuppressesTimedSteps() override { return 1; }
  float GetEndCapLength() override { return 2.0f; }
  int BeginStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int EndStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                 int coverage) override;
  void ComputeDabRun(const SDabRun& run) override;
  ToolPropertyTable PropertyTable() const override;

  // One line-mode dab at NewHd into the transit coverage; measuring only
  // widens the dirty spans. Returns 2.
  virtual int StampDab(const SStrokeTarget& target, tCRect* rect, int measureOnly,
                       int saveUndoFirst);

  // Smooths n samples in place by the smoothing value s (0..1).
  static void SmoothRecordedPoints(SPenSample* samples, int n, float s);

  // How a run of a body piece is laid: cell by cell (the reference), or
  // eight cells at a time with AVX2, which gives the same cells.
  enum class EDabRunForm { kCellByCell, kAvx2 };

 protected:
  // ComputeDabRun in the given form; the AVX2 one only where the
  // processor has it.
  void LayDabRun(const SDabRun& run, EDabRunForm form);
  int GetLineMode() const { return lineMode; }
  const tCArray<SPenSample>& GetRecorded() const { return recorded; }

 private:
  // The base's step, with the nib turned to the pen's tilt where it leans.
  template <class Step>
  int WithTiltedNib(Step step);
  int ReplayLineStroke(const SStrokeTarget& target, tCRect* dirty);
  // On from 0.5; a change tells the backdrop that the listed properties
  // changed.
  void SetLineMode(float value);
  // Below this line-mode nib the dab gets lighter rather than thinner.
  float LineNibLimit() const;
  // The smoothing as it is used: at most 1.
  float UsedSmoothing() const;
  // What every cell of a grain-mode piece shares, read once per call.
  SPencilPiece PieceDab() const;
  // The nib's cover of a cell, shaped by the caps of the ends' pieces.
  float CellCover(const SPencilPiece& piece, const float alongAcross[2], float nibWidth) const;
  void DabCell(const SPencilPiece& piece, CPaintCell* cell, int grain, const float alongAcross[2],
               float nibWidth, int coverage) const;

  float sideShading = 0.0f;
  float density = 0.5f;
  int lineMode = 0;
  float smoothing = 0.3f;
  float tiltSin = 0.0f;
  float tiltCos = 1.0f;
  // The line-mode nib before its lower limit of 3.
  float lineNibSize = 0.0f;
  int replaying = 0;
  tCPointF previousPosition;
  // The paint colour and metallic amount of the piece being filled, read
  // once on the stroke's thread rather than by every cell on the fill jobs.
  PixelARGB pieceColour = 0;
  int pieceMetallic = 0;
  tCArray<SPenSample> recorded;
};
