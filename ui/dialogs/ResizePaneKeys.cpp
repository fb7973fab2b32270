// The resize pane's keys and focus: Tab walks the field's ring, Enter and
// Esc in a field only end its edit (the text commits as the focus leaves
// it), and at the pane Enter is OK and Esc cancels. The panels of the mode
// the user works in show.
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/dialogs/ResizePane.h"
#include "ui/kit/TypeControl.h"

namespace {

constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

constexpr int kPixelRing[] = {
    CTN2ResizePane::kWidthField, CTN2ResizePane::kHeightField, CTN2ResizePane::kWidthPercentField,
    CTN2ResizePane::kHeightPercentField, CTN2ResizePane::kResolutionField};
constexpr int kUnitRing[] = {CTN2ResizePane::kUnitResolutionField, CTN2ResizePane::kUnitWidthField,
                             CTN2ResizePane::kUnitHeightField,
                             CTN2ResizePane::kUnitWidthPercentField,
                             CTN2ResizePane::kUnitHeightPercentField};

CTN2ResizePane* PaneOf(intptr_t data) { return reinterpret_cast<CTN2ResizePane*>(data); }

}  // namespace

int CTN2ResizePane::NextInRing(std::span<const int> ring, int fieldId, int forward) {
  const int count = static_cast<int>(ring.size());
  for (int i = 0; i < count; ++i)
    if (ring[i] == fieldId) return ring[(i + (forward ? 1 : count - 1)) % count];
  return -1;
}

CTxEdWidget* CTN2ResizePane::NextField(int fieldId, int forward) {
  int next = NextInRing(kPixelRing, fieldId, forward);
  if (next == -1) next = NextInRing(kUnitRing, fieldId, forward);
  return next == -1 ? nullptr : FieldText(next);
}

int CTN2ResizePane::OnMainKeyDown(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  CTN2ResizePane* pane = PaneOf(data);
  if (key == kEnter || key == kEscape) {
    *handled = widget;
    return pane->Close(1, 1, key == kEnter ? kOkButton : 0, 0);
  }
  return 0;
}

int CTN2ResizePane::OnFieldKeyDown(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  CTN2ResizePane* pane = PaneOf(data);
  const CWidget* field = widget->GetParent();
  if (key == kTab && field) {
    *handled = widget;
    CAppBase* app = GetApp();
    const int forward = app && app->IsShiftDown() ? 0 : 1;
    if (CTxEdWidget* next = pane->NextField(field->GetId(), forward)) {
      next->TakeFocus(1);
      next->SelectAll(1);
    }
    return 0;
  }
  if (key == kEnter || key == kEscape) {
    *handled = widget;
    if (CWidget* main = pane->GetMainWidget()) main->TakeFocus(1);
    return 0;
  }
  return widget->OnKeyDown(handled, key);
}

int CTN2ResizePane::OnFieldLeftDown(intptr_t, CWidget* widget, CWidget** handled, tCPoint point) {
  if (widget->HasFocus()) return widget->OnLeftDown(handled, point);
  *handled = widget;
  widget->TakeFocus(1);
  if (auto* edit = dynamic_cast<CTxEdWidget*>(widget)) edit->SelectAll(1);
  return 0;
}

// The panels change places at once: the slide between them is left out,
// since it would hold the interface for a second of pumped messages.
int CTN2ResizePane::SetPixelMode(int pixelMode, int /*immediate*/, int redraw) {
  if (pixelMode == m_pixelMode) {
    if (redraw && m_content) m_content->Present();
    return 0;
  }
  CWidget* incomingAcross = FindWidget(pixelMode ? kPixelPanel : kUnitPanel);
  CWidget* outgoingAcross = FindWidget(pixelMode ? kUnitPanel : kPixelPanel);
  CWidget* incomingDown = FindWidget(pixelMode ? kPixelLowerPanel : kUnitLowerPanel);
  CWidget* outgoingDown = FindWidget(pixelMode ? kUnitLowerPanel : kPixelLowerPanel);
  if (!incomingAcross || !outgoingAcross || !incomingDown || !outgoingDown)
    return kResultResourceNotFound;
  if (CTN2Control* type = m_controls.Find(kUnitModeControl)) {
    float index = pixelMode ? 0.0f : 1.0f;
    type->OnMessage(CTN3TypeControl::kMessageValue, this, PayloadOf(&index), 1);
  }
  incomingAcross->SetPosition(0.0f, incomingAcross->GetFloatPosition().y, 0);
  incomingDown->SetPosition(incomingDown->GetFloatPosition().x, 0.0f, 0);
  incomingAcross->SetVisible(1, 0);
  incomingDown->SetVisible(1, 0);
  outgoingAcross->SetVisible(0, 0);
  outgoingDown->SetVisible(0, 0);
  m_pixelMode = pixelMode;
  // The focus goes with the fields on view.
  if (CTxEdWidget* first = FieldText(pixelMode ? kWidthField : kUnitWidthField);
      first && IsShown()) {
    first->TakeFocus(1);
    first->SelectAll(0);
  }
  if (redraw && m_content) m_content->Present();
  return 0;
}
