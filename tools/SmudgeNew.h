#pragma once
#include <condition_variable>

#include "framework/base/Array.h"
#include "framework/base/Geometry.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/Image.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "tools/SmudgeFleck.h"
#include "tools/SmudgeFleckAmounts.h"
#include "tools/base/ToolBase.h"

// The smudge tool moves paint already on the layer instead of laying new
// colour. It is never made on its own: the palette knife derives from it
// and runs its passes in the knife's smudging modes. Each segment of a
// stroke runs the pass of the mode: the drag pass carries paint in a
// brush-sized carry tile, picking up the paint one step behind each of its
// cells and laying it down under the nib, step by step; the blur pass
// softens the paint under the nib in place; the scatter pass moves small
// flecks of paint about inside the nib.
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

  // What the blur's capture found in the box, merged from every band: the
  // channels that vary are blurred, the others take the recorded value.
  struct SBlurSummary {
    int notOpaque = 0;  // a position without a cell or under full alpha
    int someCoverage = 0;
    int depthVaries = 0;
    int attributeVaries = 0;
    int lastVaries = 0;
    int depth = -1;  // -1: none recorded yet
    int attribute = -1;
    int last = -1;
  };

  // One band of the blur's capture or blend-back.
  struct SBlurJob {
    const SStrokeTarget* target;
    tCRect box;       // the nib box clipped to the canvas
    tCRect imageBox;  // the same cells in the capture images
    SBlurSummary* summary;
    tCPointF centre;  // the nib's
    float radius;
    int firstRow;  // from the box's top
    int endRow;    // exclusive
  };

  // A run of flecks as one job moves them. The two boxes are the job's
  // entry in the fleck registry: what it reads and what it writes just
  // now, empty while it holds neither.
  struct SFleckJob {
    const SStrokeTarget* target;
    int large;  // one fleck at a time, each in row bands
    int jobCount;
    int first;
    int count;
    int index;
    tCRect source;
    tCRect destination;
    int result;
  };

  // One band of a fleck's pick-up into its tile or its lay-down.
  struct SFleckBand {
    const SStrokeTarget* target;
    const smudge::SFleck* fleck;
    CPaintCellMap::CPaintCellTile* tile;
    int firstRow;  // from the box's top
    int endRow;    // exclusive
  };

  // Told of every fleck a scatter segment draws, and, under the tool lock,
  // of every box a fleck job publishes in the registry or clears from it.
  class CFleckObserver {
   public:
    virtual void FleckDrawn(const smudge::SFleck& fleck) = 0;
    virtual void BoxPublished(int job, const tCRect& box, bool writes) = 0;
    virtual void BoxCleared(int job, bool writes) = 0;

   protected:
    ~CFleckObserver() = default;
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

  // One blur segment: the box under the nib captured, blurred and blended
  // back. 0, 5 when the job records cannot grow, or a capture image's
  // sizing failure. The rectangle receives the box.
  int BlurPass(const SStrokeTarget& target, tCRect* dirty);
  void BlurCaptureBand(const SBlurJob& job);
  void BlurLayDownBand(const SBlurJob& job);

  // One scatter segment: 2, or the stamp's, the job records' or the first
  // failing fleck job's code. The rectangle receives the nib's box.
  int ScatterPass(const SStrokeTarget& target, tCRect* dirty);
  // The 50 x 50 stamp of the flecks, once a stroke: 0, the sizing failure,
  // or 5 when it cannot be locked.
  int BuildFleckStamp();
  int ScatterSingleThreaded(const SStrokeTarget& target);
  // A run of flecks: 0, or the code of the first fleck whose tile cannot
  // be sized or locked.
  int ScatterFleckJob(SFleckJob& job);
  void FleckPickUpBand(const SFleckBand& band);
  void FleckLayDownBand(const SFleckBand& band);

  int GetMode() const { return mode; }
  float GetRawNibSize() const { return rawNibSize; }
  CPaintCellMap::CPaintCellTile& GetCarryTile() { return carryTile; }
  CImage16& GetFleckStamp() { return fleckStamp; }
  // The radius the last blur segment blurred by.
  float GetBlurRadius() const { return blurRadius; }
  void SetFleckObserver(CFleckObserver* observer) { fleckObserver = observer; }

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
  // The blur's captured box: alpha x 257 and premultiplied red; green and
  // blue; depth and the attribute byte x 257; the last byte x 257.
  CImage captureAlphaRed;
  CImage captureGreenBlue;
  CImage captureDepthAttribute;
  CImage16 captureLast;
  float blurRadius = 0.0f;
  CImage16 fleckStamp;
  // The stamp as the one-thread flecks' lanes read it, taken whenever the
  // stamp is built.
  smudge::CPaddedStamp paddedStamp;
  // The paint each fleck of a segment lifted, one tile per fleck.
  tCArray<CPaintCellMap::CPaintCellTile> fleckTiles;
  // Only grow; rewritten for every step.
  tCArray<SDragJob> dragJobs;
  tCArray<SBlurJob> blurJobs;
  tCArray<SFleckBand> fleckBands;
  tCArray<SFleckJob> fleckJobs;
  // The segment's scatter sizes, which the fleck jobs read.
  smudge::SScatterSizes scatter;
  // Woken whenever a fleck job clears a box of the registry.
  std::condition_variable registryFreed;
  CFleckObserver* fleckObserver = nullptr;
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
  // A drag step's pick-up and its lay-down over the rows of a box, one row
  // at a time.
  class CDragRows;
  class CDragPickUp;
  class CDragLayDown;

  // Blurs the captured channels the summary says vary: 0, or 5 when a blur
  // fails.
  int BlurCaptured(const tCRect& imageBox, const SBlurSummary& summary);

  // The five draws of one fleck and its place, skipped or not.
  smudge::SFleck DrawFleck(int width, int height);
  // A fleck on the calling thread, read straight from the layer.
  void MoveFleckDirectly(const SStrokeTarget& target, const smudge::SFleck& fleck,
                         const CImNav16& stamp, const smudge::CPaddedStamp& padded,
                         smudge::SFleckRows& rows);
  // A large fleck's two phases, each in row bands: 0 or 5.
  int MoveFleckInBands(const SFleckJob& job, const smudge::SFleck& fleck,
                       CPaintCellMap::CPaintCellTile* tile);
  // Waits under the tool lock until no other job's boxes stand in the way,
  // then enters the box in the job's record; Leave clears it again.
  void EnterRegistry(SFleckJob& job, const tCRect& box, bool writes);
  void LeaveRegistry(SFleckJob& job, bool writes);
  // The segment's flecks in runs, one job each: 0, 5 when the job records
  // cannot grow, or the first failing job's code in job order.
  int PostFleckJobs(const SStrokeTarget& target, int jobs);
  static int FleckJob(intptr_t tool, intptr_t job);
};
