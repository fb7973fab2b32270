// Working out the outline cursor's state from the current tool and the
// pen, and invalidating where the old and the new outline lie.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "framework/app/AppBase.h"
#include "framework/app/PressureCurve.h"
#include "framework/app/TabletManager.h"
#include "framework/widgets/Widget.h"
#include "tools/base/ToolBase.h"
#include "ui/kit/CursorManager.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;

// The share of the nib's full size that the pen's biased pressure gives.
float SizeFactor(int toolId, float q) {
  // The oil brush climbs to 0.75 at q = 0.5 and to 1 at q = 1; the other tools are at full size
  // from half pressure on. A q of 0.25 gives 0.4 for the oil brush and 0.525 for the rest.
  float f = 0.0f;
  if (toolId == tool_id::kOilBrush)
    f = q < 0.5f ? 1.4f * q + 0.05f : (2.0f * q - 1.0f) * 0.25f + 0.75f;
  else
    f = q < 0.5f ? 1.9f * q + 0.05f : 1.0f;
  return std::clamp(f, 0.0f, 1.0f);
}

bool IsSprayTool(int toolId) { return toolId == tool_id::kGlitter || toolId == tool_id::kAirbrush; }

}  // namespace

// Fills next from the tool, the pen and the canvas; without a sample the tool's own head point
// stands in for the pen. When it returns kOutlineNotShown, next may be partly filled, so the
// caller must not store it.
int CTN2CursorManager::WorkOutState(const SPenSample* sample, SOutlineState* next, int* shift) {
  CToolBase* tool = canvas->GetCurrentTool();
  if (!tool) return kOutlineNotShown;
  const SStrokeInputState& head = tool->GetNewHead();
  next->sample = sample ? *sample : static_cast<const SPenSample&>(head.point);
  // Position and direction are taken before the eraser can replace the tool below, so an inverted
  // pen keeps the current tool's stroke direction while the nib comes from the eraser.
  const tCPointF d = head.dir;
  if (GetPenInverted() && canvas->GetEraserTool()) tool = canvas->GetEraserTool();
  const int toolId = tool->GetToolId();
  // std::clamp lets a NaN through, so that case is turned into zero pressure first.
  const float p = std::isnan(tool->GetMousePressure())
                      ? 0.0f
                      : std::clamp(tool->GetMousePressure(), 0.0f, 1.0f);
  const float q = PressureBias(p, GetPressureBias());
  CToolBase::SNibOutline nib;
  if (!tool->GetNibOutline(SizeFactor(toolId, q), &nib)) return kOutlineNotShown;
  const float zoom = canvas->GetZoom();
  const float radius = nib.size * zoom / 2.0f;

  tCPointF at(next->sample.x, next->sample.y);
  canvas->CanvasToWindowInPlace(at);
  next->sample.x = at.x;
  next->sample.y = at.y;
  // A share of a full turn, from 0.25 to 1.25 before the wrap. A direction of (0, 1) gives 0.75,
  // which on an unrotated canvas ends as an angle of 0.75 * 2 pi.
  float t = std::atan2(-d.x, d.y) / kTwoPi + 0.75f;
  if (t > 1.0f) t -= 1.0f;
  if (IsSprayTool(toolId)) {
    const float v = tool->GetProperty(kSprayTiltProperty);
    // Kept aside because the test below needs the tilt before the cap. A property value of 0.8
    // caps the tilt at 0.5.
    const float ownTilt = next->sample.tilt;
    next->sample.tilt = std::min(ownTilt, 1.0f - v / 1.6f);
    // The spray tools keep no flag that turns the upright cone further.
    if (ownTilt > 0.95f) t += 0.25f;
  }
  float angle = std::fmod((1.5f - t - canvas->GetRotation()) * kTwoPi, kTwoPi);
  // fmod keeps the sign of its first operand, so the canvas rotation can leave a negative angle.
  if (angle < 0.0f) angle += kTwoPi;
  if (*shift) angle = kPi / 2.0f;
  next->angle = angle;
  next->shape = toolId;
  next->variant = nib.secondForm ? 1 : -1;
  next->zoom = zoom;
  next->radius = radius;
  next->radius2 = nib.aspect * radius;
  next->penDown = PenDown();
  // A nib this small is better shown by the precise cursor.
  if (!(radius >= kSmallestRadius)) {
    next->shape = outline_shape::kNone;
    // While suspended, the empty shape is still reported as shown, so that UpdateOutline stores it
    // and clears the suspension.
    if (!outline.suspended) return kOutlineNotShown;
  }
  return kOutlineShown;
}

// Works out the new state, invalidates the old and new areas when anything differs, and presents
// the host if redraw is set. In the precise style it goes on only with Shift held or a suspension
// pending.
int CTN2CursorManager::UpdateOutline(const SPenSample* sample, int redraw) {
  CWidget* host = HostWidget();
  CAppBase* app = GetApp();
  if (!host) return kOutlineNotShown;
  int shift = app ? app->IsShiftDown() : 0;
  if (cursorStyle == kPreciseStyle && !shift && !outline.suspended) return kOutlineNotShown;
  const int penDown = PenDown();
  const SOutlineState old = outline;
  SOutlineState next = outline;
  if (WorkOutState(sample, &next, &shift) != kOutlineShown) {
    // A tool without an outline, or a nib grown too small for one, takes
    // the outline shown until now away with it.
    if (old.shape != outline_shape::kNone) {
      InvalidateShape(old, 0, penDown);
      outline.shape = outline_shape::kNone;
      Redraw(redraw);
    }
    return kOutlineNotShown;
  }
  // next began as a copy of outline with the same suspended flag, so the comparison alone would
  // miss a suspension.
  const bool changed = !next.SameAs(old) || outline.suspended;
  // The old outline's area first, so that one repaint removes it and draws
  // the new one.
  if (changed && old.shape != outline_shape::kNone) InvalidateShape(old, 0, penDown);
  outline = next;
  if (changed) InvalidateShape(outline, 1, penDown);
  if (outlineDrawn && app && app->IsCustomCursorVisible()) outline.shape = outline_shape::kNone;
  Redraw(redraw);
  // Stored only now, because both InvalidateShape calls read it as the pen state before this
  // update.
  lastPenDown = penDown;
  outline.suspended = 0;
  return kOutlineShown;
}

void CTN2CursorManager::Redraw(int redraw) {
  if (CWidget* host = HostWidget(); host && redraw) host->Present();
}

// Pass 0 covers the outline being left, pass 1 the new one. Knife and roller change form between
// pen up and pen down, so lastPenDown and penDown together choose the areas.
void CTN2CursorManager::InvalidateShape(const SOutlineState& state, int pass, int penDown) {
  const int wasDown = lastPenDown;
  switch (state.shape) {
    case tool_id::kOilBrush:
      if (state.variant == -1)
        InvalidateEllipse(state);
      else
        InvalidateQuad(state);
      break;
    case tool_id::kCrayon:
    case tool_id::kChalk:
    case tool_id::kPen:
    case tool_id::kEraser:
    case tool_id::kTube:
    case tool_id::kWaterColour:
    case tool_id::kInkPen:
    case tool_id::kGloopPen:
    case tool_id::kStickerSpray:
    case tool_id::kSelection:
      InvalidateCircle(state);
      break;
    case tool_id::kPaletteKnife: {
      const bool blade = state.variant == -1;
      if (!wasDown && !penDown) {
        InvalidateCircle(state);
        if (blade) InvalidateBlade(state, 0.6f);
      } else if (!wasDown && penDown) {
        if (pass == 0) InvalidateCircle(state);
        if (blade) InvalidateBlade(state, 1.0f);
      } else if (wasDown && !penDown) {
        InvalidateCircle(state);
        if (blade) {
          InvalidateBlade(state, 1.0f);
          InvalidateBlade(state, 0.6f);
        }
      } else if (blade) {
        InvalidateBlade(state, 1.0f);
      } else {
        InvalidateCircle(state);
      }
      break;
    }
    case tool_id::kGlitter:
    case tool_id::kAirbrush:
      InvalidateSpray(state);
      break;
    case tool_id::kRoller:
      if (!wasDown && !penDown) {
        InvalidateCircle(state);
        InvalidateBlade(state, 0.6f);
      } else if (!wasDown && penDown) {
        // The raised roller's circle and blade are only left behind here, so pass 0 alone covers
        // them; the quad is covered in both passes.
        if (pass == 0) {
          InvalidateCircle(state);
          InvalidateBlade(state, 0.6f);
        }
        InvalidateQuad(state);
      } else if (wasDown && !penDown) {
        if (pass == 0) InvalidateQuad(state);
        InvalidateCircle(state);
        InvalidateBlade(state, 0.6f);
      } else {
        InvalidateQuad(state);
      }
      break;
    default:
      break;
  }
}
