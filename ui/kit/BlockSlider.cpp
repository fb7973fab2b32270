/*
 * Runs a slider whose value is kept as one number, m_fraction, from which the filled block, the
 * value text and the reports to the owner are made. Build sets up m_creator, which holds the
 * range, and binds the child widgets it finds. A press on the bar runs a modal drag loop that
 * feeds SetValue; a click on the value box opens a text field, and Enter, Tab or an outside press
 * commits it through CommitTyping. The owner may delete the slider while it hears a report, so the
 * handlers test a Handle before using it again.
 */
#include "ui/kit/BlockSlider.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/TimeStep.h"
#include "framework/base/Result.h"
#include "framework/text/TextRenderer.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffect.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/kit/Button.h"
#include "ui/kit/ChoiceControlStyle.h"
#include "ui/kit/Fade.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/kit/TextEdit.h"
#include "ui/kit/TintRule.h"
#include "ui/kit/TypedNumber.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr float kGlowStepInterval = 1.0f;
constexpr float kTypingFontSize = 12.0f;
// The value box's face: the part hidden while the box takes the keys.
constexpr int kValueBoxFaceIndex = 1;
constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
constexpr int kTabKey = 9;
constexpr uint32_t kPressOutsideFirst = 0xF0000005u;
constexpr uint32_t kPressOutsideLast = 0xF0000007u;

CTN3BlockSlider* SliderOf(intptr_t data) { return reinterpret_cast<CTN3BlockSlider*>(data); }

tCString InterfaceString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

tCPoint CursorIn(CWidget* widget) {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  widget->RootToLocalPoint(point);
  return point;
}

}  // namespace

// One drag at a time, on the stack of the press that began it.
struct CTN3BlockSlider::SDrag {
  CTN3BlockSlider* slider;
  Handle handle;
  tCPoint last;
  // Lets the first step through although the pointer may still be where the press put it, so a
  // press without movement can set the value.
  bool first = true;
};

CTN3BlockSlider::CTN3BlockSlider() { m_kind = kControlKindBlockSlider; }

CTN3BlockSlider::~CTN3BlockSlider() {
  // Typing cut short leaves no entry of the field's on the input stack.
  ReleaseEntryInput();
  // The release above has to come before these deletes, because it reaches the field through
  // m_entry.
  delete m_creator;
  delete m_valueBox;
  delete m_entry;
}

// The fade is kept in the widget's user object slot 0 rather than in a member, so it stays with
// the widget. Null when there is no widget or the slot holds something else.
CTimeStep* CTN3BlockSlider::GlowFade() const {
  return m_widget ? dynamic_cast<CTimeStep*>(m_widget->GetUserObject(0)) : nullptr;
}

CWidgetEffectBase* CTN3BlockSlider::Block() const {
  return m_widget ? m_widget->GetOverEffect(0) : nullptr;
}

CTxEdWidget* CTN3BlockSlider::EntryField() const {
  return m_entry ? m_entry->GetTextWidget() : nullptr;
}

int CTN3BlockSlider::Build(int64_t buildValue) {
  m_creator = new (std::nothrow) CTN3BlockSliderCreator();
  if (!m_creator) return kResultCreateFailed;
  if (const auto* given = PointerOf<const CTN3BlockSliderCreator>(buildValue)) *m_creator = *given;
  // Reversed bounds are swapped and equal ones become 0 to 1, which keeps a zero range out of the
  // division in ToFraction.
  if (m_creator->maxValue < m_creator->minValue)
    std::swap(m_creator->minValue, m_creator->maxValue);
  if (m_creator->maxValue == m_creator->minValue) {
    m_creator->minValue = 0.0f;
    m_creator->maxValue = 1.0f;
  }
  // Percent mode outranks the suffixes, a suffix text outranks a suffix id, and with neither the
  // percent string is used.
  if (m_creator->percentMode || (m_creator->suffixText.IsEmpty() && m_creator->suffixId == -1))
    m_unitSuffix = InterfaceString(kPercentString);
  else if (!m_creator->suffixText.IsEmpty())
    m_unitSuffix = m_creator->suffixText;
  else
    m_unitSuffix = InterfaceString(m_creator->suffixId);
  // The length test spares a one-character suffix such as a lone percent sign.
  if (m_unitSuffix.GetLength() >= 2 && IsPlaceholderText(m_unitSuffix)) m_unitSuffix = tCString();
  m_reportWhileDragging = m_creator->reportWhileDragging;

  const intptr_t self = reinterpret_cast<intptr_t>(this);
  m_widget->SetLeftDownHandler(OnDragStart, self);
  if (CWidgetEffectBase* block = Block()) {
    block->SetOpacity(static_cast<int>(kRestingGlow), 0);
    // A widget bound again keeps the fade it holds.
    CTimeStep* fade = GlowFade();
    if (!fade && (fade = new (std::nothrow)
                      CTimeStep(kRestingGlow, kRestingGlow, kGlowStepInterval, 1.0f, 1)))
      m_widget->SetUserObject(0, fade);
    if (fade) {
      HoldFadeAt(*fade, kRestingGlow, kGlowStepInterval);
      m_widget->SetTickHandler(OnGlowTick, self);
    }
  }
  SetUpLabel();
  BindValueBox();
  BindEntry();
  Restyle(0);
  if (CTN3UIManager* manager = GetUIManager()) SetTint(manager->GetInterfaceTint(), 0);
  return 0;
}

// Without a text of its own the label uses the interface string under the control's id. A
// placeholder is blanked, and a missing colon is added, so "Size" becomes "Size:".
void CTN3BlockSlider::SetUpLabel() {
  auto* label = dynamic_cast<CTxWidget*>(m_widget->FindChildById(kLabelId));
  if (!label) return;
  tCString text = m_creator->labelText.IsEmpty() ? InterfaceString(m_controlId)
                                                 : m_creator->labelText;
  if (IsPlaceholderText(text))
    text = tCString();
  else if (!text.IsEmpty() && text.View().back() != u':')
    text += u":";
  label->SetText(text, 1, 0);
  // The string table can shift the label: a string that reads as 3 adds 3 to its y. An empty
  // string, one that starts with a percent sign, or zero leaves it in place.
  const tCString shift = InterfaceString(kLabelShiftStringId);
  if (!shift.IsEmpty() && shift.View().front() != u'%' && shift.ToInt() != 0)
    label->SetY(static_cast<float>(label->GetTopLeft().y + shift.ToInt()), 0);
}

void CTN3BlockSlider::BindValueBox() {
  CWidget* box = m_widget->FindChildById(kValueBoxId);
  if (!box) return;
  m_valueBox = new (std::nothrow) CTN2Button();
  if (!m_valueBox) return;
  m_valueBox->SetHoverOpacity(255.0f);
  // A box that cannot be bound is reset to null, which the typing code tests for; dragging does
  // not depend on it.
  if (m_valueBox->Create(box, this, 0, -1) != 0) {
    delete m_valueBox;
    m_valueBox = nullptr;
  }
}

// The field is looked up inside the value box. If either is missing or binding fails, m_entry
// stays null and StartTyping does nothing.
void CTN3BlockSlider::BindEntry() {
  CWidget* box = m_widget->FindChildById(kValueBoxId);
  CWidget* field = box ? box->FindChildById(kTypingFieldId) : nullptr;
  if (!field) return;
  m_entry = new (std::nothrow) CTN3TextEdit();
  if (!m_entry) return;
  if (m_entry->Create(field, this, 0, -1) != 0) {
    delete m_entry;
    m_entry = nullptr;
    return;
  }
  if (m_creator->integerOnly) m_entry->SetNumericEntry(1, 1);
  CTxEdWidget* text = EntryField();
  if (!text) return;
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  text->SetMessageHandler(OnOutsidePress, self);
  text->SetKeyDownHandler(OnTypingKey, self);
  text->SetPointSize(kTypingFontSize, 0, 0);
  text->SetY(static_cast<float>(text->GetTopLeft().y - 1), 0);
  text->SetJustification(CTextRenderer::kCentre, 0, 0);
}

int CTN3BlockSlider::Restyle(int present) {
  auto* widget = dynamic_cast<CImWidget*>(m_widget);
  if (!widget) return 0;
  if (const int result = LaySkin(widget, kSkinId)) return result;
  return widget->RefreshEffects(present);
}

int CTN3BlockSlider::OnResize(int present) {
  const int result = Restyle(0);
  // The block's cut-off is in pixels of the widget's width, so the unchanged fraction has to be
  // applied again after a resize.
  SetValue(m_fraction, present);
  return result;
}

int CTN3BlockSlider::ResetHighlight() {
  CTimeStep* fade = GlowFade();
  if (!fade) return 0;
  // Leaving the held states lets OnGlowTick follow the pointer again.
  m_highlightState = 0;
  HoldFadeAt(*fade, kRestingGlow, kGlowStepInterval);
  if (CWidgetEffectBase* block = Block()) block->SetOpacity(static_cast<int>(kRestingGlow), 0);
  return 0;
}

int CTN3BlockSlider::SetActive(int active, int, int present) {
  if (!m_widget || (active != 0) == (IsActive() != 0)) return 0;
  m_widget->SetActive(active);
  if (present) m_widget->Present();
  return 0;
}

int CTN3BlockSlider::IsActive() { return m_widget ? m_widget->IsActive() : 0; }

int CTN3BlockSlider::SetTint(uint32_t colour, int) { return ApplyTintRule(Block(), colour); }

float CTN3BlockSlider::ToFraction(float shown) const {
  if (!m_creator) return 0.0f;
  if (m_creator->percentMode) return std::clamp(shown, 0.0f, 100.0f) / 100.0f;
  const float low = m_creator->minValue;
  const float high = m_creator->maxValue;
  // With a range of 10 to 60, a shown 35 gives (35 - 10) / 50 = 0.5, and 70 is clamped to 1.
  // ToShownValue is the inverse: 10 + 0.5 * 50 = 35.
  return (std::clamp(shown, low, high) - low) / std::fabs(high - low);
}

float CTN3BlockSlider::ToShownValue() const {
  if (!m_creator) return m_fraction;
  if (m_creator->percentMode) return m_fraction * 100.0f;
  return m_creator->minValue + m_fraction * std::fabs(m_creator->maxValue - m_creator->minValue);
}

tCString CTN3BlockSlider::ShownText() const {
  const float shown = ToShownValue();
  // Typing starts from this text, so in integer mode committing an untouched field stores the
  // rounded value: 12.6 is shown, and then kept, as 13.
  if (!m_creator || m_creator->integerOnly) return tCString() + static_cast<int>(std::lround(shown));
  tCString text;
  text.FormatReal(shown, 1);
  return text;
}

int CTN3BlockSlider::GetFillWidth() const {
  if (!m_widget) return 0;
  const int track = std::max(0, m_widget->GetWidth() - kUnfilledRight);
  const double filled = std::round(static_cast<double>(track) * m_fraction);
  // SetValue does not limit the fraction, so the width is clamped here, and while still a double,
  // so that a huge value cannot overflow the int. A track of 200 at 0.25 fills 50 pixels.
  return static_cast<int>(std::clamp(filled, 0.0, static_cast<double>(track)));
}

int CTN3BlockSlider::SetValue(float fraction, int present) {
  if (!std::isfinite(fraction) || !m_widget) return 0;
  // Stored first because ShownText and GetFillWidth below both read it. Infinite and NaN values
  // have been turned away above, leaving the old value.
  m_fraction = fraction;
  if (auto* display = dynamic_cast<CTxWidget*>(m_widget->FindChildById(kValueDisplayId)))
    display->SetText(ShownText() + m_unitSuffix, 1, 0);
  if (CWidgetEffectBase* block = Block()) {
    // The old exclusion must go before the new one is added, or a growing bar would stay cut at
    // its former width. With 50 pixels filled, everything from x = 50 to the right edge is
    // excluded.
    block->ClearExcludedRects(0);
    block->ExcludeRect(tCRect(GetFillWidth(), 0, m_widget->GetWidth(), m_widget->GetHeight()), 0);
  }
  if (present) m_widget->Present();
  return 0;
}

float CTN3BlockSlider::TypedFraction(const tCString& text) const {
  if (!m_creator) return 0.0f;
  // An emptied field counts as the range's minimum.
  return ToFraction(text.IsEmpty() ? m_creator->minValue : LeadingNumber(text));
}

int CTN3BlockSlider::HandleControlMessage(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                          int set) {
  switch (code) {
    case kMessageValue: {
      // The payload carries the fraction, not the shown value. Setting it neither repaints nor
      // reports back, unlike the typed text case below, which does both.
      float* value = PointerOf<float>(payload);
      if (set)
        SetValue(*value, 0);
      else
        *value = m_fraction;
      return 0;
    }
    case kMessageTypedText: {
      const auto* text = PointerOf<const tCString>(payload);
      if (!text || !m_creator) return 0;
      SetValue(TypedFraction(*text), 1);
      SendToOwner(kMessageValueChosen, PayloadOf(&m_fraction));
      return 0;
    }
    case kMessageLeftClicked:
      if (sender && sender == m_valueBox) StartTyping(1);
      return 0;
    default:
      return 0;
  }
}

void CTN3BlockSlider::ShowValueBoxFace(int show) {
  CWidget* box = m_valueBox ? m_valueBox->GetWidget() : nullptr;
  if (!box || box->GetChildCount() <= kValueBoxFaceIndex) return;
  if (CWidget* face = box->GetChildAt(kValueBoxFaceIndex)) face->SetVisible(show, 0);
}

// Opens the field with the current value as text. The modal push is skipped when already held, and
// the flag is set only if the push succeeds, so ReleaseEntryInput removes only what was pushed and
// may be called repeatedly.
int CTN3BlockSlider::StartTyping(int selectAll) {
  CTxEdWidget* field = EntryField();
  if (!field || !m_creator) return 0;
  field->SetText(ShownText(), 1, 0);
  m_entry->GetWidget()->SetVisible(1, 0);
  if (m_valueBox) m_valueBox->SetHighlight(1, 1, 0);
  ShowValueBoxFace(0);
  field->TakeFocus(1);
  if (selectAll) field->SelectAll(1);
  if (!m_holdsFocusCapture && PushModalWidget(field, 1) == 0) m_holdsFocusCapture = true;
  return 0;
}

void CTN3BlockSlider::ReleaseEntryInput() {
  if (m_holdsFocusCapture) RemoveModalWidget(EntryField());
  m_holdsFocusCapture = false;
}

void CTN3BlockSlider::CommitTyping() {
  CTxEdWidget* field = EntryField();
  auto* backdrop = static_cast<CBackdrop*>(m_widget->GetBackdrop());
  // Owners that answer the report by changing several widgets are shown
  // once.
  const SScreenUpdateHold hold(backdrop);
  SetValue(TypedFraction(field->GetText()), 0);
  // The slider may be deleted inside this call, so nothing of it may be used afterwards; the hold
  // above refers only to the backdrop.
  SendToOwner(kMessageValueChosen, PayloadOf(&m_fraction));
}

void CTN3BlockSlider::EndTyping(int present) {
  ReleaseEntryInput();
  if (CWidget* backdrop = m_widget->GetBackdrop()) backdrop->TakeFocus(0);
  if (m_valueBox) m_valueBox->ReleaseHighlight();
  ShowValueBoxFace(1);
  m_entry->GetWidget()->SetVisible(0, 0);
  if (present) m_widget->Present();
}

// Handles three keys and leaves the rest to the field. Enter commits and closes, Escape closes
// without committing so the old value stays, and Tab commits and moves on to the next slider, or
// to the previous one with Shift.
int CTN3BlockSlider::OnTypingKey(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  CTN3BlockSlider& slider = *SliderOf(data);
  auto* field = static_cast<CTxEdWidget*>(widget);
  if (key != kEnterKey && key != kEscapeKey && key != kTabKey)
    return field->OnKeyDown(handled, key);
  *handled = widget;
  const Handle handle(&slider);
  if (key == kEnterKey) slider.CommitTyping();
  // The owner may delete the slider when it hears the value.
  if (!handle.Get()) return 0;
  if (key != kTabKey) {
    slider.EndTyping(1);
    return 0;
  }
  CAppBase* app = GetApp();
  CTN3BlockSlider* target =
      app && app->IsShiftDown() ? slider.m_previousSlider : slider.m_nextSlider;
  // The field leaves the modal stack and is hidden before the commit, so the owner's answer to the
  // report does not meet it still holding the input. The second release inside EndTyping then does
  // nothing.
  slider.ReleaseEntryInput();
  slider.m_entry->GetWidget()->SetVisible(0, 0);
  slider.CommitTyping();
  if (!handle.Get()) return 0;
  if (!target) {
    slider.EndTyping(1);
    return 0;
  }
  // This must come before the target starts typing, because it moves the focus to the backdrop and
  // would otherwise take it from the target's field.
  slider.EndTyping(0);
  target->StartTyping(1);
  return 0;
}

int CTN3BlockSlider::OnOutsidePress(intptr_t data, CWidget* widget, uint32_t code, tCCmdTarget*,
                                    int64_t) {
  CTN3BlockSlider& slider = *SliderOf(data);
  if (code < kPressOutsideFirst || code > kPressOutsideLast || widget != slider.EntryField())
    return 0;
  // A press outside counts as acceptance, just like Enter: the text is committed, and the field is
  // closed if the slider still exists.
  const Handle handle(&slider);
  slider.CommitTyping();
  if (handle.Get()) slider.EndTyping(1);
  return 0;
}

int CTN3BlockSlider::OnDragStart(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  *handled = widget;
  if (GetTopModalWidget() == widget) return 0;
  CTN3BlockSlider* slider = SliderOf(data);
  // Kept for the comparison after the loop: a slider that does not report while dragging sends one
  // report at the end, and only if the value has changed.
  const float before = slider->m_fraction;
  SDrag drag{slider, Handle(slider), CursorIn(widget)};
  // Run gets a pointer to the local drag record, and the result is used only once the loop has
  // ended, so the record outlives the steps.
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(
      widget, CModalPointerLoop::kLeftButton, OnDragStep, reinterpret_cast<intptr_t>(&drag));
  if (!drag.handle.Get()) return end.result;
  if (!slider->m_reportWhileDragging && slider->m_fraction != before)
    slider->SendToOwner(kMessageValueChosen, PayloadOf(&slider->m_fraction));
  return end.result;
}

int CTN3BlockSlider::OnDragStep(intptr_t data, CWidget* widget) {
  SDrag& drag = *reinterpret_cast<SDrag*>(data);
  CTN3BlockSlider* slider = drag.slider;
  if (!drag.handle.Get()) return 0;
  const tCPoint point = CursorIn(widget);
  if (!drag.first && point == drag.last) return 0;
  drag.first = false;
  drag.last = point;
  // A track no wider than the value box has no range to drag over.
  const int range = widget->GetWidth() - kUnfilledRight;
  if (range <= 0) return 0;
  // Clamping pins the value at the ends: over a range of 200, x = 50 gives 0.25 and x = 260 gives
  // 1.
  const float fraction = static_cast<float>(std::clamp(point.x, 0, range)) / range;
  if (fraction != slider->m_fraction) slider->SetValue(fraction, 1);
  // Sent for each step that passes the checks above, even if the clamped fraction is the same; the
  // slider is not used after it.
  if (slider->m_reportWhileDragging)
    slider->SendToOwner(kMessageValueChosen, PayloadOf(&slider->m_fraction));
  return 0;
}

int CTN3BlockSlider::OnGlowTick(intptr_t data, CWidget* widget) {
  CTN3BlockSlider& slider = *SliderOf(data);
  CTimeStep* fade = slider.GlowFade();
  CWidgetEffectBase* block = slider.Block();
  if (!fade || !block) return 0;
  // In states 1 and 2 the pointer no longer steers the glow, but the fade's current value is still
  // applied below.
  const bool held = slider.m_highlightState == 1 || slider.m_highlightState == 2;
  if (!held) {
    const bool hovered = IsUnderPointer(widget);
    // Comparing targets restarts the fade only when the pointer enters or leaves, not on each
    // tick.
    if (hovered && fade->GetTarget() != kHoverGlow)
      RestartFadeTowards(*fade, kHoverGlow, kGlowStepInterval);
    else if (!hovered && fade->GetTarget() != kRestingGlow)
      RestartFadeTowards(*fade, kRestingGlow, kGlowStepInterval);
  }
  const int level = RoundedFadeValue(*fade);
  if (level != block->GetOpacity()) block->SetOpacity(level, held ? 0 : 1);
  return 0;
}
