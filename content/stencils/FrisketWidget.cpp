/*
 * Holds a stencil's values and the rules for changing them, its show and pin fades, and its
 * answers to messages. A setter stores its value, marks the picture dirty where it has to be
 * redrawn, and leaves the rest to Update, which it calls only when asked, so several values can be
 * set before one redraw. Scaling, turning and mirroring move the stencil's centre so that the pin
 * point can stay in place. Showing and hiding also make the host rebuild the paint protection and
 * the stroke edges, according to the mode. The fades take effect in OnTick.
 */
#include "content/stencils/FrisketWidget.h"

#include <algorithm>
#include <cmath>

#include "content/stencils/FrisketHost.h"
#include "content/stencils/StencilScale.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "paint/layers/LayerCanvas.h"

namespace {

constexpr float kTurn = 6.2831855f;

struct SModeLook {
  uint32_t colour;
  int opacity;
};
// Indexed by mode, so the order must follow kModeStencil, kModeRuler and kModeGuide.
constexpr SModeLook kModeLooks[] = {{0xFFFF0909u, 180}, {0xFFFFFFFFu, 200}, {0xFF4CADFFu, 180}};

// The fractional part, in [0, 1).
float IntoTurn(float turns) {
  float value = turns - std::floor(turns);
  // Rounding can lift a tiny negative input to exactly 1, which must become 0. NaN fails the
  // comparison as well and ends as 0.
  if (!(value < 1.0f)) value = 0.0f;
  return value;
}

tCPointF Turned(tCPointF p, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// The setters' common ending.
int Finish(CFrisketWidget* stencil, int update) { return update ? stencil->Update(1) : 0; }

}  // namespace

int32_t CFrisketWidget::NextSerialId() {
  static int32_t next = 0;
  return next++;
}

CFrisketWidget::CFrisketWidget() : id(NextSerialId()) {
  CCoWidget::SetColour(kModeLooks[0].colour, 0);
  // The same opacity is the initial value of m_shownOpacity; the two must agree, or the first show
  // fade ends at another opacity.
  CWidget::SetOpacity(kModeLooks[0].opacity, 0);
}

CFrisketWidget::~CFrisketWidget() {
  if (m_host) m_host->ForgetStencil(this);
}

void CFrisketWidget::RemoveFromParent(int present) {
  CWidget* const parent = GetParent();
  if (!parent) return;
  // The pin goes first, while this widget's members can still be read, and without presenting, so
  // that only the second deletion may do so.
  if (m_pinWidget) parent->DeleteChild(m_pinWidget, 0);
  m_pinWidget = nullptr;
  // The parent deletes this widget: nothing of it may be touched after.
  parent->DeleteChild(this, present);
}

void CFrisketWidget::SetPinWidget(CWidget* pin) {
  // Dragging the marker comes with the stencil interaction; until then it
  // only shows where the pin lies.
  m_pinWidget = pin;
  RestartPinFade();
}

int CFrisketWidget::SetShape(int newShape) {
  if (newShape == kShapeBitmap || newShape == kShapeUnset) return kResultBadParameter;
  if (newShape != shape) MarkDirty();
  shape = newShape;
  return 0;
}

float CFrisketWidget::GetLeastScale() const {
  const int longer =
      std::max(m_maskRect.right - m_maskRect.left, m_maskRect.bottom - m_maskRect.top);
  // A mask part whose longer side is 400 may shrink to 20 / 400 = 0.05.
  return longer > 0 ? 20.0f / static_cast<float>(longer) : 0.001f;
}

// Not marked dirty: a move leaves the picture as it is, and Update finds the new corner by itself.
int CFrisketWidget::SetCanvasPosition(tCPointF value, int update) {
  position = value;
  return Finish(this, update);
}

int CFrisketWidget::SetPinOffset(tCPointF value, int update) {
  pinOffset = value;
  return Finish(this, update);
}

int CFrisketWidget::SetScale(float value, int aboutPin, int update) {
  const float least = GetLeastScale();
  // Written as a comparison so that NaN falls to the least scale.
  const float next = std::min(value > least ? value : least, kLargestStencilScale);
  if (next != scale) {
    MarkDirty();
    if (aboutPin && scale > 0.0f) {
      // The pin point is position plus offset and must stay put. With position 100, offset 20 and
      // the scale doubled, the offset becomes 40 and the position 120 - 40 = 80.
      const tCPointF pin = position + pinOffset;
      pinOffset = pinOffset * (next / scale);
      position = pin - pinOffset;
    }
  }
  scale = next;
  return Finish(this, update);
}

int CFrisketWidget::SetRotation(float turns, int aboutPin, int update) {
  const float next = IntoTurn(turns);
  if (next != rotation) {
    MarkDirty();
    // Without a canvas the stencil turns about its own centre, and the pin offset stays as it is.
    if (aboutPin && m_host && m_host->GetStencilCanvas()) {
      const float radians = kTurn * (next - rotation);
      const tCPointF pin = position + pinOffset;
      // Centre and offset turn by the same angle, so their sum is unchanged. For a quarter turn,
      // position (0, 0) with offset (10, 0) becomes (10, -10) with offset (0, 10).
      position = pin + Turned(position - pin, radians);
      pinOffset = Turned(pinOffset, radians);
    }
  }
  rotation = next;
  return Finish(this, update);
}

int CFrisketWidget::SetAspect(float value, int update) {
  const float next = std::clamp(value, 0.1f, 10.0f);
  if (next != aspect) MarkDirty();
  aspect = next;
  return Finish(this, update);
}

void CFrisketWidget::StoreMirrors(int horizontal, int vertical) {
  flipHorizontal = horizontal ? 1 : 0;
  flipVertical = vertical ? 1 : 0;
  // Marked dirty even when both mirrors stay the same; position, pin and rotation are left to the
  // caller.
  MarkDirty();
}

int CFrisketWidget::SetFlipHorizontal(int flip, int update) {
  flip = flip ? 1 : 0;
  if (flip != flipHorizontal) {
    MarkDirty();
    flipHorizontal = flip;
    // The centre crosses to the other side of the pin: position 100 and offset 30 become 160 and
    // -30, both with the pin at 130.
    position.x += 2.0f * pinOffset.x;
    pinOffset.x = -pinOffset.x;
    // Mirrored, and kept in [0, 1) for the angle lookups.
    rotation = IntoTurn(-rotation);
  }
  return Finish(this, update);
}

int CFrisketWidget::SetFlipVertical(int flip, int update) {
  flip = flip ? 1 : 0;
  if (flip != flipVertical) {
    MarkDirty();
    flipVertical = flip;
    position.y += 2.0f * pinOffset.y;
    pinOffset.y = -pinOffset.y;
    // Mirroring reverses the sense of a turn on either axis, so 0.25 becomes 0.75 here too.
    rotation = IntoTurn(-rotation);
  }
  return Finish(this, update);
}

int CFrisketWidget::SetInvert(int value, int update) {
  value = value ? 1 : 0;
  if (value != invert) {
    MarkDirty();
    invert = value;
    InvalidateDrawnArea(0);
  }
  return Finish(this, update);
}

int CFrisketWidget::SetRulerLength(float value, int update) {
  if (value != rulerLength) MarkDirty();
  rulerLength = value;
  return Finish(this, update);
}

int CFrisketWidget::SetRulerUnit(int unit, int present) {
  // An unchanged or unusable unit returns before Update, so nothing is presented either.
  if (shape != kShapeRuler || unit < 0 || unit > 3 || unit == rulerUnitB) return 0;
  rulerUnitB = unit;
  MarkDirty();
  return Update(present);
}

void CFrisketWidget::ApplyMode(int newMode) {
  if (newMode == mode) return;
  mode = newMode;
  MarkDirty();
  // A mode outside the table is stored, but the former colour and opacity stay.
  if (mode < kModeStencil || mode > kModeGuide) return;
  CCoWidget::SetColour(kModeLooks[mode].colour, 0);
  CWidget::SetOpacity(kModeLooks[mode].opacity, 0);
  m_shownOpacity = kModeLooks[mode].opacity;
}

int CFrisketWidget::SetMode(int newMode, int present) {
  int result = 0;
  if (newMode != mode) {
    ApplyMode(newMode);
    result = Update(0);
  }
  if (present) Present();
  return result;
}

int CFrisketWidget::SetInteractive(int value, int present) {
  m_interactive = value;
  int result = 0;
  // Only a quick picture needs redrawing at the end of an interaction; a full one is kept.
  if (!value && m_quickImage) {
    MarkDirty();
    result = Update(0);
  }
  if (present) Present();
  return result;
}

void CFrisketWidget::SetShown(int shown, int animate, int present) {
  shown = shown ? 1 : 0;
  if (shown != IsVisible() && m_host) {
    // A hidden widget invalidates nothing: the area is marked while the
    // stencil still shows.
    if (!shown) InvalidateDrawnArea(0);
    SetVisibleFlag(shown);
    if (shown) InvalidateDrawnArea(0);
    // Rebuilt after the flag has changed, so that IsVisible already gives the new state.
    if (ProtectsPaint()) m_host->RebuildProtection(GetCanvasBounds());
    if (GuidesStrokes()) m_host->RebuildEdges(GetFrame());
    m_host->EndOverlayTransform();
  }
  if (shown) {
    StartShowAnimation(animate);
  } else if (m_pinWidget) {
    // The fade is set to 0 along with hiding the marker, since OnTick would show it again while
    // the fade's value is above 0.
    m_pinFade.Start(0.0f, 0.0f, 0.0f, 40.0f);
    m_pinWidget->SetVisible(0, 0);
  }
  // Sent on every call, even when the visibility did not change.
  SendToBackdrop(kMessageShownChanged, this, reinterpret_cast<intptr_t>(this));
  if (present) Present();
}

void CFrisketWidget::StartShowAnimation(int animate) {
  BringToFront(0);
  // Raised after the stencil, so that the marker ends up above it.
  if (m_pinWidget) m_pinWidget->BringToFront(0);
  if (animate) {
    RestartPinFade();
    // ApplyFade cuts values at 255, so a fade starting at 512 leaves the stencil fully opaque for
    // a while before it sinks to the mode's opacity.
    m_showFade.Start(512.0f, static_cast<float>(m_shownOpacity), 1000.0f, 40.0f);
  } else {
    m_showFade.Start(static_cast<float>(m_shownOpacity), static_cast<float>(m_shownOpacity), 0.0f,
                     40.0f);
  }
}

void CFrisketWidget::RestartPinFade() { m_pinFade.Start(800.0f, 0.0f, 3500.0f, 40.0f); }

void CFrisketWidget::SetPinVisible(int shown, int present) {
  if (GetParent() && m_pinWidget) m_pinWidget->SetVisible(shown, 0);
  if (present) Present();
}

void CFrisketWidget::ApplyFade(CWidget* widget, CTimeStep& fade, int restartOnHover) {
  // While the pointer rests on the marker its fade keeps starting over, so it does not vanish
  // under the pointer.
  if (restartOnHover) {
    auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
    if (backdrop && backdrop->GetHoverWidget() == widget) RestartPinFade();
  }
  const int value = std::clamp(static_cast<int>(std::lround(fade.GetValue())), 0, 255);
  // Visibility follows the value: above 0 the widget is shown, at 0 it is hidden.
  if (value > 0 && !widget->IsVisible()) widget->SetVisible(1, 0);
  if (value == 0 && widget->IsVisible()) widget->SetVisible(0, 0);
  if (value != widget->GetOpacity()) widget->SetOpacity(value, 0);
}

int CFrisketWidget::OnTick() {
  if (m_pinWidget) ApplyFade(m_pinWidget, m_pinFade, 1);
  // A hidden stencil stays hidden whatever its show fade says.
  if (IsVisible()) ApplyFade(this, m_showFade, 0);
  return 0;
}

int CFrisketWidget::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  if ((code == kMessageRulerResolution || code == kMessageRulerDefaultUnit) && set &&
      shape == kShapeRuler) {
    MarkDirty();
    Update(0);
    return 0;
  }
  // For a menu choice the sender is the menu's id stored in a pointer, not an object, and must not
  // be dereferenced.
  if (code == kMessageMenuChoice && set)
    return OnMenuCommand(static_cast<int>(reinterpret_cast<intptr_t>(sender)),
                         static_cast<uint32_t>(payload));
  if (code == kMessageTypedText && set && payload)
    return TakeTypedRotation(*PointerOf<tCString>(payload));
  if (code == kQueryCursor && !set && sender == this)
    return AnswerCursorQuery(PointerOf<int32_t>(payload));
  return CImWidget::OnMessage(code, sender, payload, set);
}

int CFrisketWidget::ReadStencil(tCStream* stream, int64_t length, int* shown) {
  const int result = Read(stream, length);
  // Filled in even when reading fails. The visibility itself is not changed here; that is left to
  // the caller.
  if (shown) *shown = m_storedShown;
  return result;
}

void CFrisketWidget::UpdateImaging() {
  if (!m_host) return;
  // Protection is rebuilt over canvas coordinates, the edges over the window frame. A stencil in
  // ruler mode needs both.
  if (ProtectsPaint()) m_host->RebuildProtection(GetCanvasBounds());
  if (GuidesStrokes()) m_host->RebuildEdges(GetFrame());
}

const char* CFrisketWidget::Describe() const {
  switch (shape) {
    case kShapeBitmap:
      return "stencil from a mask";
    case kShapeRuler:
      return "ruler";
    case kShapeCircle:
      return "circle: draws and covers nothing";
    default:
      return "stencil without a shape";
  }
}

tCPointF CFrisketWidget::GetCanvasSize() const {
  const float zoom = [this] {
    CLayerCanvas* canvas = m_host ? m_host->GetStencilCanvas() : nullptr;
    const float z = canvas ? canvas->GetZoom() : 1.0f;
    return z > 0.0f ? z : 1.0f;
  }();
  switch (shape) {
    case kShapeBitmap: {
      if (m_levels.size() < 2) return {};
      // The aspect is split between the sides so that the area stays the same: at 4 the width
      // doubles and the height halves.
      const float root = std::sqrt(aspect);
      return {static_cast<float>(m_maskRect.right) * scale * root,
              static_cast<float>(m_maskRect.bottom) * scale / root};
    }
    case kShapeRuler:
      // The least size holds on screen and is then taken back to canvas pixels. At zoom 0.1 and
      // scale 1 a length of 50 would show as 5, is raised to 10 and gives 100 on the canvas.
      return {std::max(kRulerLeastLength, zoom * scale * rulerLength) / zoom,
              std::max(kRulerLeastThickness, zoom * scale * kRulerThickness) / zoom};
    case kShapeCircle:
      // Here the aspect goes wholly into the width: at 2 and scale 1 the circle's box is 600 by
      // 300.
      return {kCircleSide * scale * aspect, kCircleSide * scale};
    default:
      return {};
  }
}

tCPointF CFrisketWidget::GetCanvasCentre() const {
  CLayerCanvas* canvas = m_host ? m_host->GetStencilCanvas() : nullptr;
  // Without a canvas the bare position is returned, as if the canvas centre lay at 0, 0.
  if (!canvas) return position;
  return {static_cast<float>(canvas->GetWidth()) / 2.0f + position.x,
          static_cast<float>(canvas->GetHeight()) / 2.0f + position.y};
}
