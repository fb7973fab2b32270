/*
 * Gives a button its presses and its hover glow. Build decides by the widget's opacity whether
 * there is a fade; where there is, it hangs on the widget as user object 0, and OnFadingTick
 * steers its target by the pointer while m_highlightState is 0. The highlight methods hold the
 * fade at one end instead, and do nothing for a button without one.
 */
#include "ui/kit/Button.h"

#include <new>

#include "framework/app/TimeStep.h"
#include "framework/widgets/Widget.h"
#include "ui/kit/Fade.h"

CTN2Button::CTN2Button() { m_kind = kControlKindButton; }

CTimeStep* CTN2Button::Fade() const {
  return m_widget ? dynamic_cast<CTimeStep*>(m_widget->GetUserObject(0)) : nullptr;
}

int CTN2Button::Build(int64_t) {
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  if (m_widget->GetEventMask() & kEventLeftButton) m_widget->SetLeftDownHandler(OnLeftPress, self);
  if (m_widget->GetEventMask() & kEventRightButton)
    m_widget->SetRightDownHandler(OnRightPress, self);
  // An opaque widget gets no fade, only the tool-tip timing; Fade() then answers null.
  if (m_widget->GetOpacity() == 255) {
    m_widget->SetTickHandler(OnPlainTick, self);
    return 0;
  }
  m_normalOpacity = static_cast<float>(m_widget->GetOpacity());
  CTimeStep* fade =
      new (std::nothrow) CTimeStep(m_normalOpacity, m_normalOpacity, m_fadeStepInterval, 1.0f, 1);
  if (!fade) return 0;
  m_widget->SetUserObject(0, fade);
  m_widget->SetTickHandler(OnFadingTick, self);
  return 0;
}

void CTN2Button::ApplyFade(CTimeStep& fade, int present) {
  const int opacity = RoundedFadeValue(fade);
  if (opacity != m_widget->GetOpacity()) m_widget->SetOpacity(opacity, present);
}

int CTN2Button::ResetHighlight() {
  CTimeStep* fade = Fade();
  if (!fade) return 0;
  m_highlightState = 0;
  HoldFadeAt(*fade, m_normalOpacity, m_fadeStepInterval);
  m_widget->SetOpacity(RoundedFadeValue(*fade), 0);
  return 0;
}

int CTN2Button::SetHighlight(int highlighted, int apply, int present) {
  CTimeStep* fade = Fade();
  if (!fade) return 0;
  // State 1 or 2 stops the tick from following the pointer. With apply 0 the opacity is left for
  // the next tick, which applies the held value.
  m_highlightState = highlighted ? 1 : 2;
  HoldFadeAt(*fade, highlighted ? m_hoverOpacity : m_normalOpacity, m_fadeStepInterval);
  if (apply) m_widget->SetOpacity(RoundedFadeValue(*fade), present);
  return 0;
}

int CTN2Button::ReleaseHighlight() {
  if (Fade()) m_highlightState = 0;
  return 0;
}

int CTN2Button::SetActive(int active, int apply, int present) {
  if (!m_widget || (active != 0) == (IsActive() != 0)) return 0;
  m_widget->SetActive(active);
  // An inactive button is held at its normal opacity so that hovering cannot light it; activating
  // hands the glow back to the pointer.
  if (active)
    ReleaseHighlight();
  else
    SetHighlight(0, apply, 0);
  if (present) m_widget->Present();
  return 0;
}

int CTN2Button::IsActive() { return m_widget ? m_widget->IsActive() : 0; }

int CTN2Button::OnFadingTick(intptr_t data, CWidget*) {
  CTN2Button& button = *reinterpret_cast<CTN2Button*>(data);
  button.UpdateToolTip();
  CTimeStep* fade = button.Fade();
  if (!fade) return 0;
  uint32_t news = 0;
  if (button.m_highlightState == 0) {
    const bool hovered = IsUnderPointer(button.m_widget);
    // Comparing the target, not the current opacity, makes a crossing count once: at 180 normal
    // and 240 hover, entering moves the target to 240 and sends one message, and later ticks find
    // it there already.
    if (button.m_hoverHighlight && hovered && fade->GetTarget() != button.m_hoverOpacity) {
      RestartFadeTowards(*fade, button.m_hoverOpacity, button.m_fadeStepInterval);
      news = kMessageHoverEntered;
    } else if (!hovered && fade->GetTarget() != button.m_normalOpacity) {
      RestartFadeTowards(*fade, button.m_normalOpacity, button.m_fadeStepInterval);
      news = kMessageHoverLeft;
    }
  }
  if (news) {
    // The owner may delete the button when it hears of the hover.
    const Handle handle(&button);
    button.SendToOwner(news, 0);
    if (!handle.Get()) return 0;
  }
  button.ApplyFade(*fade, 1);
  return 0;
}
