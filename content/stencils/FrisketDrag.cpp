// Left drags of a stencil: moving it (Space or the Move tool), turning it
// about its pin (Control or the Rotate tool), scaling it or stretching its
// aspect (Alt or the Scale tool), and stretching a ruler by its ends. The
// drag holds the pointer until the button comes up; a lost release ends it
// where the pointer last was.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketRecording.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/StencilPointer.h"
#include "content/stencils/StencilTurns.h"
#include "framework/app/AppBase.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetEffectFrisketShadow.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/kit/ModalPointerLoop.h"

namespace {

// A drag runs as begin, passes and end: DragStencil takes a snapshot of the stencil, the modal
// loop calls DragPass through LoopStep, and EndStencilDrag refreshes and records the outcome.
// Moves, turns and scalings are computed from the snapshot, so passes do not add up rounding,
// while stretching a ruler works on from its current length and position. Keys are read anew for
// each pass, so the kind of drag can change midway. The drag's changed flag is set by the first
// real change and decides at the end whether protection is applied and the transform recorded.
constexpr float kSnapSteps = 24.0f;
// Counted in window pixels whatever the zoom: 200 pixels to the right take a scale of 1.0 to 1.2.
constexpr float kScalePerPixel = 0.001f;
constexpr float kAspectPerPixel = 0.005f;
// These limits hold for the length before the stencil's scale is applied.
constexpr float kLeastRulerLength = 10.0f;
constexpr float kLargestRulerLength = 10000.0f;
constexpr int kSpaceKey = 32;

float Length(tCPointF v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The vector runs from the point to the pin, half a turn off the usual sense. Only differences of
// two such angles are used, so the half turn cancels out.
float AngleFrom(tCPointF pin, tCPointF point) {
  return std::atan2(pin.y - point.y, pin.x - point.x);
}

CTN3FrisketManager::SDragKeys ReadKeys() {
  CTN3FrisketManager::SDragKeys keys;
  if (CAppBase* app = GetApp()) {
    keys.shift = app->IsShiftDown() != 0;
    keys.control = app->IsControlDown() != 0;
    keys.alt = app->IsAltDown() != 0;
    keys.space = app->IsKeyDown(kSpaceKey) != 0;
  }
  return keys;
}

// The undo step goes out once, before the first value changes.
void NoteChange(CTN3FrisketManager& manager, CTN3FrisketManager::SStencilDrag& drag) {
  if (drag.changed) return;
  drag.changed = true;
  manager.SendToBackbone(CTN3FrisketManager::kMessageWillChange, &manager, PayloadOf(drag.stencil));
}

// The loop's callback gets a single integer, so both pointers travel in this record. It lives on
// DragStencil's stack and must outlast the last LoopStep.
struct SLoop {
  CTN3FrisketManager* manager;
  CTN3FrisketManager::SStencilDrag* drag;
};

int LoopStep(intptr_t data, CWidget* widget) {
  auto& loop = *reinterpret_cast<SLoop*>(data);
  loop.drag->stencil->RestartPinFade();
  return loop.manager->DragPass(*loop.drag, StencilPointerInWindow(widget), ReadKeys());
}

}  // namespace

// Without a backdrop the point stays in screen coordinates.
tCPointF StencilPointerInWindow(CWidget* widget) {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  if (CWidget* root = widget->GetBackdrop())
    static_cast<CBackdrop*>(root)->ScreenToLocalPoint(point);
  return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

// BeginStencilDrag calls this with 1 and EndStencilDrag with 0; a drag left without its end would
// keep the stencil in the lifted look.
void CTN3FrisketManager::SetHandledLook(CFrisketWidget* stencil, int handled) {
  if (auto* shadow = dynamic_cast<CWidgetEffectFrisketShadow*>(stencil->GetUnderEffect(0)))
    shadow->SetLifted(handled, 0);
  stencil->SetInteractive(handled, handled ? 0 : 1);
}

// The tool stays 0 when nothing answers the query.
int CTN3FrisketManager::CurrentTool() {
  int32_t tool = 0;
  QueryBackbone(CCanvas::kMessageToolId, this, PayloadOf(&tool));
  return tool;
}

// Ruler ends and held keys start a drag here. With the Move tool and no key, the press opens the
// overlay transform instead; 0 means that the press was not used.
int CTN3FrisketManager::OnStencilLeftDown(CFrisketWidget* stencil, CWidget** receiver,
                                          tCPoint point) {
  if (!stencil) return 0;
  const SDragKeys keys = ReadKeys();
  if (stencil->HitRulerEnd(point) >= 0 || keys.alt || keys.control || keys.space)
    return DragStencil(stencil, receiver, point);
  if (CurrentTool() != kMoveTool) return 0;
  if (receiver) *receiver = stencil;
  return BeginOverlayTransform(IndexOf(stencil));
}

int CTN3FrisketManager::DragStencil(CFrisketWidget* stencil, CWidget** receiver, tCPoint point) {
  if (!stencil || IndexOf(stencil) < 0) return 0;
  const int tool = CurrentTool();
  const SDragKeys keys = ReadKeys();
  const int end = stencil->HitRulerEnd(point);
  const bool toolDrags = tool == kMoveTool || tool == kRotateTool || tool == kScaleTool;
  if (!toolDrags && end < 0 && !keys.alt && !keys.control && !keys.space) return 0;
  if (receiver) *receiver = stencil;

  SStencilDrag drag;
  // The press is read again in window coordinates, the same source LoopStep uses, so the first
  // pass sees no false travel. The point passed in serves only to find the ruler's end.
  if (!BeginStencilDrag(drag, stencil, StencilPointerInWindow(stencil), end, tool)) return 0;
  const CWidgetWatch watch(stencil);
  SLoop loop{this, &drag};
  const auto data = reinterpret_cast<intptr_t>(&loop);
  CModalPointerLoop::SEnd ended =
      CModalPointerLoop::Run(stencil, CModalPointerLoop::kLeftButton, &LoopStep, data);
  // Gone meanwhile (removed with its painting): nothing of it is touched.
  if (!watch.IsAlive()) return ended.result;
  // The release, or its loss, counts where the pointer is now.
  if (!ended.result) ended.result = LoopStep(data, stencil);
  // The end runs even after a failed pass, so the handled look is taken back; its own failure goes
  // before the loop's.
  const int result = EndStencilDrag(drag);
  return result ? result : ended.result;
}

bool CTN3FrisketManager::BeginStencilDrag(SStencilDrag& drag, CFrisketWidget* stencil,
                                          tCPointF press, int end, int tool) {
  if (!stencil || IndexOf(stencil) < 0 || !m_canvas) return false;
  drag = SStencilDrag{};
  drag.stencil = stencil;
  drag.tool = tool;
  drag.end = end;
  drag.press = press;
  // The two rectangles at the end are the old place, which EndStencilDrag hands to RefreshChanged.
  drag.start = {stencil->position,          stencil->pinOffset, stencil->scale,
                stencil->rotation,          stencil->aspect,    stencil->rulerLength,
                stencil->GetCanvasBounds(), stencil->GetFrame()};
  stencil->StartShowAnimation(0);
  SetHandledLook(stencil, 1);
  // Positions count from the canvas centre: on an 800 by 600 canvas, position and pin offset zero
  // put the pin at (400, 300).
  const tCPointF half{m_canvas->GetWidth() / 2.0f, m_canvas->GetHeight() / 2.0f};
  drag.pin = CanvasToViewPoint(stencil->pinOffset + stencil->position + half);
  drag.pressAngle = AngleFrom(drag.pin, press);
  return true;
}

// Space or Move is tested first, then Control or Rotate, then Alt or Scale, the order ChooseCursor
// uses, so the pointer shows what the drag does. Changing one order means changing the other.
int CTN3FrisketManager::DragPass(SStencilDrag& drag, tCPointF point, const SDragKeys& keys) {
  CFrisketWidget* stencil = drag.stencil;
  if (!stencil || !m_canvas) return 0;
  const SStencilStart& start = drag.start;
  // A zoom of zero or less would spoil the divisions below.
  const float zoom = m_canvas->GetZoom() > 0.0f ? m_canvas->GetZoom() : 1.0f;
  // Measured in turns. From a start of 0.1, a quarter turn gives 0.35; Shift rounds the whole
  // rotation, not just the added part, to 24ths: 0.35 * 24 = 8.4, so 8/24 or 0.333.
  const float turned =
      (AngleFrom(drag.pin, point) - drag.pressAngle) / kTurnRadians + start.rotation;
  const float rotation =
      IntoOneTurn(keys.shift ? std::round(turned * kSnapSteps) / kSnapSteps : turned);

  if (drag.end < 0) {
    if (keys.space || drag.tool == kMoveTool) {
      // Window travel becomes canvas travel: at zoom 2, 100 pixels are 50 canvas units, turned
      // back by the canvas rotation.
      tCPointF d = TurnByRadians((point - drag.press) * (1.0f / zoom),
                                 -m_canvas->GetRotation() * kTurnRadians);
      // Shift drops the smaller part: (30, -8) becomes (30, 0). On a tie the vertical part goes.
      if (keys.shift) (std::fabs(d.x) < std::fabs(d.y) ? d.x : d.y) = 0.0f;
      const tCPointF next = start.position + d;
      // Returning before NoteChange keeps a press without travel from leaving an undo step.
      if (next == stencil->position) return 0;
      NoteChange(*this, drag);
      return stencil->SetCanvasPosition(next, 1);
    }
    if (keys.control || drag.tool == kRotateTool) {
      if (rotation == stencil->rotation) return 0;
      NoteChange(*this, drag);
      return stencil->SetRotation(rotation, 1, 1);
    }
    if (keys.alt || drag.tool == kScaleTool) {
      const float travel = point.x - drag.press.x;
      if (keys.shift) {
        const float next = std::clamp(start.aspect + kAspectPerPixel * travel, 0.1f, 10.0f);
        if (next == stencil->aspect) return 0;
        NoteChange(*this, drag);
        return stencil->SetAspect(next, 1);
      }
      // Through zero the scale stops at its least, never turning over.
      const float next = std::max(start.scale + kScalePerPixel * travel, stencil->GetLeastScale());
      if (next == stencil->scale) return 0;
      NoteChange(*this, drag);
      return stencil->SetScale(next, 1, 1);
    }
    return 0;
  }

  // A ruler's end: it turns about the pin and stretches, its other end
  // staying where it is.
  if (!keys.alt && rotation != stencil->rotation) {
    // Alt held keeps the angle and Control keeps the length, so each allows one half of this drag.
    NoteChange(*this, drag);
    stencil->SetRotation(rotation, 1, 0);
  }
  if (!keys.control) {
    const float phi = stencil->rotation * kTurnRadians;
    const tCPointF along{std::cos(phi), std::sin(phi)};
    const float length = stencil->rulerLength * stencil->scale;
    const tCPointF centre =
        stencil->position + tCPointF{m_canvas->GetWidth() / 2.0f, m_canvas->GetHeight() / 2.0f};
    // End 0 lies at the negative end of the ruler's direction, so its fixed end is on the positive
    // side.
    const float side = drag.end == 0 ? 0.5f : -0.5f;
    const tCPointF fixed = centre + along * (side * length);
    const tCPointF grabbed = centre - along * (side * length);
    // The grip on the end is taken once: taken again on every pass before
    // the first change, it would swallow a drag straight along the ruler.
    if (!drag.gripped) drag.grabOffset = m_canvas->CanvasToWindow(grabbed) - drag.press;
    drag.gripped = true;
    // The distance from the fixed end in canvas units: 600 pixels at zoom 2 are 300, and at scale
    // 1.5 the ruler's length becomes 200.
    const float reach = Length(point + drag.grabOffset - m_canvas->CanvasToWindow(fixed)) / zoom;
    const float next = std::clamp(reach / stencil->scale, kLeastRulerLength, kLargestRulerLength);
    if (next != stencil->rulerLength) {
      NoteChange(*this, drag);
      // The centre moves by half the growth. For end 0 at scale 1, going from 200 to 300 shifts it
      // by -50 along the ruler, and the fixed end stays at -50 + 150 = 100.
      const tCPointF t = along * (side * (length - next * stencil->scale));
      stencil->SetRulerLength(next, 0);
      stencil->position = stencil->position + t;
      // The opposite shift holds the pin still on the canvas, so drag.pin stays right for the next
      // pass.
      stencil->pinOffset = stencil->pinOffset - t;
    }
  }
  // Position and pin offset were written directly, so the update has to come after them.
  return stencil->Update(1);
}

int CTN3FrisketManager::EndStencilDrag(SStencilDrag& drag) {
  CFrisketWidget* stencil = drag.stencil;
  if (!stencil || IndexOf(stencil) < 0) return 0;
  if (drag.changed) ApplyProtection();
  SetHandledLook(stencil, 0);
  // The starting rectangles go along so that the place the stencil left is refreshed too.
  const int result = RefreshChanged(stencil, drag.start.canvasBounds, drag.start.window);
  drag.stencil = nullptr;
  if (drag.changed) RecordStencilTransform(*stencil);
  return result;
}
