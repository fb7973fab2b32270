// A recorded stroke is painted again through the current tool, with the
// preparation the canvas makes for a live pen stroke: the layer checks and
// their warning signs, a paint layer where the layer cannot take paint, an
// undo record and the paper grain; the tool then starts from the state the
// header recorded.
#include <cmath>
#include <new>
#include <optional>

#include "canvas/Canvas.h"
#include "framework/app/AppBase.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/ToolIds.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/StrokeBeginRecord.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/ToolBase.h"

namespace {

// Far beyond the largest painting seen at the least zoom on the widest
// screen, so farther than any recorded pen reaches, with room for a
// playback scale. A stroke stepped out to a point past it and back would
// take hours and paint nothing there.
constexpr float kPenReach = 1048576.0f;

// False for a point of no place as well.
bool WithinPenReach(const SStylusPoint& point) {
  return std::fabs(point.x) <= kPenReach && std::fabs(point.y) <= kPenReach;
}

// The sticker spray's paint mode: 0 sprays stickers into a sticker layer.
constexpr int kStickerPaintModeId = static_cast<int>(3000000144u);

constexpr int kUndoPaint = 0;
constexpr int kUndoSelection = 25;
constexpr int kUndoStickerSpray = 27;
constexpr int kUndoStickerErase = 28;

bool SpraysStickers(CToolBase* tool) {
  return tool->GetToolId() == tool_id::kStickerSpray && tool->GetProperty(kStickerPaintModeId) == 0.0f;
}

int UndoKindFor(CToolBase* tool, const CLayerBase* layer) {
  const int id = tool->GetToolId();
  if (id == CSelectionTool::kToolId) return kUndoSelection;
  if (SpraysStickers(tool)) return kUndoStickerSpray;
  if (id == CCanvas::kEraserToolId && layer->GetKind() == CLayerBase::kKindSticker)
    return kUndoStickerErase;
  return kUndoPaint;
}

// The tools that cannot work on the layer at all.
bool RefusesLayer(CToolBase* tool, const CLayerBase* layer) {
  const int id = tool->GetToolId();
  const int kind = layer->GetKind();
  if (kind == CLayerBase::kKindSticker) return id == CToolBase::kPaletteKnifeId;
  if (kind == CLayerBase::kKindText)
    return id == CToolBase::kPaletteKnifeId || id == CCanvas::kEraserToolId;
  return false;
}

// A layer that is no paint layer gets one above it, unless the tool works
// on the sticker layer itself.
bool NeedsPaintLayer(CToolBase* tool, const CLayerBase* layer) {
  const int kind = layer->GetKind();
  if (kind == CLayerBase::kKindPaint) return false;
  if (kind == CLayerBase::kKindSticker &&
      (SpraysStickers(tool) || tool->GetToolId() == CCanvas::kEraserToolId))
    return false;
  return true;
}

// 16.16 steps through the grain image per canvas pixel: the grain's scale
// s (the square of the setting) widens it by w, from 0.5 at s = 0 through 1
// at s = 0.25 to 4 at s = 1.
int GrainStepFor(float setting) {
  const float s = setting * setting;
  const float w = s < 0.25f ? 2.0f * s + 0.5f : (s - 0.25f) / 0.75f * 3.0f + 1.0f;
  return RoundHalfEvenToInt(65536.0f / w);
}

// The whole nib scales with the painting only while the tool works for the
// replay.
class NibScaleScope {
 public:
  NibScaleScope(CToolBase* tool, float scale) : m_tool(tool) { tool->SetNibMinimumScale(scale); }
  ~NibScaleScope() { m_tool->SetNibMinimumScale(1.0f); }
  NibScaleScope(const NibScaleScope&) = delete;
  NibScaleScope& operator=(const NibScaleScope&) = delete;

 private:
  CToolBase* m_tool;
};

}  // namespace

CToolBase* CScriptManager::ToolForPoint(CToolBase* tool, const SStylusPoint& point) {
  if (point.InvertedFlag() != 1) return tool;
  if (tool->GetToolId() == CSelectionTool::kToolId) {
    auto* selection = static_cast<CSelectionTool*>(tool);
    if (!m_replay.selectionRestorer) {
      m_replay.selectionRestorer.reset(new (std::nothrow) ScriptStrokeReplay::SelectionModeRestorer{
          selection, selection->GetCombineMode()});
      if (m_replay.selectionRestorer) selection->SetCombineMode(2);
    }
    return tool;
  }
  CToolBase* const eraserEnd = m_replay.canvas ? m_replay.canvas->GetEraserTool() : nullptr;
  return eraserEnd ? eraserEnd : tool;
}

int CScriptManager::BeginReplayedStroke(CToolBase*& tool, const SStylusPoint& point) {
  FinishReplayedStroke();
  CCanvas* canvas = nullptr;
  QueryBackbone(kQueryCanvas, this, PayloadOf(&canvas));
  if (!canvas) return kResultCancelled;
  m_replay.canvas = canvas;

  tCPointF window{point.x, point.y};
  canvas->CanvasToWindowInPlace(window);
  const tCPoint windowPoint{RoundHalfEvenToInt(window.x), RoundHalfEvenToInt(window.y)};
  int prepared = 0;
  const int fitted = canvas->PrepareLayerForTool(tool, &prepared, windowPoint);
  if (fitted == kResultHandled) return kResultSuccess;
  if (fitted != kResultSuccess) return fitted;

  tool = ToolForPoint(tool, point);
  CLayerManager* const layers = canvas->GetLayerManager();
  CLayerBase* layer = layers->GetCurrentLayer();
  if (!layer) return kResultSuccess;
  if (RefusesLayer(tool, layer)) {
    canvas->SendToBackdrop(kWarningLayerKind, canvas, 0);
    return kResultCancelled;
  }
  if (NeedsPaintLayer(tool, layer)) {
    if (const int added = canvas->SendToBackbone(kMessageAddPaintLayer, this, 0)) return added;
    layer = layers->GetCurrentLayer();
    if (!layer) return kResultCancelled;
  }
  if (!layer->CanPaint()) {
    canvas->SendToBackdrop(kWarningCannotPaint, canvas, 0);
    return kResultCancelled;
  }
  if (canvas->GetSelectionOutlineEmpty()) {
    canvas->SendToBackdrop(kWarningEmptySelection, canvas, 0);
    return kResultCancelled;
  }
  if (tool->GetToolId() == tool_id::kPencil) tool->SetPreviewFlag(0);
  if (const int noticed = SendToBackdrop(kNoticeStrokeStarting, this, 0)) return noticed;

  m_replay.undo.reset(new (std::nothrow) ScriptStrokeReplay::UndoHolder{canvas});
  if (!m_replay.undo) return kResultOutOfMemory;
  canvas->BeginUndoRecord(UndoKindFor(tool, layer));

  // The layer's own grain, else the surface's, else the canvas's blank one.
  auto* const paint = dynamic_cast<CLayer*>(layer);
  const CImage8* own = paint ? paint->GetGrainImage() : nullptr;
  if (own) {
    m_replay.grain = own;
    m_replay.grainStep = GrainStepFor(paint->GetGrainScale());
    m_replay.grainStrength = RoundHalfEvenToInt(512.0f * paint->GetGrainDepth());
  } else {
    const CImage8* surface = layers->GetGrainImage();
    m_replay.grain = surface ? surface : canvas->GetBlankGrain();
    m_replay.grainStep = GrainStepFor(layers->GetScale());
    m_replay.grainStrength = surface ? RoundHalfEvenToInt(512.0f * layers->GetDepth()) : 0;
  }
  return kResultSuccess;
}

int CScriptManager::HandStrokeHeader(CToolBase* tool, const SStrokeTarget& target,
                                     const SStylusPoint& point) {
  SStrokeBeginRecord start;
  start.oldHead = m_stroke.oldHead;
  start.newHead = m_stroke.newHead;
  start.lastSample = m_stroke.prevA;
  start.prevSample = m_stroke.prevB;
  const int history = m_stroke.smoothPoints.GetCount() < 3 ? m_stroke.smoothPoints.GetCount() : 3;
  for (int i = 0; i < history; ++i) start.smoothWindow[i] = m_stroke.smoothPoints[i];
  // The live stroke hands the recorder its first seed as the high half.
  start.random = tCRandom(m_stroke.seedHigh, m_stroke.seedLow);
  tool->RestoreStrokeStart(start, history, m_stroke.HasSeed() ? 1 : 0);
  return tool->StrokeStart(m_replay.canvas, target, ScriptStrokeState::NineWords(point));
}

int CScriptManager::ReplayStroke(const SStylusPoint& point, int mode) {
  CToolBase* tool = nullptr;
  QueryBackbone(kQueryCurrentTool, this, PayloadOf(&tool));
  if (!tool || !WithinPenReach(point)) return kResultSuccess;
  if (!m_replay.canvas) mode = kReplayBegin;
  if (mode == kReplayBegin) {
    if (const int begun = BeginReplayedStroke(tool, point)) return begun;
  }
  // A begin that stopped early holds no grain: the stroke paints nothing.
  if (!m_replay.grain) return kResultSuccess;
  CCanvas* const canvas = m_replay.canvas;
  CLayerManager* const layers = canvas->GetLayerManager();
  CLayerBase* const layer = layers->GetCurrentLayer();
  if (!layer) return kResultCancelled;

  SStrokeTarget target;
  target.layer = layer;
  if (auto* paint = dynamic_cast<CLayer*>(layer)) target.paintCells = paint->GetPaintCellMap();
  std::optional<CImNav16> maskNav;
  if (canvas->GetSelectionMode() != 0) {
    CLayer* const scratch = layers->GetScratchLayer();
    target.scratchCells = scratch ? scratch->GetPaintCellMap() : nullptr;
    CImage16* const mask = canvas->GetSelectionMask();
    if (!mask || !mask->HasPixels()) return kResultOutOfMemory;
    target.mask = &maskNav.emplace(mask);
  }
  if (!m_replay.grain->HasPixels()) return kResultOutOfMemory;
  // The tools only read the grain.
  CImNav8 grainNav(const_cast<CImage8*>(m_replay.grain));
  target.grain = &grainNav;
  target.grainStrength = m_replay.grainStrength;
  target.grainStep = m_replay.grainStep;

  if (mode != kReplayBegin) tool = ToolForPoint(tool, point);
  const NibScaleScope nibScale(tool, m_drawState.PlaybackScale(m_playbackScale));
  int result = kResultSuccess;
  if (mode == kReplayBegin) {
    result = HandStrokeHeader(tool, target, point);
  } else if (mode == kReplayEnd) {
    result = tool->StrokeEnd(canvas, target, ScriptStrokeState::NineWords(point));
    if (result == kResultSuccess) FinishReplayedStroke();
  } else {
    SStrokePoint sample = ScriptStrokeState::NineWords(point);
    result = tool->PlayStrokePoint(canvas, target, &sample, m_stroke.recorded);
  }
  return result;
}

// While the application quits the canvas may already be going: it is left
// alone.
void CScriptManager::FinishReplayedStroke() {
  if (auto restorer = std::move(m_replay.selectionRestorer))
    restorer->tool->SetCombineMode(restorer->mode);
  if (auto undo = std::move(m_replay.undo)) undo->canvas->EndUndoRecord();
  m_replay.grain = nullptr;
  if (!m_replay.canvas) return;
  CAppBase* const app = GetApp();
  if (!app || !app->IsQuitting()) SendToBackbone(kMessageCanvasChanged, m_replay.canvas, -1);
  m_replay.canvas = nullptr;
}
