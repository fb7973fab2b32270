/*
 * Draws a circular highlight over the painting view by blending a colour into a ring just outside
 * the circle and leaving the inside untouched. The centre and radius are kept in canvas
 * coordinates and turned into window ones for each drawing and invalidation, so the circle follows
 * the view. SetHighlight and FadeOut only start the intensity step; Tick carries its value into
 * m_intensity, which Draw uses, and asks for the repaint. A change of the circle has to invalidate
 * the old area before the new one. The placement drag alters the circle by the same path, and the
 * recorder is told of it only through the two Record methods.
 */
#include "tools/base/CanvasHighlight.h"

#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/app/TickDemand.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Widget.h"
#include "tools/base/HighlightRecorder.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

int Nearest(float v) { return static_cast<int>(std::nearbyint(v)); }

// The values are unsigned, so the smaller is always taken from the larger. The weight counts in
// 256ths: from 0 to 200 at 128 gives (25600 + 127) >> 8 = 100.
uint32_t Lerp(uint32_t from, uint32_t to, uint32_t weight) {
  return from <= to ? from + (((to - from) * weight + 127) >> 8)
                    : from - (((from - to) * weight + 127) >> 8);
}

// The drawn colour over the pixel by its alpha; the pixel keeps its alpha.
PixelARGB BlendOver(PixelARGB pixel, PixelARGB drawn) {
  const uint32_t alpha = drawn >> 24;
  if (alpha == 0 || ((pixel ^ drawn) & 0xFFFFFFu) == 0) return pixel;
  if (alpha == 255) return (pixel & 0xFF000000u) | (drawn & 0xFFFFFFu);
  // Stretches alpha to 256ths without a division: 127 stays 127, 128 becomes 129 and 254 becomes
  // 255. The product still fits in 32 bits.
  const uint32_t weight = (alpha * 4227199u) >> 22;
  PixelARGB out = pixel & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t channel = Lerp((pixel >> shift) & 0xFF, (drawn >> shift) & 0xFF, weight);
    out |= channel << shift;
  }
  return out;
}

tCPointF CursorInWindow(const CStrokeCanvas& canvas) {
  tCPoint screen;
  if (CAppBase* app = GetApp()) app->GetCursorPos(screen);
  const tCPointF origin = const_cast<CStrokeCanvas&>(canvas).GetWidgetOrigin();
  return {static_cast<float>(screen.x) + origin.x, static_cast<float>(screen.y) + origin.y};
}

}  // namespace

CCanvasHighlightOverlayManager::CCanvasHighlightOverlayManager() {
  m_intensityStep.SetEasing(CTimeStep::kEasingSmoothstep, 0.75f);
}

CCanvasHighlightOverlayManager::~CCanvasHighlightOverlayManager() = default;

// A highlight counts as gone as soon as its fade begins, since the step's target is then 0,
// although Draw goes on showing it until the intensity reaches 0.
int CCanvasHighlightOverlayManager::IsShown() const {
  return m_enabled && m_intensity > 0.0f && m_radius > 0.0f && m_intensityStep.GetTarget() != 0.0f;
}

int CCanvasHighlightOverlayManager::SetHighlight(tCPointF centre, float radius, PixelARGB colour,
                                                 int present) {
  if (!m_canvas) return kResultSuccess;
  // Invalidate works from the current centre and radius, so the old circle must be handed over for
  // repainting before they are replaced.
  if (m_radius > 0.0f)
    if (const int result = Invalidate(0)) return result;
  m_initialRadius = m_radius = radius;
  m_initialCentre = m_centre = centre;
  m_colour = colour;
  if (m_radius > 0.0f)
    if (const int result = Invalidate(0)) return result;
  // At rest at full strength: the next tick shows it.
  m_intensityStep.Start(kBaseIntensity, kBaseIntensity, 0.0f, 0.0f);
  m_intensityStep.GetValue();
  if (present && m_widget) m_widget->Present();
  return kResultSuccess;
}

int CCanvasHighlightOverlayManager::FadeOut() {
  if (!m_canvas || !m_enabled || !(m_intensity > 0.0f) || !(m_radius > 0.0f)) return 0;
  // A fade already under way is left alone; starting it again would jump back to the base
  // intensity.
  if (m_intensityStep.IsRunning() && m_intensityStep.GetTarget() == 0.0f) return 0;
  m_intensityStep.Start(kBaseIntensity, 0.0f, kFadeMilliseconds, kFadeStepMilliseconds);
  return kResultSuccess;
}

// The one place where the step's value reaches m_intensity. Once the step has ended its target is
// taken, so a fade finishes at exactly 0, and an unchanged value causes no repaint.
int CCanvasHighlightOverlayManager::Tick() {
  const float v =
      m_intensityStep.IsRunning() ? m_intensityStep.GetValue() : m_intensityStep.GetTarget();
  // A fade under way wants the next tick too.
  if (m_intensityStep.IsRunning()) TickDemand().RequestTick();
  if (v == m_intensity) return kResultSuccess;
  m_intensity = v;
  Invalidate(1);
  return kResultSuccess;
}

int CCanvasHighlightOverlayManager::Draw(const tCRect& rect, CImage* target) {
  if (!m_canvas || !target || m_intensity == 0.0f || !m_enabled || !(m_radius > 0.0f))
    return kResultSuccess;
  CImNav pixels(target, &rect);
  if (!pixels.IsValid()) return kResultOutOfMemory;
  const tCPointF c = m_canvas->CanvasToWindow(m_centre);
  const float rr = m_radius * m_canvas->GetZoom();
  const float s = m_intensity * 256.0f;
  // Squared limits sort the pixels, so that a square root is taken only for those in the ring.
  const float inner = rr * rr;
  const float outer = (rr + kFadeWidth) * (rr + kFadeWidth);
  const float edge = (rr + 1.0f) * (rr + 1.0f);
  // The navigator's pixels are the window's.
  const tCPoint first = pixels.GetRect().TopLeft();
  for (int y = 0; y < pixels.GetHeight(); ++y) {
    PixelARGB* row = pixels.GetRow(y);
    const float dy = static_cast<float>(first.y + y) - c.y;
    for (int x = 0; x < pixels.GetWidth(); ++x) {
      const float dx = static_cast<float>(first.x + x) - c.x;
      const float d2 = dx * dx + dy * dy;
      if (d2 < inner || d2 > outer) continue;
      const float d = std::sqrt(d2);
      int v;
      if (d2 < edge) {
        // The first pixel outside the circle ramps up from nothing to full strength, which smooths
        // the inner edge: at 0.5 beyond the radius it gets half.
        v = Nearest((d - rr) * s);
      } else {
        // The table is indexed by the square of the distance in hundredths of the fade width:
        // halfway out, t is 50 and the entry 2500. Distances past its end draw nothing.
        const float t = (d - rr) * 100.0f / kFadeWidth;
        const int i = Nearest(t * t);
        if (i > kStrokeFalloffEntries - 1) continue;
        v = Nearest(StrokeFalloffTable[i] * s);
      }
      // The colour's alpha times v / 256, with alpha 255 and v 128 giving 127. The shift by 8
      // makes room for the product; a v above 256 could overflow the 32 bits.
      const uint32_t alpha = ((m_colour >> 8) * static_cast<uint32_t>(v)) >> 24;
      row[x] = BlendOver(row[x], (m_colour & 0xFFFFFFu) | (alpha << 24));
    }
  }
  return kResultSuccess;
}

int CCanvasHighlightOverlayManager::Invalidate(int present) {
  return InvalidateArea(m_centre, m_radius, present);
}

// Only a frame around the ring is invalidated, because the inside of the circle is never drawn on.
// The area comes as parameters, so it need not be the current circle's.
int CCanvasHighlightOverlayManager::InvalidateArea(tCPointF centre, float radius, int present) {
  if (!m_canvas || !m_widget) return kResultSuccess;
  if (radius > 0.0f && m_enabled) {
    const tCPointF c = m_canvas->CanvasToWindow(centre);
    const float rr = radius * m_canvas->GetZoom();
    // Half the side of the square that fits inside the circle: a radius of 100 gives 70.7. The 2
    // pixels taken off here and added to the outer box leave room for rounding.
    const float h = std::sqrt(2.0f) * rr / 2.0f;
    const tCRect inner(Nearest(c.x - h + 2.0f), Nearest(c.y - h + 2.0f), Nearest(c.x + h - 2.0f),
                       Nearest(c.y + h - 2.0f));
    const float reach = rr + kFadeWidth;
    const tCRect outer(Nearest(c.x - reach - 2.0f), Nearest(c.y - reach - 2.0f),
                       Nearest(c.x + reach + 2.0f), Nearest(c.y + reach + 2.0f));
    if (!RectIsEmptyOrInverted(outer)) {
      // A very small circle turns the inner square inside out, so the whole outer box is
      // repainted.
      if (RectIsEmptyOrInverted(inner)) {
        m_widget->InvalidateRect(outer, 0);
      } else {
        tCRect parts[4];
        const int count = SubtractRect(outer, inner, parts);
        for (int i = 0; i < count; ++i) m_widget->InvalidateRect(parts[i], 0);
      }
    }
  }
  if (present) m_widget->Present();
  return kResultSuccess;
}

// Phase 0 is the press, 1 a move; other phases change nothing. A press without Shift starts a new
// circle of radius 0 at that point, while one with Shift keeps the present circle and its radius
// to be moved.
int CCanvasHighlightOverlayManager::OnPlacementPointer(tCPointF point, int phase) {
  if (!m_canvas) return kResultSuccess;
  CAppBase* app = GetApp();
  const bool shift = app && app->IsShiftDown();
  const tCPointF at = m_canvas->WindowToCanvas(point);
  if (phase == 0) {
    m_anchor = at;
    m_moving = shift;
    if (!m_moving) return SetHighlight(m_anchor, 0.0f, m_colour, 1);
    return kResultSuccess;
  }
  if (phase != 1) return kResultSuccess;
  // Shift once pressed moves the circle for the rest of the drag.
  if (shift) m_moving = true;
  // The old area is invalidated without presenting and the new one with it, so both changes appear
  // in one update.
  if (const int result = Invalidate(0)) return result;
  if (m_moving)
    m_centre = at;
  else
    m_radius = std::hypot(at.x - m_anchor.x, at.y - m_anchor.y);
  return Invalidate(1);
}

// Holds the caller in its own message loop until the drag is over. At least one move is handled,
// even if the button is already up; then a nonzero PumpMessage, the button's release or a waiting
// click ends the loop.
int CCanvasHighlightOverlayManager::RunPlacementDrag(tCPointF point) {
  CAppBase* app = GetApp();
  if (!m_placementActive || !m_widget || !m_canvas || !app) return kResultSuccess;
  if (const int result = OnPlacementPointer(point, 0)) return result;
  do {
    if (const int result = OnPlacementPointer(CursorInWindow(*m_canvas), 1)) return result;
    if (app->PumpMessage() != 0) break;
  } while (app->IsLeftButtonHeld() && !app->HasPendingClick());
  return OnPlacementPointer(CursorInWindow(*m_canvas), 2);
}

// Does nothing, and reports success, unless a recorder is taking highlights and the circle is
// shown. The values handed over are in canvas coordinates, independent of the view.
int CCanvasHighlightOverlayManager::RecordHighlight() {
  CHighlightRecorder* recorder = GetHighlightRecorder();
  if (!recorder || !recorder->IsRecordingHighlights() || !IsShown()) return kResultSuccess;
  return recorder->RecordHighlight(m_centre, m_radius, m_colour);
}

// Does not ask IsShown, which is already 0 once a fade has begun.
int CCanvasHighlightOverlayManager::RecordDismiss() {
  CHighlightRecorder* recorder = GetHighlightRecorder();
  if (!recorder || !recorder->IsRecordingHighlights()) return kResultSuccess;
  return recorder->RecordHighlightDismissed();
}
