#pragma once
#include "framework/base/Geometry.h"
#include "framework/imaging/PixelARGB.h"
#include "tools/base/ToolBase.h"

class CPaintCellMap;

// The fill tool: it floods a connected region of similar colour with the
// current paint. It lays no dabs; when the pen comes up it takes the colour
// under the point where the pen went down, grows the region from there row
// by row and writes each cell's match (0..65535) into the current layer's
// transit coverage, which the stroke's commit lays as paint with the blend
// mode and strength handed over at stroke start. Colours are read from the
// current layer or from all layers merged; cells the selection or the
// stencils block are never filled, cells they cover in part are, their
// layer tiles first kept in the scratch map.
class CFillTool : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kFill;
  static constexpr int kStrengthId = static_cast<int>(0xB2D05E65u);
  static constexpr int kBlendModeId = static_cast<int>(0xB2D05E47u);
  static constexpr int kToleranceId = static_cast<int>(0xB2D05E57u);
  static constexpr int kAntiAliasId = static_cast<int>(0xB2D05E58u);
  static constexpr int kCurrentLayerOnlyId = static_cast<int>(0xB2D05E44u);
  // Tolerance, anti-alias, current layer only, blend mode, strength.
  static constexpr int kSettingsBlockLength = 20;

  CFillTool();
  ~CFillTool() override;

  int ResetToDefaults() override;
  float GetNibSize(float) override { return 1.0f; }
  // The fill loads no paint into its head.
  void BuildNibProfile() override {}
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 1.0f; }
  // No step is ever taken while the pen moves: the one fill runs at pen-up
  // from the press point.
  float GetDabSpacing(float) override { return 1e20f; }
  int SuppressesTimedSteps() override { return 1; }
  int WriteSettings(tCStream* stream) override;
  // A block shorter than the five fields changes nothing.
  int ReadSettings(tCStream* stream, int length) override;
  int BeginStroke(const SStrokeTarget& target, tCRect* dirty) override;
  // The fill from the head's point: 2 when it ran or the mask blocks the
  // seed, 0 for a seed outside the layer, 5 when memory runs out (nothing
  // is then filled), or the failure of merging the layers.
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override;
  // The fill under a busy report.
  int EndStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  ToolPropertyTable PropertyTable() const override;

  // Floods the region of the seed with its matches against the reference
  // colour, read from source: 0, or 5 when its seeds or a transit tile
  // cannot be had, every amount it wrote then cleared and nothing handed
  // to the canvas or its undo step.
  int FloodFill(tCPoint seed, const SStrokeTarget& target, CPaintCellMap* source);

  PixelARGB GetReferenceColour() const { return referenceColour; }

 private:
  float tolerance = 0.1f;
  int antiAlias = 1;
  int currentLayerOnly = 1;
  // The rows and columns the fill now running has written.
  int fillRowFirst = 0;
  int fillRowLast = 0;
  int fillColumnFirst = 0;
  int fillColumnLast = 0;
  PixelARGB referenceColour = 0;
};
