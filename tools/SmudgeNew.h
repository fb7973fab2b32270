#pragma once
#include "framework/base/Array.h"
#include "framework/base/Geometry.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "tools/base/ToolBase.h"

// The smudge tool moves paint already on the layer instead of laying new
// colour. It is never made on its own: the palette knife derives from it
// and runs its passes in the knife's smudging modes. Each segment of a
// stroke runs the pass of the mode; the drag pass carries paint in a
// brush-sized carry tile, picking up the paint one step behind each of its
// cells and laying it down under the nib, step by step.
class CSmudgeNew : public CToolBase {
 public:
  // Replaced by the derived tool; no tool of the factory has it.
  static constexpr int kToolId = 4907;
  static constexpr int kModeDrag = 2;
  static constexpr int kModeBlur = 3;
  static constexpr int kModeScatter = 4;
  static constexpr float kLeastNib = 3.0f;
  static constexpr float kMostNib = 150.0f;

  // One band of a drag step, as a job receives it.
  struct SDragJob {
    const SStrokeTarget* target;
    tCRect box;      // the step box clipped to the canvas
    tCRect tileBox;  // the same cells in the carry tile
    tCPointF centre;
    float radius;
    int firstRow;  // from the box's top
    int endRow;    // exclusive
  };

  CSmudgeNew();
  ~CSmudgeNew() override;

  int ResetToDefaults() override;
  // The pressure plays no part; the size alone sets the nib.
  float GetNibSize(float pressure) override;
  void BuildNibProfile() override {}
  // The derived tool writes its own record.
  int WriteSettings(tCStream*) override { return 0; }
  int ReadSettings(tCStream*, int) override { return 0; }
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return kLeastNib; }
  float GetMaxNibSize() override { return kMostNib; }
  float GetDabSpacing(float nibSize) override;
  int UsesCurveStepping() override { return 1; }
  // The drag pass lays its steps one cell apart itself.
  int SuppressesTimedSteps() override { return mode == kModeDrag; }
  // The first point only sets the positions: nothing is painted there.
  int BeginStroke(const SStrokeTarget& target, tCRect* dirty) override;
  // One segment through the pass of the mode: 2, 0 before the first
  // segment, or the pass's failure.
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override;
  // The last segment, then every scratch buffer shrinks to one cell.
  int EndStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  ToolPropertyTable PropertyTable() const override;

  // One drag segment: 0, 5 when the job records cannot grow, or the carry
  // tile's sizing failure. The rectangle receives the cells it may change.
  int DragPass(const SStrokeTarget& target, tCRect* dirty);
  void DragPickUpBand(const SDragJob& job);
  void DragLayDownBand(const SDragJob& job);

  int GetMode() const { return mode; }
  float GetRawNibSize() const { return rawNibSize; }
  CPaintCellMap::CPaintCellTile& GetCarryTile() { return carryTile; }

 protected:
  // 0 and 1 belong to the derived tool and run no pass here.
  int mode = 0;
  float rawNibSize = 0.0f;
  int carryReset = 1;
  CPaintCellMap::CPaintCellTile carryTile;
  float blurAmount = 0.1f;
  float carry = 0.2f;
  float edgeWidth = 1.0f;
  float fleckSize = 0.5f;
  float fleckCount = 0.0f;
  float fleckSoftness = 0.5f;
  float travel = 0.5f;
  // Only grow; rewritten for every step.
  tCArray<SDragJob> dragJobs;
  tCPointF previousPosition;
  tCPointF currentPosition;
  float segmentLength = 0.0f;

 private:
  // The step's box in the carry tile, grown or emptied as needed: 0 or
  // the sizing failure.
  int PrepareCarryTile(const tCRect& stepBox);
  // Both phases of one step over the box, in bands when the job group
  // runs them: 0, or 5 when the job records cannot grow.
  int DragStep(const SDragJob& step);
  static int PickUpJob(intptr_t tool, intptr_t job);
  static int LayDownJob(intptr_t tool, intptr_t job);
};
