#pragma once
#include <optional>
#include <vector>

#include "framework/base/Array.h"
#include "framework/imaging/Image.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/PaintCellTileNav.h"
#include "tools/WaterColourDepositColumns.h"
#include "tools/WetMaskAcross.h"
#include "tools/WetNibBox.h"
#include "tools/base/ScratchCopies.h"
#include "tools/base/ToolBase.h"

// The watercolour. Every step of a stroke works in a square box around the
// pen: a soft wetness mask starts as a small disc and grows outward into
// canvas paint that is still wet; the brush picks colour up from that wet
// paint into the brush tile it carries, then lays the tile's paint through
// the mask, its pigment gathering into a ring at the edge of the wet area,
// and marks what it painted wet. Dilution thins the paint and moves it to
// the edge, loading sets how long the brush carries paint, colour hold how
// much it keeps its own colour; a hard nib paints a plain disc; in coverage
// mode the stroke is laid as transit coverage that becomes paint of the
// current colour at pen-up.
//
// The brush tile and the wetness mask are 80 x 80 with their centre at
// (40, 40); a nib larger than 78 cells is scaled down into them.
class CWaterColour : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kWaterColour;
  static constexpr int kDilutionId = static_cast<int>(0xB2D05E35u);
  static constexpr int kLoadingId = static_cast<int>(0xB2D05E36u);
  static constexpr int kAutoCleanId = static_cast<int>(0xB2D05E3Fu);
  static constexpr int kCoverageModeId = static_cast<int>(0xB2D05E40u);
  static constexpr int kColourHoldId = static_cast<int>(0xB2D05E46u);
  static constexpr int kHardNibId = static_cast<int>(0xB2D05E59u);
  static constexpr uint32_t kMessagePropertyListChanged = 0xFF001062u;
  // The blend mode of the coverage merged at pen-up.
  static constexpr int kCoverageBlendMode = 27;

  // The wetness mask and the brush tile over the nib box, locked once for
  // all bands of a pass: a lock of an image notes its pitch in it.
  struct SNibImages {
    CImNav16* mask;
    CPaintCellMap::CPaintCellTileNav* brush;
  };
  // One band of a per-cell pass, as a job receives it; the job leaves its
  // result in it (5 until it ran).
  struct SBandJob {
    const SStrokeTarget* target;
    tCRect box;
    float nibSize;
    int firstRow;
    int rowCount;
    SNibImages images;
    int result;
  };

  CWaterColour();
  ~CWaterColour() override;

  int ResetToDefaults() override;
  float GetNibSize(float pressure) override;
  bool GetNibOutline(float sizeFactor, SNibOutline* outline) override {
    return RoundNibOutline(sizeFactor, outline);
  }
  // Cleans the brush tile with the paint colour when asked to.
  void BuildNibProfile() override;
  int SupportsAutoClean() override { return 1; }
  // Dilution, loading, coverage mode, hard nib; the colour hold while the
  // block lasts.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 3.0f; }
  float GetMaxNibSize() override { return 120.0f; }
  float GetDabSpacing(float nibSize) override { return nibSize / 20.0f + 0.1f; }
  // All three lay a segment with the engine of ContinueStroke.
  int BeginStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int EndStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  ToolPropertyTable PropertyTable() const override;

  // The per-cell passes over rowCount rows of the box from firstRow on
  // (relative to its top), for the nib of size nibSize around NewHd's
  // point: 0, or 5 when the mask or the brush tile cannot be locked.
  int PickUpWetPaint(const SStrokeTarget& target, const tCRect& box, float nibSize, int firstRow,
                     int rowCount);
  int DepositWetPaint(const SStrokeTarget& target, const tCRect& box, float nibSize, int firstRow,
                      int rowCount);

  CPaintCellMap::CPaintCellTile& GetBrushTile() { return brushTile; }
  CImage16& GetWetnessMask() { return wetnessMask; }

 private:
  // The [1 2 1] smoothing of the brush tile's colour and metallic over the
  // nib box, rows then columns; the column pass clears the pickup marks.
  int BlurBrushTile(const SWetNibBox& geometry);
  // The core disc, its growth into wet cells ring by ring, the blur and the
  // stretch to full strength.
  void BuildWetnessMask(const SStrokeTarget& target, const SWetNibBox& geometry, CImNav16& mask,
                        float meanPressure);
  void MeasureGrainRange(const SStrokeTarget& target, const SWetNibBox& geometry);
  // Whether the deposit takes the grain from the coverage.
  bool DepositsGrain(const SStrokeTarget& target) const;
  // The tables both passes read over box, measured once before their bands
  // start.
  void MeasurePassTables(const SStrokeTarget& target, const SWetNibBox& geometry,
                         const tCRect& box, const CImNav16& mask);
  // One pass over every row of the box, in bands when the job group runs
  // them: the first failing band's result.
  int RunPass(const SStrokeTarget& target, const SWetNibBox& geometry, int deposit);
  void PickUpRows(const SStrokeTarget& target, const tCRect& box, float nibSize, int firstRow,
                  int rowCount, const SNibImages& images);
  void DepositRows(const SStrokeTarget& target, const tCRect& box, float nibSize, int firstRow,
                   int rowCount, const SNibImages& images);
  // The tiles the deposit will copy into the scratch map, each at its
  // first partly masked cell.
  void NoteScratchCopies(const SStrokeTarget& target, const SWetNibBox& geometry,
                         std::vector<SScratchCopy>* copies);
  static int PickUpJob(intptr_t tool, intptr_t job);
  static int DepositJob(intptr_t tool, intptr_t job);

  float dilution = 0.5f;
  float loading = 1.0f;
  // 1 minus the colour hold, as the settings block keeps it.
  float storedColourHold = 0.5f;
  int hardNib = 0;
  int coverageMode = 0;
  tCPointF previousPosition;
  float segmentLength = 0.0f;
  CPaintCellMap::CPaintCellTile brushTile;
  CImage16 wetnessMask;
  // Only grow; rewritten for every pass.
  tCArray<SBandJob> bandJobs;
  // Measured before a segment's passes, which only read them.
  CWetNibPlaces nibPlaces;
  // Of the segment's box: the columns inside the nib by row (only grow),
  // the lanes' columns and the mask's spans, for each pass.
  std::vector<SCellRun> nibRuns;
  CDepositColumns pickupColumns, depositColumns;
  std::optional<CWetMaskSpans> pickupSpans, depositSpans;
  // Of a scaled segment's mask, for the passes' lanes.
  CWetMaskAcross maskAcross;
};
