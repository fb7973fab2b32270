/*
 * Shows the canvas zoom as a percentage and lets the user type a new one. StartZoomEdit shows the
 * field and makes it modal; OnZoomKey and OnZoomFieldMessage both end in FinishZoomEdit, which
 * undoes that and, on a commit, sends the zoom to the backbone. m_editingZoom is true only while
 * the field is on the modal stack, so pushes and removals stay paired.
 */
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "canvas/CanvasScriptRecorder.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/TxWidget.h"
#include "ui/kit/Button.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PercentText.h"
#include "ui/pods/PodMenuBar.h"

namespace {

constexpr int kTabKey = 9;
constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
// What the backdrop sends the widget holding the capture when a left,
// middle or right press fell elsewhere.
constexpr uint32_t kPressOutsideFirst = 0xF0000005u;
constexpr uint32_t kPressOutsideLast = 0xF0000007u;

CTN3PodMenuBar* BarOf(intptr_t data) { return reinterpret_cast<CTN3PodMenuBar*>(data); }

// Whole per cents, ties to even, as the bar shows and edits them.
int Percent(float zoom) {
  // A zoom of 0.125 is 12.5 per cent and shows as 12, while 0.375 is 37.5 and shows as 38.
  return static_cast<int>(std::nearbyint(static_cast<double>(zoom) * 100.0));
}

void Enable(CTN2Control* button, int enable) {
  if (!button) return;
  button->SetActive(enable, 0, 1);
  if (enable)
    button->ResetHighlight();
  else
    button->SetHighlight(0, 1, 0);
}

}  // namespace

CTxEdWidget* CTN3PodMenuBar::GetZoomField() const {
  CWidget* content = GetWidget();
  return content ? dynamic_cast<CTxEdWidget*>(content->FindChildById(kZoomFieldId)) : nullptr;
}

CTxWidget* CTN3PodMenuBar::GetZoomText() const {
  CWidget* content = GetWidget();
  return content ? dynamic_cast<CTxWidget*>(content->FindChildById(kZoomTextId)) : nullptr;
}

bool CTN3PodMenuBar::ZoomFromText(const tCString& text, float* zoom) {
  double percent = 0.0;
  // The clamp below would let a NaN through, so it is refused here, and *zoom stays untouched.
  // "250" gives 2.5, while "1000" gives 10 and is clamped to 8.
  if (!ReadPercentText(text, &percent) || !std::isfinite(percent)) return false;
  *zoom = static_cast<float>(
      std::clamp(percent / 100.0, static_cast<double>(kMinZoom), static_cast<double>(kMaxZoom)));
  return true;
}

int CTN3PodMenuBar::UpdateZoomDisplay(int updateNow, float zoom) {
  CTxWidget* text = GetZoomText();
  if (!text) return 0;
  if (zoom == kAskZoom) {
    if (const int result = QueryBackbone(kMessageZoom, this, PayloadOf(&zoom))) return result;
  }
  Enable(FindControl(kZoomInId), zoom < kMaxZoom);
  // A clamped zoom equals the float limit exactly, so at 0.05 zoom out is disabled and at 8 zoom
  // in is.
  Enable(FindControl(kZoomOutId), zoom > kMinZoom);
  tCString shown(Percent(zoom));
  shown.Append(u"%");
  text->SetText(shown, 1, 0);
  text->RefreshEffects(updateNow);
  if (updateNow && GetWidget()) GetWidget()->Present();
  return 0;
}

int CTN3PodMenuBar::StartZoomEdit() {
  CTxEdWidget* field = GetZoomField();
  if (!field) return 0;
  float zoom = 1.0f;
  QueryBackbone(kMessageZoom, this, PayloadOf(&zoom));
  field->SetText(tCString(Percent(zoom)), 1, 0);
  field->SetVisible(1, 0);
  field->BringToFront(0);
  // A second start during the typing must not push the field again. The flag is set only when the
  // push returns 0, so FinishZoomEdit removes only what was pushed.
  if (!m_editingZoom && PushModalWidget(field, 1) == 0) m_editingZoom = true;
  field->TakeFocus(1);
  field->SelectAll(1);
  return 0;
}

int CTN3PodMenuBar::FinishZoomEdit(int commit) {
  CTxEdWidget* field = GetZoomField();
  if (!field) return 0;
  float zoom = 1.0f;
  // Text that gives no zoom turns the commit into a cancel; the field still closes.
  if (!ZoomFromText(field->GetText(), &zoom)) commit = 0;
  CTN3UIManager* manager = GetUIManager();
  CBackdrop* backdrop = manager ? manager->GetBackdrop() : nullptr;
  {
    SScreenUpdateHold hold(backdrop);
    if (m_editingZoom) RemoveModalWidget(field);
    m_editingZoom = false;
    field->SetVisible(0, 0);
    if (backdrop) backdrop->TakeFocus(0);
    if (commit) {
      SendToBackbone(kMessageViewChange, this, 0);
      SendToBackdrop(kMessageOverlayHidden, this, 0);
      SendToBackbone(kMessageZoom, this, PayloadOf(&zoom));
      SendToBackbone(kMessageViewChange, this, 1);
      // Asked for after the zoom is sent, so that the recorder takes the canvas with its new
      // transform.
      CCanvas* canvas = nullptr;
      QueryBackbone(CCanvas::kQueryCanvas, this, PayloadOf(&canvas));
      if (CCanvasScriptRecorder* recorder = GetCanvasScriptRecorder(); canvas && recorder)
        recorder->RecordCanvasXForm(*canvas);
    }
  }
  // Stands outside the block so that the screen hold has ended before the backdrop is presented.
  if (backdrop) backdrop->Present();
  return 0;
}

int CTN3PodMenuBar::OnZoomKey(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  auto* field = static_cast<CTxEdWidget*>(widget);
  if (key != kTabKey && key != kEnterKey && key != kEscapeKey)
    return field->OnKeyDown(handled, key);
  *handled = widget;
  // Tab and Enter commit; Escape cancels.
  BarOf(data)->FinishZoomEdit(key != kEscapeKey);
  return 0;
}

// A press elsewhere ends the typing without changing the zoom.
int CTN3PodMenuBar::OnZoomFieldMessage(intptr_t data, CWidget* widget, uint32_t code, tCCmdTarget*,
                                       int64_t) {
  CTN3PodMenuBar& bar = *BarOf(data);
  if (code < kPressOutsideFirst || code > kPressOutsideLast || widget != bar.GetZoomField() ||
      !bar.IsEditingZoom())
    return 0;
  bar.FinishZoomEdit(0);
  return 0;
}
