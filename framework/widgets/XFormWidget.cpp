/*
 * Holds the transform of the widget, made of centre, scale, rotation and anchor offset, and the
 * setters that change it. Setters update the state, mark it dirty where the picture changes, and
 * end in Relayout or a plain present. Scale and rotation are announced to the backdrop before they
 * are stored. The mapping functions read the same state, so rendering agrees with them.
 */
#include "framework/widgets/XFormWidget.h"

#include <algorithm>
#include <cmath>

#include "framework/base/CmdTarget.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/widgets/XFormTurn.h"

namespace {

constexpr WidgetEventMask kAllEvents = 0xFFFFFFFFu;
constexpr uint32_t kClearComposite = 0x00FFFFFF;

tCPointF ContentSize(const CWidget& container) {
  return {static_cast<float>(container.GetWidth()), static_cast<float>(container.GetHeight())};
}

tCPointF RoundedPoint(tCPointF p) {
  return {static_cast<float>(RoundHalfEvenToInt(p.x)), static_cast<float>(RoundHalfEvenToInt(p.y))};
}

}  // namespace

CXFormWidget::CXFormWidget() : m_container(this) {
  EnableEvents(kAllEvents, 0);
  SetColour(kClearComposite, 0);
}

CXFormWidget::~CXFormWidget() = default;

tCPointF CXFormWidget::LocalCentre() const {
  // m_centre is in parent coordinates normally but already in own coordinates in window mode, so
  // code that writes it has to respect the mode.
  return m_windowMode ? m_centre : m_centre - ToFloat(GetTopLeft());
}

tCPointF CXFormWidget::ContentToLocal(tCPointF point) const {
  const tCPointF c = ContentSize(m_container) * 0.5f;
  // The order is scale, turn, then shift. For 200 by 100 content at scale 2, rotation 0.25 and
  // local centre (300, 300), the point (200, 50) is (100, 0) from the middle, becomes (200, 0),
  // turns to (0, 200) and lands at (300, 500).
  return TurnByTurns((point - c) * m_scale, m_rotation) + LocalCentre();
}

tCPointF CXFormWidget::LocalToContent(tCPointF point) const {
  const tCPointF c = ContentSize(m_container) * 0.5f;
  // Undoes ContentToLocal step by step in reverse, so a change to one must be mirrored in the
  // other. It divides by m_scale, which therefore must not be zero.
  return TurnByTurns(point - LocalCentre(), -m_rotation) / m_scale + c;
}

SQuadF CXFormWidget::ContentQuad(const tCRect& rect) const {
  const tCRectF r(static_cast<float>(rect.left), static_cast<float>(rect.top),
                  static_cast<float>(rect.right), static_cast<float>(rect.bottom));
  return {{ContentToLocal(r.TopLeft()), ContentToLocal(r.TopRight()),
           ContentToLocal(r.BottomRight()), ContentToLocal(r.BottomLeft())}};
}

tCRectF CXFormWidget::ContentRectBounds(const tCRect& rect) const {
  return ContentQuad(rect).Bounds();
}

int CXFormWidget::Finish(int rebuild, int present) {
  // Relayout receives the present request itself, so there is no second present here.
  if (rebuild) return Relayout(present);
  if (present) Present();
  return kResultSuccess;
}

int CXFormWidget::Announce(uint32_t code, float* value) {
  return SendToBackdrop(code, this, PayloadOf(value));
}

int CXFormWidget::SetScale(float scale, int keepAnchor, int rebuild, int present) {
  if (!std::isfinite(scale)) return kResultBadParameter;
  const int largest = std::max(m_container.GetWidth(), m_container.GetHeight());
  // The longer side keeps at least 20 pixels on screen: content 400 wide cannot go below 0.05.
  const float smallest = largest > 0 ? 20.0f / static_cast<float>(largest) : 0.001f;
  scale = std::max(scale, smallest);
  if (scale != m_scale) {
    m_dirty = 1;
    if (keepAnchor) {
      const tCPointF anchor = m_centre + m_anchorOffset;
      m_anchorOffset = m_anchorOffset * (scale / m_scale);
      const tCPointF centre = anchor - m_anchorOffset;
      m_centre = RoundedPoint(centre);
      // The centre is rounded to whole pixels and the remainder goes into the offset, so the
      // anchor itself does not drift. Centre 100 and offset 10.25 at doubled scale give 89.75,
      // stored as 90 with offset 20.25: still 110.25.
      m_anchorOffset = m_anchorOffset + (centre - m_centre);
    }
    if (const int answer = Announce(kNotifyXFormScale, &scale)) return answer;
    m_scale = scale;
  }
  return Finish(rebuild, present);
}

int CXFormWidget::SetRotation(float turns, int keepAnchor, int rebuild, int present) {
  if (!std::isfinite(turns)) return kResultBadParameter;
  // Keeps the fraction of a turn in 0 to below 1: 2.25 becomes 0.25 and -0.25 becomes 0.75.
  float wrapped = turns - std::trunc(turns);
  if (wrapped < 0.0f) wrapped += 1.0f;
  // A tiny negative remainder rounds up to a whole turn.
  if (wrapped >= 1.0f) wrapped = 0.0f;
  if (wrapped != m_rotation) {
    m_dirty = 1;
    if (keepAnchor) {
      const float delta = wrapped - m_rotation;
      const tCPointF anchor = m_centre + m_anchorOffset;
      // The centre circles the anchor and the offset turns by the same angle, so their sum stays
      // where it was.
      m_centre = anchor + TurnByTurns(m_centre - anchor, delta);
      m_anchorOffset = TurnByTurns(m_anchorOffset, delta);
    }
    if (const int answer = Announce(kNotifyXFormRotation, &wrapped)) return answer;
    m_rotation = wrapped;
  }
  return Finish(rebuild, present);
}

void CXFormWidget::SetAnchor(tCPointF normalised) {
  const tCPointF size = ContentSize(m_container);
  const tCPointF fromCentre{(normalised.x - 0.5f) * size.x, (normalised.y - 0.5f) * size.y};
  // The offset is stored already scaled and turned. SetScale and SetRotation carry it along only
  // with keepAnchor, so after other changes the anchor has to be set again.
  m_anchorOffset = TurnByTurns(fromCentre * m_scale, m_rotation);
}

int CXFormWidget::SetCentre(tCPointF centre, int rebuild, int present) {
  m_centre = centre;
  return Finish(rebuild, present);
}

int CXFormWidget::MoveCentreBy(tCPointF delta, int rebuild, int present) {
  return SetCentre(m_centre + delta, rebuild, present);
}

int CXFormWidget::SetWindowMode(int on, int present) {
  // Reduced to 0 or 1 so that any non-zero request compares equal to a mode already on.
  on = on ? 1 : 0;
  if (on == m_windowMode) {
    if (present) Present();
    return kResultSuccess;
  }
  m_windowMode = on;
  m_dirty = 1;
  return Relayout(present);
}

int CXFormWidget::ResizeContent(int width, int height, int present) {
  if (m_container.GetWidth() == 0 || m_container.GetHeight() == 0)
    return SetContentSizeDefault(width, height, present);
  const int dw = width - m_container.GetWidth();
  const int dh = height - m_container.GetHeight();
  if (dw || dh) {
    if (const int result =
            m_container.SetSize(static_cast<float>(width), static_cast<float>(height), 0))
      return result;
    // Moves the centre by the growth on the far side of the anchor. With the anchor at (0.5, 0),
    // 40 more rows shift it 20 content pixels down the content's own axis, and the top centre
    // stays put.
    const tCPointF shift{(0.5f - m_resizeAnchor.x) * static_cast<float>(dw),
                         (0.5f - m_resizeAnchor.y) * static_cast<float>(dh)};
    m_centre = m_centre + TurnByTurns(shift * m_scale, m_rotation);
    m_dirty = 1;
  }
  if (present) Present();
  if (const int result = Relayout(0)) return result;
  if (present) Present();
  return kResultSuccess;
}

int CXFormWidget::SetContentSizeDefault(int width, int height, int present) {
  if (m_container.GetWidth() != width || m_container.GetHeight() != height) {
    if (const int result =
            m_container.SetSize(static_cast<float>(width), static_cast<float>(height), 0))
      return result;
    const tCPoint centre = GetFrame().Centre();
    m_centre = ToFloat(centre);
    // Only the width decides the scale: a frame 300 wide showing content 600 wide gives 0.5. An
    // empty frame falls back to 1.
    float scale = GetWidth() && GetHeight() && width > 0
                      ? static_cast<float>(GetWidth()) / static_cast<float>(width)
                      : 1.0f;
    if (const int answer = Announce(kNotifyXFormScale, &scale)) return answer;
    m_scale = scale;
    // A value no turn can equal, so that the rotation below always applies.
    m_rotation = -1e23f;
    // This call marks the transform dirty and ends in Relayout, which also applies the centre and
    // scale set above. The anchor is left out because the difference from the placeholder rotation
    // is no usable angle.
    if (const int result = SetRotation(0.0f, 0, 1, present)) return result;
  }
  if (present) Present();
  return kResultSuccess;
}

int CXFormWidget::Refresh(int present) {
  // The content is brought up to date before the effects, and a failure there returns without
  // touching them.
  if (const int result = UpdateContent()) return result;
  return RefreshEffects(present);
}

