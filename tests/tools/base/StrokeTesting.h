#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "framework/base/Stream.h"
#include "paint/Layer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/ToolBase.h"
#include "tools/base/ToolProperty.h"

// A painting tool that lays no paint but records every piece of outline
// it is asked to fill, with its kind and both cross-sections.
class CRecordingTool : public CToolBase {
 public:
  static constexpr int kId = 4901;
  // The literal is larger than the greatest int, hence the cast; as an int the id is negative.
  static constexpr int kGritId = static_cast<int>(0xB2D05E70u);

  // A copy of both heads taken at the moment of the fill, so it stays valid after the stroke moves
  // on.
  struct SPiece {
    int kind;
    tCPointF oldLeft, oldRight, newLeft, newRight;
    SStrokePoint at;
    int nibReversed;
    float strokeLength;
  };

  explicit CRecordingTool(int id = kId) : CToolBase(id) {}

  float LastSamplePressure() const { return lastSample.pressure; }

  int RebuildTables() override {
    ++rebuilds;
    return 0;
  }
  float GetMinNibSize() override { return 2.5f; }
  float GetMaxNibSize() override { return 75.0f; }
  // Zero means that no spacing is fixed, and the formula then applies: a nib of 40 gives 40 / 8 +
  // 1.6 = 6.6. Negative values and NaN differ from zero, so they are handed to the stepping code
  // unchanged, which lets tests feed it spacings that are no distance.
  float GetDabSpacing(float nibSize) override {
    return fixedSpacing != 0.0f ? fixedSpacing : nibSize / 8.0f + 1.6f;
  }
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  int UsesCurveStepping() override { return curveStepping; }
  int SuppressesTimedSteps() override { return suppressTimedSteps; }
  // Every step as it enters the smoothing window.
  int ComputeSegmentGeometry(CStrokeCanvas* on) override {
    // The base has to run first, because it is the call that takes the step; the smoothed point is
    // read from its result. A return of 0 means no step was taken and nothing is recorded.
    const int stepped = CToolBase::ComputeSegmentGeometry(on);
    if (stepped) steps.push_back({GetSmoothedPoint(2).x, GetSmoothedPoint(2).y});
    return stepped;
  }
  void UpdateNib(const SStrokeTarget& target) override {
    ++nibUpdates;
    CToolBase::UpdateNib(target);
  }
  int FillSegmentQuad(const SStrokeTarget&, int, tCPointF) override {
    pieces.push_back({segmentKind, OldHd.leftEdge, OldHd.rightEdge, NewHd.leftEdge,
                      NewHd.rightEdge, NewHd.point, nibReversed, strokeLength});
    // The clock moves after the piece is recorded, so the time counts as spent by this piece and
    // is seen by whatever reads the clock next.
    if (clock) clock->AdvanceMilliseconds(pieceMilliseconds);
    return fillResult;
  }

  // The properties are allocated here and belong to the caller, which has to delete them. The list
  // is filled even when listResult is nonzero, so a caller must free the entries on failure too.
  int ListProperties(tCArray<CToolProperty*>* list) override {
    list->Add(new CToolProperty(CToolProperty::kSizeId, CToolProperty::kSizeDial));
    list->Add(new CToolProperty(kGritId, CToolProperty::kDial));
    return listResult;
  }
  // An id other than the grit's is ignored and still answers 0.
  int SetProperty(int id, float value) override {
    if (id == kGritId) grit = value;
    return 0;
  }
  float GetProperty(int id) override {
    if (id == kSquareEndsId) return static_cast<float>(squareEnds);
    return id == kGritId ? grit : 0.0f;
  }

  // The tool block: the grit as a float, read without asking how much is
  // there, as engines do.
  int WriteSettings(tCStream* stream) override { return stream->WriteFloat(grit); }
  int ReadSettings(tCStream* stream, int length) override {
    // Noted before the read, so a call whose read then fails is counted as well.
    blockLengths.push_back(length);
    return stream->ReadExactValue(&grit);
  }

  SNibProfileSample* Profile() { return nibProfile; }
  // A reference to the live head, so tests can set up a step by writing to it before they call the
  // base.
  SStrokeInputState& Head(bool newer) { return newer ? NewHd : OldHd; }
  CNibPaintSums& PaintSums() { return nibPaintSums; }
  void SetFixedNibAngle(int on, float angle) {
    fixedNibAngle = on;
    nibAngle = angle;
  }

  // A slow engine: every piece takes this long on the clock.
  platform::headless::FakeClock* clock = nullptr;
  // Has no effect while clock is null.
  int pieceMilliseconds = 0;
  float fixedSpacing = 0.0f;
  int curveStepping = 0;
  int suppressTimedSteps = 0;
  int squareEnds = 0;
  int fillResult = 0;
  int listResult = 0;
  int rebuilds = 0;
  int nibUpdates = 0;
  float grit = 0.25f;
  std::vector<int> blockLengths;
  std::vector<SPiece> pieces;
  std::vector<tCPointF> steps;
};

// A canvas of 1000 x 1000 cells that records what the stroke asks of it.
class CRecordingCanvas : public CStrokeCanvas {
 public:
  int GetWidth() const override { return 1000; }
  int GetHeight() const override { return 1000; }
  float GetZoom() const override { return zoom; }
  float GetRotation() const override { return rotation; }
  int IsProxy() const override { return 0; }
  void AddDirtySpan(int left, int top, int right, int bottom) override {
    spans.push_back({left, top, right, bottom});
  }
  // Only counts the call; the spans recorded so far are kept.
  void ResetDirtySpans() override { ++resets; }
  int* GetRowSpanFirst() override { return nullptr; }
  int* GetRowSpanLast() override { return nullptr; }
  void AddDirtyRows(int, int) override {}
  void AddDirtyColumns(int, int) override {}
  void RecordUndoArea(const SStrokeTarget&, const tCRect& rect) override {
    undoAreas.push_back(rect);
  }
  // One layer in the stack unless a test merges.
  int MergeAllLayers(std::unique_ptr<CLayer>* merged) override {
    // Cleared first, so the caller gets null unless the test's merge function supplies a layer.
    merged->reset();
    return merge ? merge(merged) : 0;
  }
  PixelARGB GetPaperColour() const override { return 0xFFFFFFFFu; }
  int RenderAndInvalidate(const tCRect& rect, int) override {
    renders.push_back(rect);
    return 0;
  }
  int StencilsActive() const override { return !stencilPath.empty(); }
  int ConstrainPointToStencils(const SStrokePoint&, tCArray<tCPointF>* positions) override {
    // The whole path is added whatever point is passed in, so one pen point turns into as many
    // positions as the path holds.
    for (tCPointF p : stencilPath) positions->Add(p);
    return 0;
  }
  void OnStrokeStartStencils(const SStrokePoint&) override {}
  tCPointF GetWidgetOrigin() override { return widgetOrigin; }
  float GetLaterMousePressure(int) override { return 0.5f; }
  void ReportPointerSample(const SPenSample&) override { ++reported; }
  // The widget shows the canvas unzoomed at its origin.
  void WindowToCanvasInPlace(SPenSample* sample) override {
    // With the origin at (30, 40), a window sample at (35, 60) becomes (5, 20). Zoom and rotation
    // are left out even when a test sets them.
    sample->x -= widgetOrigin.x;
    sample->y -= widgetOrigin.y;
  }
  void UpdateCursor(const SPenSample&, int notPainted) override {
    cursorUpdates.push_back(notPainted);
  }

  float zoom = 1.0f;
  float rotation = 0.0f;
  std::function<int(std::unique_ptr<CLayer>*)> merge;
  tCPointF widgetOrigin;
  std::vector<tCPointF> stencilPath;
  std::vector<tCRect> spans;
  std::vector<tCRect> renders;
  std::vector<tCRect> undoAreas;
  std::vector<int> cursorUpdates;
  int resets = 0;
  int reported = 0;
};

inline SStrokePoint PenAt(float x, float y, float pressure = 0.5f) {
  SStrokePoint p;
  p.x = x;
  p.y = y;
  p.pressure = pressure;
  p.flags = 1;
  return p;
}

// A tool and a canvas on a clock that moves only when told to.
class StrokeTest : public ::testing::Test {
 protected:
  void Advance(int milliseconds) { headless.GetClock().AdvanceMilliseconds(milliseconds); }
  int Start(float x, float y, float pressure = 0.5f) {
    return tool.StrokeStart(&canvas, target, PenAt(x, y, pressure));
  }
  // A live pen sample 20 ms after the last one.
  int Move(float x, float y, float pressure = 0.5f) {
    // Time passes before the sample is delivered, so the tool sees it 20 ms after the previous
    // event.
    Advance(20);
    SStrokePoint p = PenAt(x, y, pressure);
    return tool.StrokePoint(&canvas, target, &p, 1);
  }
  int End(float x, float y, float pressure = 0.5f) {
    return tool.StrokeEnd(&canvas, target, PenAt(x, y, pressure));
  }
  // The body pieces' centres, in painting order.
  std::vector<tCPointF> BodyCentres() const {
    std::vector<tCPointF> centres;
    for (const auto& piece : tool.pieces) {
      // The centre is the new head's point, which is the far end of the step, not the middle of
      // the filled quad.
      if (piece.kind == kSegmentBody) centres.push_back({piece.at.x, piece.at.y});
    }
    return centres;
  }
  std::vector<int> Kinds() const {
    std::vector<int> kinds;
    for (const auto& piece : tool.pieces) kinds.push_back(piece.kind);
    return kinds;
  }

  // Declared first, so it is constructed before the tool and the canvas and destroyed after them.
  platform::headless::HeadlessPlatform headless;
  CRecordingTool tool;
  CRecordingCanvas canvas;
  SStrokeTarget target;
};
