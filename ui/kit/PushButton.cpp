/*
 * Runs a button's glow, highlight and active state. Build hangs the handlers and a fade on the
 * widget, and the tick handler then copies the fade's value into the glow's opacity. The highlight
 * state decides who steers the fade: at 0 the pointer does, at 1 or 2 it is held at the highlight
 * or idle level. Without a glow effect there is no fade, and the highlight calls do nothing.
 */
#include "ui/kit/PushButton.h"

#include <new>

#include "framework/app/TimeStep.h"
#include "framework/imaging/ImageList.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEffect.h"
#include "ui/kit/Fade.h"
#include "ui/kit/TintRule.h"

namespace {

// One opacity unit of the glow per millisecond.
constexpr float kGlowStepInterval = 1.0f;

}  // namespace

CTN3PushButton::CTN3PushButton() { m_kind = kControlKindPushButton; }

CTimeStep* CTN3PushButton::GlowFade() const {
  return m_widget ? dynamic_cast<CTimeStep*>(m_widget->GetUserObject(0)) : nullptr;
}

// Needs the widget to be set already, since it is used without a test.
int CTN3PushButton::Build(int64_t buildValue) {
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  m_widget->SetLeftDownHandler(OnLeftPress, self);
  if (m_widget->GetEventMask() & kEventRightButton)
    m_widget->SetRightDownHandler(OnRightPressHidingTip, self);
  m_glowEffect = m_widget->GetOverEffect(0);
  CTimeStep* fade = nullptr;
  if (m_glowEffect) {
    m_glowEffect->SetOpacity(0, 0);
    fade = new (std::nothrow) CTimeStep(0.0f, 0.0f, kGlowStepInterval, 1.0f, 1);
    if (fade) m_widget->SetUserObject(0, fade);
  }
  // If the effect is missing or the fade could not be allocated, the plain tick handler takes
  // over.
  m_widget->SetTickHandler(fade ? OnGlowingTick : OnPlainTick, self);
  BuildLabel(buildValue);
  BuildStateImage(buildValue);
  return Restyle(0);
}

// Gives the glow back to the pointer and darkens it at once, but draws nothing itself.
int CTN3PushButton::ResetHighlight() {
  CTimeStep* fade = GlowFade();
  if (!fade) return 0;
  m_highlightState = 0;
  HoldFadeAt(*fade, m_idleGlow, kGlowStepInterval);
  if (m_glowEffect) m_glowEffect->SetOpacity(0, 0);
  return 0;
}

int CTN3PushButton::SetHighlight(int highlighted, int apply, int present) {
  CTimeStep* fade = GlowFade();
  if (!fade) return 0;
  m_highlightState = highlighted ? 1 : 2;
  HoldFadeAt(*fade, highlighted ? m_highlightGlow : m_idleGlow, kGlowStepInterval);
  // Without apply the opacity waits for the next tick, which copies the held level.
  if (apply && m_glowEffect) m_glowEffect->SetOpacity(RoundedFadeValue(*fade), present);
  return 0;
}

// Leaves the opacity alone; the next tick starts a fade from there if the pointer calls for
// another target.
int CTN3PushButton::ReleaseHighlight() {
  if (GlowFade()) m_highlightState = 0;
  return 0;
}

int CTN3PushButton::SetActive(int active, int apply, int present) {
  // Compares truth values, so 1 and 2 both mean active and a call that changes nothing returns
  // early.
  if (!m_widget || (active != 0) == (IsActive() != 0)) return 0;
  m_widget->SetActive(active);
  m_widget->SetOpacity(active ? 255 : 128, 0);
  // Going inactive puts the highlight state at 2, which keeps the tick from lighting the button
  // under the pointer. The highlight is not presented here, so the single Present below draws the
  // whole change.
  if (active)
    ReleaseHighlight();
  else
    SetHighlight(0, apply, 0);
  if (present) m_widget->Present();
  return 0;
}

int CTN3PushButton::IsActive() { return m_widget ? m_widget->IsActive() : 0; }

int CTN3PushButton::SetTint(uint32_t colour, int) { return ApplyTintRule(m_glowEffect, colour); }

int CTN3PushButton::SetChildImageFrame(int index, int present) {
  auto* image =
      m_widget ? dynamic_cast<CMaskWidget*>(m_widget->FindChildById(kStateImageId)) : nullptr;
  if (!image || !image->GetImageList()) return 0;
  // A list of 3 images accepts 0 to 2; any other index leaves the current image.
  if (index >= 0 && index < image->GetImageList()->GetCount())
    image->SelectImage(index, 0, present);
  return 0;
}

int CTN3PushButton::OnGlowingTick(intptr_t data, CWidget*) {
  CTN3PushButton& button = *reinterpret_cast<CTN3PushButton*>(data);
  button.UpdateToolTip();
  CTimeStep* fade = button.GlowFade();
  CWidgetEffectBase* glow = button.m_glowEffect;
  if (!fade || !glow) return 0;
  // While the level is held, the pointer is not looked at and no hover message goes to the owner.
  if (button.m_highlightState == 1 || button.m_highlightState == 2) {
    const int level = RoundedFadeValue(*fade);
    if (level != glow->GetOpacity()) glow->SetOpacity(level, 0);
    return 0;
  }
  uint32_t news = 0;
  const bool hovered = IsUnderPointer(button.m_widget);
  // The fade's target doubles as the memory of the last hover state: the first tick under the
  // pointer sets it to 180, later ones find it equal, so each change is reported once.
  if (hovered && fade->GetTarget() != kHoverGlow) {
    RestartFadeTowards(*fade, kHoverGlow, kGlowStepInterval);
    news = kMessageHoverEntered;
  } else if (!hovered && fade->GetTarget() != 0.0f) {
    RestartFadeTowards(*fade, 0.0f, kGlowStepInterval);
    news = kMessageHoverLeft;
  }
  if (news) {
    // The owner may delete the button when it hears of the hover.
    const Handle handle(&button);
    button.SendToOwner(news, 0);
    if (!handle.Get()) return 0;
  }
  const int level = RoundedFadeValue(*fade);
  // Presents only when the rounded level has changed, so a resting button is not redrawn on every
  // tick.
  if (level != glow->GetOpacity()) glow->SetOpacity(level, 1);
  return 0;
}
