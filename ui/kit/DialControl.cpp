/*
 * Assembles a percentage dial from a gauge, a label and two click areas, and keeps them agreeing
 * on one signed value. The gauge holds the magnitude and m_negative the sign; GetSignedValue joins
 * them whenever the owner asks or is told. A change comes from a drag, a click on the sign, a
 * typed number or the owner's message. Each route updates the gauge or the sign and then the
 * label, and the routes the user takes end in a report to the owner. Build creates the gauge;
 * until then the value reads as 0 and EnableSign and SetTint do nothing.
 */
#include "ui/kit/DialControl.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffectShadow.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/Button.h"
#include "ui/kit/ChoiceControlStyle.h"
#include "ui/kit/DialWidget.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr float kShadowBlur = 4.0f;
constexpr tCPoint kShadowOffset{1, 1};
constexpr int kShadowOpacity = 110;
constexpr SLabelRows kTitleRows{2, 1, 0};
// The room the title leaves at the sides, and the gaps around the gauge.
constexpr int kTitleMargin = 6;
constexpr int kGaugeGap = 6;
constexpr int kSideRoom = 10;
constexpr int kValueLabelGap = 2;
// The quarters of the range a drag has passed through.
constexpr int kQuarters = 4;

tCString InterfaceString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

// Cuts the string down to its first character; an empty string gives an empty sign, so the label
// then shows the bare number.
tCString PercentSign() {
  const tCString unit = InterfaceString(CTN3DialControl::kPercentString);
  return unit.IsEmpty() ? tCString() : tCString(unit.View().data(), 1);
}

}  // namespace

// What a drag remembers of where it has been: which quarter of the range
// it passed last, to keep it from jumping across the dial's open side.
struct CTN3DialControl::SDrag {
  CTN3DialControl* control;
  // Tells whether the control still exists. A report runs the owner's code in the middle of a
  // drag, so this is asked before the control pointer is used.
  Handle handle;
  // The counter's value at the latest visit to each quarter: the larger stamp is the more recent
  // visit, and 0 means not visited in this drag.
  int64_t stamps[kQuarters] = {0, 0, 0, 0};
  int64_t counter = 0;
  bool first = true;
  // Lies outside the widget, so the first step of a press on the gauge is not taken for a repeat
  // of the same point.
  tCPoint last{-100, -100};
};

CTN3DialControl::CTN3DialControl() {
  m_kind = kControlKindDial;
  m_disabledOpacity = 60;
}

// The buttons belong to the control and go with it; the gauge is left to the widget that is its
// parent.
CTN3DialControl::~CTN3DialControl() {
  delete m_valueButton;
  delete m_signButton;
}

float CTN3DialControl::GetSignedValue() const {
  const float value = m_dial ? m_dial->GetValue() : 0.0f;
  return m_negative ? -value : value;
}

int CTN3DialControl::Build(int64_t buildValue) {
  auto* title = dynamic_cast<CTxWidget*>(m_widget->FindChildById(kTitleId));
  CImage* background = GetImageResource(kBackgroundImageId, nullptr, nullptr);
  if (!title || !background) return kResultCreateFailed;
  m_dial = new (std::nothrow) CTN3DialWidget();
  if (!m_dial) return kResultCreateFailed;
  m_dial->SetSize(static_cast<float>(background->GetWidth()),
                  static_cast<float>(background->GetHeight()), 0);
  // Radii are fractions of the gauge's larger side, so they hold for any size of background.
  m_dial->SetInnerRadius(kInnerRadius, 0);
  m_dial->SetOuterRadius(kOuterRadius, 0);
  m_dial->SetPosition(static_cast<float>((m_widget->GetWidth() - background->GetWidth()) / 2),
                      static_cast<float>(kDialTop), 0);
  m_dial->SetVisible(1, 0);
  // Until the widget accepts the gauge it has no other owner, so a refusal deletes it here and
  // clears the pointer the other methods test.
  if (const int result = m_widget->AddChild(m_dial, 0)) {
    delete m_dial;
    m_dial = nullptr;
    return result;
  }
  m_dial->SetHitTestable(1);
  m_dial->SetLeftDownHandler(OnDragStart, reinterpret_cast<intptr_t>(this));
  // Made here, not by the layout: the presses reach it only when its
  // ancestors let them through.
  m_dial->EnableEvents(m_dial->GetEventMask(), 1);
  // The shadow is optional: a failed allocation is passed over, and a refused effect is deleted
  // here without failing the build.
  if (auto* shadow = new (std::nothrow) CWidgetEffectShadow()) {
    shadow->SetBlurRadius(kShadowBlur, 0);
    shadow->SetOffset(kShadowOffset, 0);
    shadow->SetOpacity(kShadowOpacity, 0);
    if (m_dial->SetUnderEffect(shadow, 0, 0) != 0) delete shadow;
  }
  // Comes after the sizing because this call paints at once, and the painting uses the background
  // only when its size equals the gauge's.
  m_dial->SetSourceImage(background, 0);

  // The title holds one character while the control's height is worked out from it; the real text
  // is set and fitted to the finished width below.
  title->SetText(tCString(u"X"), 1, 0);
  m_widget->SetSize(static_cast<float>(m_dial->GetWidth() + kSideRoom),
                    static_cast<float>(title->GetHeight() + kGaugeGap + m_dial->GetHeight()), 0);
  if (const auto* titleId = PointerOf<const int32_t>(buildValue)) m_titleId = *titleId;
  if (m_titleId != 0) {
    const tCString text = InterfaceString(m_titleId);
    if (!IsPlaceholderText(text)) title->SetText(text, 1, 0);
    FitLabel(title, m_widget->GetWidth() - kTitleMargin, kTitleRows);
  }
  if (CWidget* label = m_widget->FindChildById(kValueLabelId))
    label->SetY(
        static_cast<float>(m_widget->GetHeight() - (m_dial->GetFrame().bottom + kValueLabelGap)),
        0);
  BindValueArea();
  return 0;
}

void CTN3DialControl::BindValueArea() {
  CWidget* area = m_widget->FindChildById(kValueAreaId);
  if (!area) return;
  const tCRect& dial = m_dial->GetFrame();
  // The distance from the gauge's mid-height to the control's bottom edge: with a gauge from 5 to
  // 105 in a control 130 high, 130 - 55 = 75.
  area->SetHeight(static_cast<float>(m_widget->GetHeight() - (dial.top + dial.bottom) / 2), 0);
  m_valueButton = new (std::nothrow) CTN2Button();
  // A button that cannot be created is dropped, and the dial then works without the click that
  // opens the prompt.
  if (m_valueButton && m_valueButton->Create(area, this, 0, -1) != 0) {
    delete m_valueButton;
    m_valueButton = nullptr;
  }
}

int CTN3DialControl::SetActive(int active, int, int present) {
  // Both sides are reduced to true or false first, so 1 and another non-zero value count as the
  // same state and cause no new drawing.
  if (!m_widget || (active != 0) == (IsActive() != 0)) return 0;
  m_widget->SetActive(active);
  if (present) m_widget->Present();
  return 0;
}

int CTN3DialControl::IsActive() { return m_widget ? m_widget->IsActive() : 0; }

int CTN3DialControl::SetTint(uint32_t colour, int) {
  return m_dial ? m_dial->SetArcColour(colour, 0) : 0;
}

int CTN3DialControl::EnableSign(int enable) {
  if (!m_dial) return 0;
  m_signEnabled = enable ? 1 : 0;
  CWidget* sign = m_widget->FindChildById(kSignId);
  if (!enable) {
    delete m_signButton;
    m_signButton = nullptr;
    if (sign) sign->SetVisible(0, 0);
    return 0;
  }
  // Enabling twice keeps the button already there. Without a sign widget there is nothing to
  // click, though the flag stays set.
  if (!sign || m_signButton) return 0;
  sign->SetVisible(1, 0);
  m_signButton = new (std::nothrow) CTN2Button();
  if (!m_signButton || m_signButton->Create(sign, this, 0, -1) != 0) {
    delete m_signButton;
    m_signButton = nullptr;
    sign->SetVisible(0, 0);
  }
  return 0;
}

// Shows the parts separately: the sign as the button's image, 1 for negative and 0 for positive,
// and the magnitude as a rounded number. With 0.256 and a negative sign the label reads 26 and the
// sign image is 1. Without the label neither is touched.
int CTN3DialControl::UpdateValueDisplay(float magnitude, int present) {
  auto* label = m_widget ? dynamic_cast<CTxWidget*>(m_widget->FindChildById(kValueLabelId))
                         : nullptr;
  if (!label) return 0;
  if (m_signEnabled && m_signButton)
    if (auto* sign = dynamic_cast<CImWidget*>(m_signButton->GetWidget()))
      sign->SelectImage(m_negative ? 1 : 0, 0, 1);
  const int percent = static_cast<int>(std::lround(magnitude * 100.0f));
  return label->SetText(tCString() + percent + PercentSign(), 1, present);
}

void CTN3DialControl::ReportValue() {
  // The owner gets the address of this local, so the number has to be read before the message
  // returns.
  float value = GetSignedValue();
  SendToOwner(kMessageValueChosen, PayloadOf(&value));
}

// Receives the button clicks, the owner's value message and the prompt's reply. Clicks are told
// apart by comparing the sender with the two buttons, so other senders fall through to 0.
int CTN3DialControl::HandleControlMessage(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                          int set) {
  switch (code) {
    case kMessageLeftClicked: {
      auto* button = dynamic_cast<CTN2Control*>(sender);
      if (!button) return 0;
      if (button == m_valueButton) {
        AskForTypedValue(button);
      } else if (button == m_signButton && m_signEnabled) {
        m_negative = m_negative ? 0 : 1;
        UpdateValueDisplay(m_dial->GetValue(), 0);
        ReportValue();
      }
      return 0;
    }
    case kMessageValue: {
      if (!m_dial) return kResultHandled;
      float* value = PointerOf<float>(payload);
      if (!set) {
        *value = GetSignedValue();
        return 0;
      }
      // Split into the parts the dial stores: -0.4 becomes a negative sign and a gauge at 0.4. No
      // report follows, so an owner setting the value does not get its own message back.
      float magnitude = *value;
      m_negative = magnitude < 0.0f ? 1 : 0;
      if (m_negative) magnitude = -magnitude;
      m_dial->SetValue(magnitude, 0);
      UpdateValueDisplay(magnitude, 0);
      return 0;
    }
    case kMessageTypedText:
      if (const auto* text = PointerOf<const tCString>(payload)) TakeTypedValue(*text);
      return 0;
    default:
      return 0;
  }
}

void CTN3DialControl::AskForTypedValue(CTN2Control* area) {
  // A press on the prompt, or one the dial itself still holds, asks again
  // for nothing.
  if (CWidget* holder = GetTopModalWidget())
    if (holder->IsDescendantOf(m_widget) || holder->GetId() == kStringPromptId) return;
  CTN3UIManager* manager = GetUIManager();
  CWidget* widget = area->GetWidget();
  if (!manager || !widget || !m_dial) return;
  // The frame is in the coordinates of the widget's parent, so it is the parent that converts the
  // centre to root coordinates for the prompt.
  tCPoint centre = widget->GetFrame().Centre();
  if (CWidget* parent = widget->GetParent()) parent->LocalToRootPoint(centre);
  // The prompt starts with the present value as a signed whole percentage: a gauge at 0.4 with a
  // negative sign offers -40.
  const int shown = static_cast<int>(std::lround(m_dial->GetValue() * 100.0f));
  const tCString message =
      InterfaceString(m_titleId) + tCString(u" ") + InterfaceString(kPercentString);
  CTN3StringPromptSetup setup(-1, centre.x, centre.y, tCString() + (m_negative ? -shown : shown),
                              CTN3StringPromptSetup::kIntegers, message, -1);
  manager->ExecuteCommand(kShowStringPromptCommand, CommandParameter::Record(&setup), this);
}

// Text that is no integer changes nothing. Numbers out of range are pulled to the nearest limit:
// -150 becomes -100 with the sign enabled and 0 without it. An accepted -25 is stored as a
// negative sign and a gauge at 0.25, then shown and reported.
void CTN3DialControl::TakeTypedValue(const tCString& text) {
  if (!text.IsInteger() || !m_dial) return;
  const int lowest = m_signEnabled ? -100 : 0;
  const int typed = std::clamp(text.ToInt(), lowest, 100);
  const float value = static_cast<float>(typed) / 100.0f;
  m_negative = value < 0.0f ? 1 : 0;
  const float magnitude = std::fabs(value);
  m_dial->SetValue(magnitude, 0);
  UpdateValueDisplay(magnitude, 1);
  ReportValue();
}

int CTN3DialControl::OnDragStart(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  *handled = widget;
  // While the gauge is the top modal widget a drag is already under way, so a further press starts
  // no second loop.
  if (GetTopModalWidget() == widget) return 0;
  auto* control = reinterpret_cast<CTN3DialControl*>(data);
  // Lives on this stack frame, which stays in place until the pointer loop has returned.
  SDrag drag{control, Handle(control)};
  // The first pass runs even for a press whose release already waits.
  OnDragStep(reinterpret_cast<intptr_t>(&drag), widget);
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(
      widget, CModalPointerLoop::kLeftButton, OnDragStep, reinterpret_cast<intptr_t>(&drag));
  // The handle comes first because the control may have gone during the loop. With reports during
  // the drag switched off, this single report carries the final value.
  if (drag.handle.Get() && !control->m_reportWhileDragging) control->ReportValue();
  return end.result;
}

// Turns the pointer's position into a value, holds it at an end if it crossed the open side, then
// updates the gauge, the label and perhaps the owner. A step without movement or without a usable
// ring changes nothing.
int CTN3DialControl::OnDragStep(intptr_t data, CWidget* widget) {
  SDrag& drag = *reinterpret_cast<SDrag*>(data);
  if (!drag.handle.Get()) return 0;
  CTN3DialControl& control = *drag.control;
  CTN3DialWidget* dial = control.m_dial;
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  widget->RootToLocalPoint(point);
  if (point == drag.last) return 0;
  const std::optional<float> pointed = dial->ValueAtPoint(point);
  if (!pointed) return 0;
  float value = *pointed;
  const float range = dial->GetMaxValue() - dial->GetMinValue();
  const float share = std::clamp((value - dial->GetMinValue()) / range, 0.0f, 1.0f);
  // The factor stays just under 4 so that a share of 1.0 lands in quarter 3 and not past the end
  // of the stamps; a share of 0.26 gives 1.
  int quarter = static_cast<int>(share * 3.9999f);
  // The press itself may land anywhere on the range; the guard against crossing applies from the
  // next step on.
  if (drag.first) {
    drag.first = false;
    drag.stamps[quarter] = ++drag.counter;
  } else if (quarter == 3 && drag.stamps[0] > drag.stamps[2]) {
    // Across the open side from the low end: it stays there.
    quarter = 0;
    // Pressing in quarter 0 sets its stamp to 2. Moving straight into quarter 3 finds 2 above the
    // 0 of quarter 2, so the value stays at the minimum and quarter 0 is stamped again. Going
    // round through quarters 1 and 2 makes quarter 2 the more recent, and quarter 3 is then
    // accepted.
    value = dial->GetMinValue();
  } else if (quarter == 0 && drag.stamps[3] > drag.stamps[1]) {
    // The mirror case: quarter 3 was visited after quarter 1, so the pointer came across from the
    // high end and the value stays at the maximum.
    quarter = 3;
    value = dial->GetMaxValue();
  }
  drag.stamps[quarter] = ++drag.counter;
  dial->SetValue(value, 0);
  control.UpdateValueDisplay(dial->GetValue(), 1);
  drag.last = point;
  // Comes last because the owner's code runs inside it; the control is not used afterwards in this
  // step.
  if (control.m_reportWhileDragging) control.ReportValue();
  return 0;
}
