// The selection events played back through the selection tool: the four
// shapes with their positions mapped onto this painting and their lengths
// scaled, the polygon's points gathered from the block of lines after its
// head, and the move of the whole selection.
#include <cmath>
#include <vector>

#include "canvas/Canvas.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptText.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/ToolRequest.h"

namespace {

bool IsFinite(tCPointF point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// The selection tool when the painter has one; it is never made for a
// script.
CSelectionTool* FindSelectionTool(CScriptManager& manager) {
  ToolRequest request;
  request.id = CSelectionTool::kToolId;
  manager.QueryBackbone(ToolRequest::kMessage, &manager, PayloadOf(&request));
  return dynamic_cast<CSelectionTool*>(request.tool);
}

CCanvas* FindCanvas(CScriptManager& manager) {
  CCanvas* canvas = nullptr;
  manager.QueryBackbone(CScriptManager::kQueryCanvas, &manager, PayloadOf(&canvas));
  return canvas;
}

constexpr std::u16string_view kLineSpace = u"\t \n\r";

void TrimLineSpace(tCString& text) {
  const size_t first = text.View().find_first_not_of(kLineSpace);
  text = first == std::u16string_view::npos ? tCString() : text.Tail(static_cast<int>(first));
}

// "Mode:" as the event holds it, the name after the number not read; a
// mode the tool does not have is refused.
int ReadCombineMode(CScriptManager& manager, const tCString& text, int32_t& mode) {
  mode = 0;
  if (const int at = FindKeyValue(text, u"Mode:"); at >= 0) {
    if (const int read = manager.ReadIntField(mode, text, at)) return read;
  }
  return mode >= 0 && mode < CSelectionTool::kCombineModes ? kResultSuccess : kResultBadParameter;
}

}  // namespace

int CScriptManager::ReplaySelectionQuad(const tCString& text) {
  int32_t mode = 0;
  if (const int read = ReadCombineMode(*this, text, mode)) return read;
  tCPointF corners[4] = {};
  const char16_t* keys[4] = {u"PtA:", u"PtB:", u"PtC:", u"PtD:"};
  for (int i = 0; i < 4; ++i) {
    if (const int at = FindKeyValue(text, keys[i]); at >= 0) {
      if (const int read = ReadRPoint2DField(corners[i], text, at)) return read;
    }
    // A missing corner is the recorded painting's origin, mapped too.
    m_drawState.MapPoint(corners[i], m_playbackScale);
    if (!IsFinite(corners[i])) return kResultBadParameter;
  }
  CSelectionTool* tool = FindSelectionTool(*this);
  return tool ? tool->PlayQuad(FindCanvas(*this), corners, mode) : kResultSuccess;
}

int CScriptManager::ReplaySelectionEllipse(const tCString& text) {
  int32_t mode = 0;
  if (const int read = ReadCombineMode(*this, text, mode)) return read;
  tCPointF centre{0.0f, 0.0f};
  if (const int at = FindKeyValue(text, u"Loc:"); at >= 0) {
    if (const int read = ReadRPoint2DField(centre, text, at)) return read;
    m_drawState.MapPoint(centre, m_playbackScale);
  }
  const float scale = m_drawState.PlaybackScale(m_playbackScale);
  float radii[2] = {0.0f, 0.0f};
  const char16_t* keys[2] = {u"LongRad:", u"ShortRad:"};
  for (int i = 0; i < 2; ++i) {
    if (const int at = FindKeyValue(text, keys[i]); at >= 0) {
      if (const int read = ReadRealField(radii[i], text, at)) return read;
      radii[i] *= scale;
    }
  }
  float angle = 0.0f;
  if (const int at = FindKeyValue(text, u"Rot:"); at >= 0) {
    if (const int read = ReadRealField(angle, text, at)) return read;
    angle += m_drawState.rotation;
  }
  if (!IsFinite(centre) || !std::isfinite(radii[0]) || !std::isfinite(radii[1]) ||
      !std::isfinite(angle))
    return kResultBadParameter;
  // Recorded as the painter dragged it, an ellipse this narrow selects
  // nothing.
  if (radii[0] <= 1.0f) return kResultSuccess;
  CSelectionTool* tool = FindSelectionTool(*this);
  return tool ? tool->PlayEllipse(FindCanvas(*this), centre, radii[0], radii[1], angle, mode)
              : kResultSuccess;
}

int CScriptManager::ReplaySelectionMagicWand(const tCString& text) {
  int32_t mode = 0;
  if (const int read = ReadCombineMode(*this, text, mode)) return read;
  tCPointF point{0.0f, 0.0f};
  if (const int at = FindKeyValue(text, u"Loc:"); at >= 0) {
    if (const int read = ReadRPoint2DField(point, text, at)) return read;
    m_drawState.MapPoint(point, m_playbackScale);
  }
  if (!IsFinite(point)) return kResultBadParameter;
  CSelectionTool* tool = FindSelectionTool(*this);
  return tool ? tool->PlayMagicWand(FindCanvas(*this), point, mode) : kResultSuccess;
}

// The move is recorded in canvas cells: scaled to this painting, then
// turned into the window vector the mask's move takes in this view.
int CScriptManager::ReplaySelectionPan(const tCString& text) {
  tCPointF offset{0.0f, 0.0f};
  if (const int at = FindKeyValue(text, u"Off:"); at >= 0) {
    if (const int read = ReadRPoint2DField(offset, text, at)) return read;
  }
  const float scale = m_drawState.PlaybackScale(m_playbackScale);
  offset = {offset.x * scale, offset.y * scale};
  if (!IsFinite(offset)) return kResultBadParameter;
  CCanvas* canvas = FindCanvas(*this);
  if (!canvas) return kResultCancelled;
  const tCPointF move = canvas->CanvasToWindow(offset) - canvas->CanvasToWindow({0.0f, 0.0f});
  // Its own undo step; a failure of the move is not the script's.
  canvas->MoveSelection(move.x, move.y, 0);
  return kResultSuccess;
}

int CScriptManager::ReplaySelectionPolygon(const tCString& text) {
  m_pointsMode = 0;
  m_pointsDeclared = 0;
  if (const int read = ReadCombineMode(*this, text, m_pointsMode)) return read;
  if (const int at = FindKeyValue(text, u"PointCount:"); at >= 0) {
    if (const int read = ReadIntField(m_pointsDeclared, text, at)) return read;
  }
  const int pointsAt = FindKeyValue(text, u"Points:");
  if (pointsAt < 0) return kResultSuccess;
  tCString opening = text.Tail(pointsAt);
  TrimLineSpace(opening);
  if (!BeginsWith(opening, u'{')) return kResultBadParameter;
  m_points.RemoveAll();
  if (m_pointsDeclared > kMaxPolygonPoints) {
    const int skipped = SkipBracedBlock(1);
    return skipped ? skipped : kResultReadWriteFailed;
  }
  if (const int pushed = ScriptScopeStack::Push(m_context.frame, tCString())) return pushed;
  m_context.frame.current.blockId = kBlockPointsArray;
  return kResultSuccess;
}

// Any number of points to a line, commas between them optional; a "}"
// behind them ends the line's reading, not the block.
int CScriptManager::ReadPointsLine() {
  tCString& line = m_currentLine;
  for (;;) {
    TrimLineSpace(line);
    if (line.IsEmpty()) return kResultHandled;
    if (BeginsWith(line, u'}')) {
      line.Empty();
      return kResultHandled;
    }
    if (!BeginsWith(line, u'(')) return kResultBadParameter;
    tCPointF point;
    if (const int read = ReadRPoint2DField(point, line, 0)) return read;
    const int close = FindFirstOfSet(line, 0, u")");
    if (close < 0) return kResultBadParameter;
    ConsumeScriptText(line, close + 1);
    if (BeginsWith(line, u',')) ConsumeScriptText(line, 1);
    // Outside input: the list may not grow without bound.
    if (m_points.GetCount() >= kMaxPolygonPoints) {
      m_points.RemoveAll();
      line.Empty();
      const int skipped = SkipBracedBlock(1);
      if (skipped) return skipped;
      CloseBlock();
      return kResultReadWriteFailed;
    }
    if (const int added = m_points.Add(point)) return added;
  }
}

int CScriptManager::EndPointsArray() {
  std::vector<tCPointF> points(m_points.GetData(), m_points.GetData() + m_points.GetCount());
  m_points.RemoveAll();
  if (const int closed = CloseBlock()) return closed;
  if (points.empty()) return kResultSuccess;
  if (static_cast<int>(points.size()) != m_pointsDeclared) ReportPointCountMismatch();
  for (tCPointF& point : points) {
    m_drawState.MapPoint(point, m_playbackScale);
    if (!IsFinite(point)) return kResultBadParameter;
  }
  // The tool closes the outline and passes over one of fewer than three
  // distinct points.
  CSelectionTool* tool = FindSelectionTool(*this);
  return tool ? tool->PlayPolygon(FindCanvas(*this), points, m_pointsMode) : kResultSuccess;
}

int CScriptManager::ReportPointCountMismatch() {
  if (m_pointCountReported) return kResultSuccess;
  m_pointCountReported = 1;
  return ReportError(u"A selection polygon holds another number of points than its "
                     u"\"PointCount:\" says. The points it holds are used.");
}
