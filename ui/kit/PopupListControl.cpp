/*
 * Runs a control that shows one entry of a text list. Build binds it to the list and installs the
 * widget handlers; a click opens a choice menu, whose pick comes back through
 * HandleControlMessage, is selected in the display child and is reported to the owner. The current
 * choice is read from the display's list rather than kept in the control. The glow's fade sits in
 * the widget's user object slot 0, and the tick handler steers it by the pointer unless
 * m_highlightState holds it lit or dark.
 */
#include "ui/kit/PopupListControl.h"

#include <cmath>
#include <cwctype>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/TimeStep.h"
#include "framework/base/Result.h"
#include "framework/imaging/Gradient.h"
#include "framework/text/TextList.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/kit/ChoiceControlStyle.h"
#include "ui/kit/ChoiceMenu.h"
#include "ui/kit/Fade.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/ModalPointerLoop.h"

namespace {

constexpr float kGlowStepInterval = 1.0f;
constexpr float kHeldGlow = 255.0f;
constexpr int kInactiveOpacity = 128;

CTN3PopupListControl* ListControlOf(intptr_t data) {
  return reinterpret_cast<CTN3PopupListControl*>(data);
}

CTextList* FindList(int id) { return CTextList::FindOrLoad(id, nullptr, nullptr, nullptr); }

// Compares one UTF-16 unit at a time through towlower, so case forms of different lengths do not
// match.
bool SameTextIgnoringCase(const tCString& left, const tCString& right) {
  const std::u16string_view a = left.View();
  const std::u16string_view b = right.View();
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

}  // namespace

CTN3PopupListControl::CTN3PopupListControl() { m_kind = kControlKindPopupList; }

// Null when there is no widget or slot 0 holds no time step; the highlight methods then do
// nothing.
CTimeStep* CTN3PopupListControl::GlowFade() const {
  return m_widget ? dynamic_cast<CTimeStep*>(m_widget->GetUserObject(0)) : nullptr;
}

CWidgetEffectBase* CTN3PopupListControl::Glow() const {
  return m_widget ? m_widget->GetOverEffect(0) : nullptr;
}

CTxWidget* CTN3PopupListControl::Display() const {
  return m_widget ? dynamic_cast<CTxWidget*>(m_widget->FindChildById(kDisplayId)) : nullptr;
}

CTextList* CTN3PopupListControl::GetTextList() const {
  CTxWidget* display = Display();
  return display ? display->GetTextList() : nullptr;
}

// The low 32 bits of the build value are the list's id, and m_widget must already be set. A
// missing list fails the build, while a missing glow, label or display is passed over.
int CTN3PopupListControl::Build(int64_t buildValue) {
  m_listId = static_cast<int32_t>(buildValue & 0xFFFFFFFF);
  CTextList* list = FindList(m_listId);
  if (!list) return kResultCreateFailed;
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  m_widget->SetLeftDownHandler(OnClick, self);
  if (CWidgetEffectBase* glow = Glow()) {
    glow->SetOpacity(0, 0);
    // If this allocation fails, no tick handler is set and the control goes on without a hover
    // glow.
    if (auto* fade = new (std::nothrow) CTimeStep(0.0f, 0.0f, kGlowStepInterval, 1.0f, 1)) {
      m_widget->SetUserObject(0, fade);
      m_widget->SetTickHandler(OnGlowTick, self);
    }
  }
  SetUpLabel();
  if (CTxWidget* display = Display()) {
    if (const int result = display->SetTextList(list)) return result;
    const CWidget* label = m_widget->FindChildById(kLabelId);
    display->SetX(static_cast<float>(label ? label->GetFrame().right + kGap : kDisplayLeft), 0);
  }
  Restyle(0);
  return 0;
}

void CTN3PopupListControl::SetUpLabel() {
  auto* label = dynamic_cast<CTxWidget*>(m_widget->FindChildById(kLabelId));
  CAppBase* app = GetApp();
  if (!label || !app) return;
  tCString text;
  app->GetString(text, m_controlId);
  // A placeholder leaves the label empty. Emptiness is tested before back(), which needs a
  // character; "Size" becomes "Size:", and "Size:" stays as it is.
  if (IsPlaceholderText(text))
    text = tCString();
  else if (!text.IsEmpty() && text.View().back() != u':')
    text += u":";
  label->SetText(text, 1, 0);
}

int CTN3PopupListControl::Restyle(int present) {
  auto* widget = dynamic_cast<CImWidget*>(m_widget);
  if (!widget) return 0;
  if (const int result = LaySkin(widget, kSkinId)) return result;
  return widget->RefreshEffects(present);
}

int CTN3PopupListControl::ResetHighlight() {
  CTimeStep* fade = GlowFade();
  if (!fade) return 0;
  m_highlightState = 0;
  HoldFadeAt(*fade, 0.0f, kGlowStepInterval);
  if (CWidgetEffectBase* glow = Glow()) glow->SetOpacity(0, 0);
  return 0;
}

// State 1 holds the glow lit and state 2 holds it dark; in both, OnGlowTick ignores the pointer
// until the state returns to 0. Without apply, the opacity is left for the next tick to set.
int CTN3PopupListControl::SetHighlight(int highlighted, int apply, int present) {
  CTimeStep* fade = GlowFade();
  if (!fade) return 0;
  m_highlightState = highlighted ? 1 : 2;
  HoldFadeAt(*fade, highlighted ? kHeldGlow : 0.0f, kGlowStepInterval);
  if (CWidgetEffectBase* glow = apply ? Glow() : nullptr)
    glow->SetOpacity(RoundedFadeValue(*fade), present);
  return 0;
}

// Only the hold ends here; the fade keeps its value, and the next tick picks its target by the
// pointer.
int CTN3PopupListControl::ReleaseHighlight() {
  if (GlowFade()) m_highlightState = 0;
  return 0;
}

int CTN3PopupListControl::SetActive(int active, int apply, int present) {
  if (!m_widget || (active != 0) == (IsActive() != 0)) return 0;
  m_widget->SetActive(active);
  m_widget->SetOpacity(active ? 255 : kInactiveOpacity, 0);
  // An inactive control is held dark so that the pointer cannot light it; activation hands the
  // glow back to the hover.
  if (active)
    ReleaseHighlight();
  else
    SetHighlight(0, apply, 0);
  if (present) m_widget->Present();
  return 0;
}

int CTN3PopupListControl::IsActive() { return m_widget ? m_widget->IsActive() : 0; }

int CTN3PopupListControl::SetTint(uint32_t colour, int) {
  CWidgetEffectBase* glow = Glow();
  // The static_cast below relies on this check of the type code; a glow of another kind is left
  // untinted.
  if (!glow || glow->GetTypeCode() != kEffectKindGradient) return 0;
  auto* gradient = static_cast<CWidgetEffectGradient*>(glow);
  gradient->GetGradient().SetPointColour(0, colour);
  gradient->GetGradient().SetPointColour(1, colour);
  // Setting the blend mode applies the effect again, with the new points.
  return gradient->SetBlendMode(gradient->GetBlendMode(), 0);
}

// A value set by kMessageValue changes only the display, while a menu choice is also reported to
// the owner. The value is an index carried as a float and rounded when set, so 2.6 selects entry
// 3.
int CTN3PopupListControl::HandleControlMessage(uint32_t code, tCCmdTarget* sender,
                                               int64_t payload, int set) {
  switch (code) {
    case kMessageValue: {
      CTxWidget* display = Display();
      float* value = PointerOf<float>(payload);
      if (!display || !value) return 0;
      if (set)
        SelectIndex(static_cast<int>(std::lround(*value)));
      else
        *value = static_cast<float>(display->GetTextIndex());
      return 0;
    }
    case kMessageMenuChoice:
      SelectByValue(CTN3MenuManager::MenuIdOfSender(sender),
                    static_cast<int32_t>(payload & 0xFFFFFFFF));
      return kResultHandled;
    default:
      return 0;
  }
}

int CTN3PopupListControl::SelectIndex(int index) {
  CTxWidget* display = Display();
  CTextList* list = display ? display->GetTextList() : nullptr;
  // An index outside the list leaves the selection as it is.
  if (!list || m_listId == 0 || index < 0 || index >= list->GetCount()) return 0;
  display->SelectText(index, 1, 0);
  return 0;
}

void CTN3PopupListControl::ReportIndex(int index) {
  float chosen = static_cast<float>(index);
  // The payload points at a local variable, so it is valid only during this call.
  SendToOwner(kMessageValueChosen, PayloadOf(&chosen));
}

int CTN3PopupListControl::SelectByText(const tCString& text, int notify) {
  CTextList* list = FindList(m_listId);
  if (!list) return 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    const tCString entry = list->GetString(i);
    if (entry.IsEmpty() != text.IsEmpty() || !SameTextIgnoringCase(entry, text)) continue;
    SelectIndex(i);
    if (notify) {
      // The owner's answer to the report may destroy this control, so the handle is tested before
      // any member is used again.
      const Handle handle(this);
      ReportIndex(i);
      if (handle.Get() && m_widget) m_widget->Present();
    }
    break;
  }
  return 0;
}

// Choices from another list's menu are ignored. Where entries share a value, the first one is
// taken.
int CTN3PopupListControl::SelectByValue(int descriptionId, int value) {
  CTextList* list = FindList(m_listId);
  if (!list || descriptionId != m_listId) return 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    if (list->GetValue(i) != value) continue;
    SelectIndex(i);
    ReportIndex(i);
    break;
  }
  return 0;
}

int CTN3PopupListControl::OnClick(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  *handled = widget;
  CTN3PopupListControl* control = ListControlOf(data);
  if (control->m_listId == 0 || GetTopModalWidget() == widget) return 0;
  // The pointer loop handles messages until the press ends, and these may destroy the control or
  // the widget, so both are tested before further use.
  const Handle handle(control);
  const CWidgetWatch watch(widget);
  const CModalPointerLoop::SEnd end =
      CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton);
  if (!handle.Get() || !watch.IsAlive() || !end.released || !IsUnderPointer(widget))
    return end.result;
  CTextList* list = control->GetTextList();
  if (!list) return end.result;
  const int current = list->GetCurrentIndex();
  // The menu is given the current entry's value, not its index, or -1 when no entry is current.
  const int checked = current >= 0 && current < list->GetCount() ? list->GetValue(current) : -1;
  OpenChoiceMenu(list, control->m_listId, checked, control);
  return end.result;
}

int CTN3PopupListControl::OnGlowTick(intptr_t data, CWidget* widget) {
  CTN3PopupListControl& control = *ListControlOf(data);
  CTimeStep* fade = control.GlowFade();
  CWidgetEffectBase* glow = control.Glow();
  if (!fade || !glow) return 0;
  const bool held = control.m_highlightState == 1 || control.m_highlightState == 2;
  if (!held) {
    const bool hovered = IsUnderPointer(widget);
    // The fade is restarted only when its target changes; doing so on every tick would keep
    // beginning it anew.
    if (hovered && fade->GetTarget() != kHoverGlow)
      RestartFadeTowards(*fade, kHoverGlow, kGlowStepInterval);
    else if (!hovered && fade->GetTarget() != 0.0f)
      RestartFadeTowards(*fade, 0.0f, kGlowStepInterval);
  }
  const int level = RoundedFadeValue(*fade);
  // Ticks that leave the rounded level unchanged touch nothing, and a held glow is set without
  // presenting.
  if (level != glow->GetOpacity()) glow->SetOpacity(level, held ? 0 : 1);
  return 0;
}
