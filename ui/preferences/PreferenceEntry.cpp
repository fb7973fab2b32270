/*
 * Builds one collapsible page of the preferences pane and passes its controls' events on to the
 * page's own handlers. Create makes the frame and the content, has the derived page bind its
 * controls, sets the height and only then joins the column. Later events enter through OnMessage,
 * where a click on the header ends in SetCollapsed, which resizes the frame and has the pane
 * restack its pages. The value helpers talk to the controls by message, so pages need only ids.
 */
#include "ui/preferences/PreferenceEntry.h"

#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/kit/Button.h"
#include "ui/manager/AppString.h"
#include "ui/preferences/PreferencesPane.h"

CTN3PreferenceEntry::~CTN3PreferenceEntry() { m_controls.Clear(); }

int CTN3PreferenceEntry::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  const int filtered = FilterMessage(code, sender, payload, set);
  if (filtered == kResultHandled) return 0;
  if (filtered == kResultCompleted) return kResultHandled;
  if (filtered) return filtered;
  // Null for a sender that is no control: presses and right clicks answer 0 then, and HandleClick
  // makes the same test itself.
  auto* control = dynamic_cast<CTN2Control*>(sender);
  switch (code) {
    case kMessagePressed:
      return control ? OnButtonDown(control, payload) : 0;
    case kMessageClicked:
      return HandleClick(control, payload);
    case kMessageRightClicked:
      return control ? OnRightClick(control, payload) : 0;
    default:
      return 0;
  }
}

int CTN3PreferenceEntry::HandleClick(CTN2Control* control, int64_t payload) {
  if (!control) return 0;
  // A click may delete its own control (a row's remove button).
  const int id = control->GetControlId();
  const int clicked = OnButtonClick(control, payload);
  if (clicked == kResultHandled) return 0;
  if (clicked) return clicked;
  // Reached only when OnButtonClick answered 0, so a page that handles the header's click itself
  // keeps it from collapsing.
  if (id == kHeaderId) return SetCollapsed(m_collapsed ? 0 : 1, 1);
  return 0;
}

// Clears the controls before the widgets they are bound to. The content pointer is reset as well,
// because the content either goes with the frame as its child or was deleted by Create beforehand.
void CTN3PreferenceEntry::DropFrame() {
  m_controls.Clear();
  delete m_frameWidget;
  m_frameWidget = nullptr;
  m_contentWidget = nullptr;
}

int CTN3PreferenceEntry::Create(CWidget* container, CTN3PreferencesPane* pane, int collapsed) {
  if (m_pageId == -1 || !container || !pane) return kResultBadParameter;
  m_pane = pane;
  m_frameWidget = CCoWidget::CreateFromResource(kFrameId, nullptr, nullptr);
  if (!m_frameWidget) return kResultCreateFailed;
  if (CWidget* header = m_frameWidget->FindChildById(kHeaderId)) {
    m_controls.Bind<CTN2Button>(header, this, 0, kHeaderId);
    // An unset string keeps the layout's text.
    if (auto* title = dynamic_cast<CTxWidget*>(header->FindChildById(kTitleId))) {
      const tCString text = AppString(m_pageId);
      if (!text.View().starts_with(u"%%")) title->SetText(text, 0, 0);
    }
  }
  m_contentWidget = CWidget::CreateFromResource(m_pageId, nullptr, nullptr);
  if (!m_contentWidget) {
    DropFrame();
    return kResultCreateFailed;
  }
  if (m_frameWidget->AddChild(m_contentWidget, 0)) {
    // The content has not joined the frame yet, so deleting the frame would not reach it.
    delete m_contentWidget;
    DropFrame();
    return kResultCreateFailed;
  }
  if (BuildControls()) {
    DropFrame();
    return kResultCreateFailed;
  }
  // No relayout here: the pane does not list this page until Create has succeeded, and BuildPages
  // stacks all of them once at the end.
  SetCollapsed(collapsed, 0);
  if (container->AddChild(m_frameWidget, 0)) {
    DropFrame();
    return kResultCreateFailed;
  }
  // Bound before the frame joined the pane's tree: the pane's widgets
  // above it now let the controls' events through too.
  for (int i = 0; i < m_controls.GetCount(); ++i)
    CTN3ControlList::LetEventsThrough(m_controls.GetAt(i)->GetWidget());
  return 0;
}

int CTN3PreferenceEntry::SetCollapsed(int collapsed, int relayout) {
  if (!m_frameWidget) return 0;
  CWidget* header = m_frameWidget->FindChildById(kHeaderId);
  int height = header ? header->GetHeight() : 0;
  // With a header of 24 and a content of 150 the frame is 175 high when expanded, the 1 being the
  // line between them, and 24 when collapsed.
  if (!collapsed && m_contentWidget) height += m_contentWidget->GetHeight() + 1;
  if (auto* arrow = dynamic_cast<CImWidget*>(m_frameWidget->FindChildById(kArrowId)))
    arrow->SelectImage(collapsed ? 0 : 1, 0, 0);
  m_frameWidget->SetHeight(static_cast<float>(height), 0);
  m_collapsed = collapsed ? 1 : 0;
  // A header click is seen at once.
  if (relayout && m_pane) m_pane->LayoutPages(m_pane->FindPageIndex(m_pageId), 1);
  return 0;
}

int CTN3PreferenceEntry::GetContentWidth() const {
  return m_contentWidget ? m_contentWidget->GetWidth() : 0;
}

int CTN3PreferenceEntry::ApplyInterfaceColour(uint32_t colour) {
  // The bound controls take the tint first, so a page's SetInterfaceColour can still change it
  // afterwards.
  m_controls.SetTint(colour);
  return SetInterfaceColour(colour);
}

CWidget* CTN3PreferenceEntry::FindContentWidget(int id) const {
  return m_contentWidget ? m_contentWidget->FindChildById(id) : nullptr;
}

void CTN3PreferenceEntry::SetControlValue(int id, float value) {
  if (CTN2Control* control = FindControl(id)) control->OnMessage(kMessageValue, this, PayloadOf(&value), 1);
}

float CTN3PreferenceEntry::GetControlValue(int id) const {
  float value = 0.0f;
  // With set at 0 the control writes its answer into the local value; one that writes nothing
  // leaves 0.
  if (CTN2Control* control = FindControl(id)) control->OnMessage(kMessageValue, nullptr, PayloadOf(&value), 0);
  return value;
}

int CTN3PreferenceEntry::PlaceAt(int id, int y, int gap) {
  CWidget* widget = FindContentWidget(id);
  if (!widget) return y;
  widget->SetY(static_cast<float>(y), 0);
  // Read after SetY, so the bottom belongs to the new position: a bottom of 65 with a gap of 10
  // answers 75.
  return widget->GetFrame().bottom + gap;
}

void CTN3PreferenceEntry::SetContentHeight(int height) {
  if (m_contentWidget) m_contentWidget->SetHeight(static_cast<float>(height), 0);
}

void CTN3PreferenceEntry::RaiseRestartNotice() {
  if (m_pane) m_pane->SetRestartNeeded();
}
