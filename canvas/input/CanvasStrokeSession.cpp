/*
 * Takes one press from layer check to finished stroke. CheckLayer must succeed first, since it
 * sets the layer and paint cells that the later steps use; BuildTarget then adds mask and grain,
 * and Run feeds pen samples to the tool until the lift. The three share m_target, whose mask and
 * grain pointers lead into navigators held by this session, so the target must not be used after
 * the session is gone. CheckLayer returns false to end the press, while BuildTarget and Run return
 * a result code.
 */
#include "canvas/input/CanvasStrokeSession.h"

#include "canvas/Canvas.h"
#include "canvas/MousePressure.h"
#include "canvas/PressAndHoldGuard.h"
#include "canvas/UndoRecordGuard.h"
#include "canvas/input/CanvasPointerInput.h"
#include "canvas/input/TabletStrokeState.h"
#include "framework/app/AppBase.h"
#include "framework/app/StrokeQuitHold.h"
#include "framework/app/TabletManager.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "paint/Layer.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/ToolBase.h"

namespace {

// In any other paint mode the spray counts as an ordinary paint tool: on a sticker layer
// CheckLayer then asks for a new layer, and UndoKind gives a plain paint record.
bool SpraysStickers(CToolBase* tool) {
  return tool->GetToolId() == CCanvasPointerInput::kStickerSprayId &&
         tool->GetProperty(CCanvasPointerInput::kStickerPaintModeId) == 0.0f;
}

// The grain image's pixels per canvas cell from the scale setting.
int GrainStepFor(float setting) {
  // The setting is squared, then mapped by two lines that meet at g = 0.25, where both give s = 1.
  // Setting 0 gives s = 0.5 and step 131072, 0.5 gives 65536, and 1 gives s = 4 and step 16384, so
  // a larger setting means a smaller step. As s never falls below 0.5, the division cannot be by
  // zero.
  const float g = setting * setting;
  const float s = g >= 0.25f ? (g - 0.25f) / 0.75f * 3.0f + 1.0f : 2.0f * g + 0.5f;
  return RoundHalfEvenToInt(65536.0f / s);
}

}  // namespace

bool CStrokeSession::CheckLayer(int* refusal) {
  *refusal = kResultSuccess;
  CLayerManager* layers = m_canvas->GetLayerManager();
  // A picture or paste still being placed is placed first: until then its
  // cells do not fit the canvas, and the stroke would be refused below.
  if (const int placed = layers->CommitPendingTransform()) {
    *refusal = placed;
    return false;
  }
  m_layer = layers->GetCurrentLayer();
  if (!m_layer) return false;
  const int id = m_tool->GetToolId();
  const int kind = m_layer->GetKind();
  const bool refused = (kind == CLayerBase::kKindSticker && id == CToolBase::kPaletteKnifeId) ||
                       (kind == CLayerBase::kKindText &&
                        (id == CToolBase::kPaletteKnifeId || id == CCanvas::kEraserToolId));
  // The result stays success here: the user gets the warning, but the caller sees no failure.
  if (refused) {
    m_canvas->SendToBackdrop(CCanvasPointerInput::kWarningLayerKind, m_canvas, 0);
    return false;
  }
  const bool worksOnStickers =
      kind == CLayerBase::kKindSticker && (SpraysStickers(m_tool) || id == CCanvas::kEraserToolId);
  // A text layer gets this far with a tool other than the palette knife and eraser; the stroke
  // then goes to a newly added layer.
  if (kind != CLayerBase::kKindPaint && !worksOnStickers) {
    const int added = m_canvas->SendToBackbone(CCanvasPointerInput::kMessageAddLayer, m_canvas, 0);
    if (added != kResultSuccess) {
      *refusal = added;
      return false;
    }
    // Adding the layer changes which one is current, so the pointer is fetched again; the old one
    // would still name the layer that cannot take this stroke.
    m_layer = layers->GetCurrentLayer();
    if (!m_layer) return false;
  }
  if (!m_layer->CanPaint()) {
    *refusal = m_canvas->SendToBackdrop(CCanvasPointerInput::kWarningCannotPaint, m_canvas, 0);
    return false;
  }
  if (m_canvas->GetSelectionOutlineEmpty()) {
    *refusal = m_canvas->SendToBackdrop(CCanvasPointerInput::kWarningEmptySelection, m_canvas, 0);
    return false;
  }
  // Silent refusals: the stores and the layer must fit the canvas.
  auto* paint = dynamic_cast<CLayer*>(m_layer);
  CPaintCellMap* cells = paint ? paint->GetPaintCellMap() : nullptr;
  CImage* composite = m_canvas->GetCompositeImage();
  if (!layers->GetScratchLayer() || !composite || !cells || !composite->HasPixels()) return false;
  // The bounds may start away from zero, so sizes are compared as differences of the edges, not as
  // the right and bottom values.
  const tCRect bounds = cells->GetBounds();
  const int width = m_canvas->GetWidth();
  const int height = m_canvas->GetHeight();
  if (composite->GetWidth() != width || bounds.right - bounds.left != width) return false;
  if (composite->GetHeight() != height || bounds.bottom - bounds.top != height) return false;
  m_target.layer = m_layer;
  m_target.paintCells = cells;
  return true;
}

int CStrokeSession::BuildTarget() {
  CLayerManager* layers = m_canvas->GetLayerManager();
  // Without a selection or stencil, scratch cells and mask keep their defaults in the target.
  if (m_canvas->GetSelectionMode() || m_canvas->GetStencilMaskActive()) {
    CLayer* scratch = layers->GetScratchLayer();
    m_target.scratchCells = scratch ? scratch->GetPaintCellMap() : nullptr;
    CImage16* mask = m_canvas->GetSelectionMask();
    if (!mask || !mask->HasPixels()) return kResultOutOfMemory;
    m_target.mask = &m_maskNav.emplace(mask);
  }
  // The layer's own grain, else the surface's, else the blank one.
  auto* paint = dynamic_cast<CLayer*>(m_layer);
  CImage8* own = paint ? paint->GetGrainImage() : nullptr;
  CImage8* grain = own ? own : layers->GetGrainImage();
  // The blank grain only supplies pixels to step through: its strength is forced to 0, whatever
  // depth the layer manager holds. With a real grain, a depth of 0.5 gives strength 256.
  const bool blank = !grain;
  if (blank) grain = m_canvas->GetBlankGrain();
  if (!grain->HasPixels()) return kResultOutOfMemory;
  m_target.grain = &m_grainNav.emplace(grain);
  const float depth = own ? paint->GetGrainDepth() : layers->GetDepth();
  m_target.grainStrength = blank ? 0 : RoundHalfEvenToInt(512.0f * depth);
  m_target.grainStep = GrainStepFor(own ? paint->GetGrainScale() : layers->GetScale());
  return kResultSuccess;
}

int CStrokeSession::UndoKind() const {
  const int id = m_tool->GetToolId();
  // The tool is tested before the layer: a selection stroke gets its own kind whatever layer lies
  // below. m_layer is read for the eraser, so CheckLayer must have run.
  if (id == CSelectionTool::kToolId) return kUndoSelection;
  if (SpraysStickers(m_tool)) return kUndoStickerSpray;
  if (id == CCanvas::kEraserToolId && m_layer->GetKind() == CLayerBase::kKindSticker)
    return kUndoStickerErase;
  return kUndoPaint;
}

SStrokePoint CStrokeSession::ReadCanvasSample(int first) {
  SPenSample sample;
  const int id = m_tool->GetToolId();
  CCanvasPointerInput::ReadSample(m_canvas, &sample, MousePressureFor(id, first));
  m_canvas->WindowToCanvasInPlace(&sample);
  return SStrokePoint(sample, 0);
}

int CStrokeSession::Run() {
  CAppBase* app = GetApp();
  CTabletManager* tablet = app ? app->GetTabletManager() : nullptr;
  const CStrokeQuitHold quitHold;
  m_canvas->SetStrokeActive(1);
  const TabletStrokeState strokeState(tablet);
  const int id = m_tool->GetToolId();
  // Read after the tablet's stroke state is set, so that the tablet already follows the pen for
  // the very first sample.
  SStrokePoint first = ReadCanvasSample(1);
  tCPointF start{first.x, first.y};
  // The constraint may move the start point, so only x and y are copied back and the pressure
  // stays as read. A nonzero answer ends the press before any undo record is begun.
  if (const int pushed = m_canvas->ConstrainStrokeStart(&start)) return pushed;
  first.x = start.x;
  first.y = start.y;
  if (id == CCanvasPointerInput::kPencilId) m_tool->SetNibReversed(0);
  const int noticed =
      m_canvas->SendToBackdrop(CCanvasPointerInput::kNoticeStrokeStarting, m_canvas, 0);
  if (noticed != kResultSuccess) return noticed;

  // Begun only after the backdrop accepted the stroke, so a refusal leaves no record behind. The
  // guard is armed straight after, which covers the early return when StrokeStart fails; in that
  // case StrokeEnd is not called.
  UndoRecordGuard undo;
  m_canvas->BeginUndoRecord(UndoKind());
  undo.Arm(m_canvas);
  const int started = m_tool->StrokeStart(m_canvas, m_target, first);
  if (started != kResultSuccess) return started;
  CWinWindow* main = GetMainWindow();
  PressAndHoldGuard pressAndHold(main ? main->GetHandle() : 0);

  int failure = kResultSuccess;
  // The loop waits for messages: the ticks keep it going while the pen
  // rests. A close or the session's end asked meanwhile ends it as a lift.
  const CTickHold ticks(1);
  // Without a tablet manager the body never runs, and the stroke consists of its start and end
  // alone.
  while (tablet && tablet->PumpPenEvents() && !quitHold.EndAsked()) {
    SPenSample sample;
    const float pressure = MousePressureFor(id, 0);
    CCanvasPointerInput::ReadSample(m_canvas, &sample, pressure);
    // Sent before the conversion below, so the backdrop receives window pixels while the tool
    // receives canvas positions.
    m_canvas->SendToBackdrop(CCanvasPointerInput::kNoticeStrokeSample, m_canvas,
                             PayloadOf(&sample));
    m_canvas->WindowToCanvasInPlace(&sample);
    m_canvas->SetLastPressure(sample.pressure);
    SStrokePoint point(sample, 0);
    failure = m_tool->StrokePoint(m_canvas, m_target, &point, 1);
    // Leaves the loop but not the method: the release code below must still run.
    if (failure != kResultSuccess) break;
    if (app) app->FlushMouseMessages();
    tablet->PumpStylusEvent();
  }

  // The release: its pressure is the last one's for the mouse and the
  // pencil; a pen still down when the end was asked lifts there. The
  // stroke ends even after a failure, so that its coverage is committed and
  // the next stroke starts clean.
  SPenSample release;
  const int fromMouse = CCanvasPointerInput::ReadSample(m_canvas, &release, 0.0f);
  // The mouse was read with pressure 0, which would thin the end of the line. If the last sample
  // had 0.6, a mouse or pencil stroke ends at 0.6, while another pen tool ends with the pressure
  // of the lift itself.
  if (fromMouse || id == CCanvasPointerInput::kPencilId)
    release.pressure = m_canvas->GetLastPressure();
  else if (quitHold.EndAsked())
    release.pressure = 0.0f;
  m_canvas->WindowToCanvasInPlace(&release);
  m_canvas->SetLastPressure(release.pressure);
  const int ended = m_tool->StrokeEnd(m_canvas, m_target, SStrokePoint(release, 0));
  // Both guards are released before the change message goes out, so its receivers run with the
  // stroke already closed.
  undo.Release();
  pressAndHold.Release();
  m_canvas->SendToBackbone(CCanvas::kMessageCanvasChanged, m_canvas, -1);
  // A failure inside the loop came first and takes precedence over the result of ending the
  // stroke.
  if (failure != kResultSuccess) return failure;
  return ended;
}
