#pragma once
#include <cstdint>
#include <vector>

#include "framework/app/Timer.h"
#include "framework/imaging/PixelARGB.h"
#include "tools/base/ToolBase.h"

class CImNav16;
class CImage16;
class CPaintCellMap;
class CSelectionCanvas;

// The selection tool: rectangles, ellipses, polygons, lassos and the magic
// wand, each run as its own pointer interaction, and the selection brush,
// painted as an ordinary stroke. A shape is rasterised with anti-aliased
// edges, feathered when asked and combined into the canvas's selection
// mask by the combine mode, one undo step per shape. UI thread only.
class CSelectionTool : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kSelection;

  // Shape kinds.
  static constexpr int kRectangle = 0;
  static constexpr int kEllipse = 1;
  static constexpr int kPolygon = 2;
  static constexpr int kLasso = 3;
  static constexpr int kMagicWand = 4;
  // The selection brush, whose strokes lie in the transit tiles of the
  // current layer until they are combined.
  static constexpr int kPaintedShape = 5;
  static constexpr int kCombineModes = 5;

  // Property ids.
  static constexpr int kKindId = static_cast<int>(0xB2D05E6Bu);
  static constexpr int kCombineModeId = static_cast<int>(0xB2D05E6Cu);
  static constexpr int kFeatherId = static_cast<int>(0xB2D05E6Du);
  static constexpr int kToleranceId = static_cast<int>(0xB2D05E57u);
  static constexpr int kAntiAliasId = static_cast<int>(0xB2D05E58u);
  static constexpr int kCurrentLayerOnlyId = static_cast<int>(0xB2D05E44u);
  static constexpr int kStrengthId = static_cast<int>(0xB2D05E65u);
  static constexpr int kHardnessId = static_cast<int>(0xB2D05E6Fu);
  static constexpr int kTimedStepsId = static_cast<int>(0xB2D05E3Bu);
  static constexpr int kClearId = static_cast<int>(0xB2D05E6Eu);
  static constexpr int kInvertId = static_cast<int>(0xB2D0607Eu);

  // Messages the tool sends: to the backdrop, the property list changed;
  // to the backbone, a click cleared the selection, and the settings
  // changed after a nudge of the brush's pressure.
  static constexpr uint32_t kMessagePropertiesChanged = 0xFF001062u;
  static constexpr uint32_t kMessageInteractionStarting = 0xFF000010u;
  static constexpr uint32_t kMessageInteractionSample = 0xFF00000Fu;
  static constexpr uint32_t kMessageInteractionEnded = 0xFF000011u;
  static constexpr uint32_t kMessageDeselectAll = 0xFF0010FFu;
  static constexpr uint32_t kMessageSettingsChanged = 0xFF001045u;
  // Messages the tool hears: the selection in progress is cancelled; the
  // arrow keys nudge (two floats, window pixels).
  static constexpr uint32_t kMessageCancelShape = 0xFF001107u;
  static constexpr uint32_t kMessageNudge = 0xFF001108u;
  static constexpr int kUndoSelection = 25;

  CSelectionTool();
  ~CSelectionTool() override;

  // The canvas whose mask the tool edits; not owned, null for none.
  void SetSelectionCanvas(CSelectionCanvas* canvas) { selectionCanvas = canvas; }
  CSelectionCanvas* GetSelectionCanvas() const { return selectionCanvas; }

  int GetShapeKind() const { return m_shapeKind; }
  void SetShapeKind(int kind) { m_shapeKind = kind; }
  // 0 replace, 1 add, 2 subtract, 3 difference, 4 intersect.
  int GetCombineMode() const { return m_combineMode; }
  void SetCombineMode(int mode) { m_combineMode = mode; }
  float GetFeather() const { return feather; }
  float GetTolerance() const { return tolerance; }
  float GetHardness() const { return hardness; }

  // A shape's coverage a (0..255) combined with the selection's coverage b
  // (0..255) by the combine mode, in truncating integer steps; any other
  // mode gives 0.
  uint16_t CombineCoverage(uint16_t a, uint16_t b) const;

  int ResetToDefaults() override;
  // 0.1 for the shapes; the brush's diameter, at least 3.
  float GetNibSize(float pressure) override;
  int OnToolMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // Nine fields after the base's; out-of-range values are clamped and a
  // value that is no number takes its default.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int UsesCurveStepping() override { return 1; }
  int SuppressesTimedSteps() override { return timedStepsOff; }
  // A changed kind is written with what goes with it (the polygon in
  // progress ended, the pane told); clear and invert act on the canvas.
  ToolPropertyTable PropertyTable() const override;

  // The selection brush goes on selecting while the pen rests.
  int FlowsAtRest() const override { return 1; }
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 2.5f; }
  float GetMaxNibSize() override { return 75.0f; }
  float GetDabSpacing(float diameter) override { return diameter / 16.0f + 1.0f; }
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }

  // The whole pointer interaction of kinds 0 to 4 on the canvas, from the
  // press until the button is released or the interaction is cancelled
  // (Escape or the secondary button, which leave the mask as it was). 0,
  // or the first failure of applying the shape.
  int TrackPointer(CSelectionCanvas* canvas);
  // While the pointer hovers with the polygon kind: the rubber band
  // follows it (2), or the secondary button abandons the polygon (0).
  int UpdatePolygonRubberBand(CSelectionCanvas* canvas);

  // Applies the shape of the current kind: a window rectangle (left, top,
  // right, bottom) for the rectangle and ellipse, the clicked point for
  // the wand, the canvas's lasso path for the polygon and lasso. 0 without
  // a canvas; 5 when the mask cannot be locked; else the first failure.
  int ApplyShape(CSelectionCanvas* canvas, const tCRectF& rect);
  // Feathers the scratch coverage and combines it into the mask, setting
  // *outFlag when a cell is left outside the selection; 0 at once without
  // a scratch image, 5 when the mask cannot be locked.
  int MergeShapeIntoMask(CSelectionCanvas* canvas, CImage16* scratch, int* outFlag);

  // Recorded shapes played on the canvas, points and lengths in its cells,
  // with the recorded combine mode (replace when nothing is selected; a
  // polygon's outline closed when it comes open): 6
  // without a canvas, 5 when the mask cannot be locked, else the first
  // failure. One undo step each.
  int PlayQuad(CSelectionCanvas* canvas, const tCPointF corners[4], int mode);
  int PlayEllipse(CSelectionCanvas* canvas, tCPointF centre, float longRadius, float shortRadius,
                  float angle, int mode);
  int PlayPolygon(CSelectionCanvas* canvas, const std::vector<tCPointF>& points, int mode);
  int PlayMagicWand(CSelectionCanvas* canvas, tCPointF point, int mode);

  // Where a shape's values go: a scratch image takes plain coverage, the
  // mask combines each value with its cell.
  struct SShapeTarget {
    CImNav16* pixels;
    int scratch;
  };
  // The rasterisers, in canvas cells over every pixel of the target; each
  // answers the out flag (always 0 for a scratch target). The quad's points
  // come as top-left, top-right, bottom-left, bottom-right of the dragged
  // rectangle; the polygon's list is closed.
  int FillQuad(const tCPointF corners[4], const SShapeTarget& target);
  int FillEllipse(tCPointF centre, float longRadius, float shortRadius, float angle,
                  const SShapeTarget& target);
  int FillPolygon(const std::vector<tCPointF>& points, const SShapeTarget& target);
  // Plain coverage of the region connected to the point whose colours
  // match the clicked one, into a scratch target; everything when the
  // point is outside the canvas. 0; 2 when there is no layer with paint to
  // sample, which leaves the selection as it is; or the failure of the
  // layers' composite.
  int MagicWand(tCPointF point, CImNav16* target);
  // 0, or 5 without memory for the cells' matches.
  int FillWandRegion(tCPoint seed, CImNav16* target, CPaintCellMap* cells);
  // One pixel's match against the clicked colour by the tolerance, 0 for
  // none.
  uint16_t WandMatch(PixelARGB reference, PixelARGB colour) const;

  // The selection brush (kind 5): amounts gathered in the current layer's
  // transit tiles and combined into the mask at the end.
  int BeginStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int EndStroke(const SStrokeTarget& target, tCRect* dirty) override;
  // A stroke that fails part-way ends without committing its amounts.
  int StrokeEnd(CStrokeCanvas* canvas, const SStrokeTarget& target,
                const SStrokePoint& sample) override;

 private:
  // The shared frame of a shape applied or played: the scratch image when
  // needed, the undo step, the mode in force, the merge and the outline.
  enum ScratchUse { kDrawIntoMask, kScratchPreferred, kScratchRequired };
  template <class Rasterise>
  int ApplyWith(CSelectionCanvas* canvas, int mode, int scratchUse, Rasterise rasterise);
  // Stores or combines a row of 16-bit values into the target.
  void PutShapeRow(const SShapeTarget& target, int y, const uint16_t* values, int* outFlag);
  // The kind switched: the polygon or lasso in progress ends.
  void ChangeKind(int kind);
  int Nudge(float dx, float dy);
  // Records a move of the selection by a window offset, in canvas cells.
  void RecordPan(CSelectionCanvas* canvas, float dx, float dy);
  void EndLassoInProgress(int lassoToo);
  // The brush's dab at NewHd, into the transit tiles.
  void LayDab(const SStrokeTarget& target, float amount, float radius);
  void CommitBrushAmounts(const SStrokeTarget& target);

  CSelectionCanvas* selectionCanvas = nullptr;
  int m_shapeKind = 0;
  int m_combineMode = 0;
  float feather = 0.0f;
  float tolerance = 0.1f;
  int antiAlias = 1;
  int currentLayerOnly = 0;
  PixelARGB referenceColour = 0;
  int timedStepsOff = 0;
  float hardness = 0.5f;
  float brushDiameter = 0.0f;
  CTimer polygonClickTimer;
  tCPointF lastPolygonClick;
};
