/*
 * Turns a press on the preview into either a size drag or a prompt for a typed size, and sends the
 * outcome to the backbone. BeginSizeDrag records the starting size and position, FollowSizeDrag
 * applies each pointer move, and EndSizeDrag decides whether the gesture was a click, which opens
 * the prompt. The steps are fed by the modal loop in OnControlPress or by the phases in
 * OnControlDrag, and must run in that order because they share the drag members. In these handlers
 * 2 means the event was handled, 0 that it was not, and other values are failures.
 */
#include <algorithm>
#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/widgets/ImWidget.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PercentText.h"
#include "ui/pods/PodManager.h"
#include "ui/pods/PodMessages.h"
#include "ui/pods/PodToolPicker.h"

namespace {

// A drag starts once the pointer left the press by more than this; each
// two pixels beyond are one per cent of size.
constexpr int kDragSlack = 3;
constexpr int kPixelsPerPercent = 2;
// The announcement of a setting changed from the interface.
constexpr uint32_t kSettingChanged = 0xFF001045u;
// What a tool that does not say allows, as a fraction.
constexpr float kDefaultMinimumSize = 0.0f;
// Typed sizes may reach 500% by default, while the drag stays within 0..1.
constexpr float kDefaultMaximumSize = 5.0f;

bool IsControlOf(tCCmdTarget* sender, int widgetId) {
  auto* control = dynamic_cast<CTN2Control*>(sender);
  return control && control->GetWidget() && control->GetWidget()->GetId() == widgetId;
}

tCPoint CursorIn(CWidget* widget) {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  widget->RootToLocalPoint(point);
  return point;
}

}  // namespace

// With the default range, 250 gives 2.5 and 900 gives 9.0, clamped to 5.0. On false, *size is left
// untouched. std::clamp requires that minimum is not above maximum.
bool CTN3PodToolPicker::SizeFromReply(const tCString& text, float minimum, float maximum,
                                      float* size) {
  double percent = 0.0;
  if (!ReadPercentText(text, &percent)) return false;
  *size = static_cast<float>(
      std::clamp(percent / 100.0, static_cast<double>(minimum), static_cast<double>(maximum)));
  return true;
}

int CTN3PodToolPicker::ApplySize(float size) {
  CToolBase::SPropertyValue property{pod_message::kSizeProperty, size};
  // The backbone comes first: if it refuses the size, the label and the pods keep showing the old
  // one.
  if (const int result = SendToBackbone(pod_message::kSetToolProperty, this, PayloadOf(&property)))
    return result;
  // The label follows a drag of the preview as the size changes.
  UpdateSizeLabel(size, 1);
  CTN3UIManager* manager = GetUIManager();
  if (CTN3PodManager* pods = manager ? manager->GetPodManager() : nullptr)
    pods->OnMessage(pod_message::kToolSize, this, PayloadOf(&size), 1);
  return SendToBackbone(kSettingChanged, this, 0);
}

int CTN3PodToolPicker::BeginSizeDrag(tCPoint point) {
  if (const int result = QueryBackbone(pod_message::kToolSize, this, PayloadOf(&m_startSize)))
    return result;
  m_anchorX = m_pressX = m_lastX = point.x;
  m_dragging = false;
  return 2;
}

int CTN3PodToolPicker::FollowSizeDrag(tCPoint point) {
  if (!m_dragging) {
    // The anchor moves by the slack so that the size does not jump as the drag starts. Pressed at
    // 100, a pointer at 104 sets the anchor to 103, and (104 - 103) / 2 is still 0 per cent.
    if (point.x < m_anchorX - kDragSlack) {
      m_anchorX -= kDragSlack;
      m_dragging = true;
    } else if (point.x > m_anchorX + kDragSlack) {
      m_anchorX += kDragSlack;
      m_dragging = true;
    } else {
      return 2;
    }
  }
  if (point.x == m_lastX) return 2;
  m_lastX = point.x;
  // Each step counts from the starting size, not the last one, so rounding does not add up. With
  // the anchor at 103, a pointer at 113 adds 5 per cent: 0.40 becomes 0.45.
  const float size = std::clamp(
      m_startSize + 0.01f * static_cast<float>((point.x - m_anchorX) / kPixelsPerPercent), 0.0f,
      1.0f);
  const int result = ApplySize(size);
  return result ? result : 2;
}

int CTN3PodToolPicker::EndSizeDrag(tCPoint point) {
  // Catches a quick drag whose release is the first move seen. It measures from m_pressX, as the
  // anchor may have shifted. A drag that returns to its start remains a drag, since m_dragging is
  // not reset here.
  if (std::abs(point.x - m_pressX) > kDragSlack) m_dragging = true;
  if (m_dragging) return 2;
  const int result = AskSize();
  return result ? result : 2;
}

int CTN3PodToolPicker::AskSize() {
  CTN3UIManager* manager = GetUIManager();
  if (!manager || !m_preview) return 0;
  tCPoint centre(m_preview->GetWidth() / 2, m_preview->GetHeight() / 2);
  m_preview->LocalToRootPoint(centre);
  // m_startSize was filled by BeginSizeDrag, so the prompt opens with the size at the press: 0.25
  // shows as 25. The answer comes back as kMessagePromptReply and ends in OnSizeReply.
  const int percent = static_cast<int>(std::nearbyint(m_startSize * 100.0f));
  CTN3StringPromptSetup setup(kSizePromptTitle, centre.x, centre.y, tCString(percent),
                              CTN3StringPromptSetup::kAnyText, tCString(), -1);
  return manager->ExecuteCommand(kShowStringPrompt, CommandParameter::Record(&setup), this);
}

int CTN3PodToolPicker::OnSizeReply(const tCString& text) {
  float minimum = kDefaultMinimumSize;
  float maximum = kDefaultMaximumSize;
  QueryBackbone(pod_message::kMinNibSize, this, PayloadOf(&minimum));
  QueryBackbone(pod_message::kMaxNibSize, this, PayloadOf(&maximum));
  float size = 0.0f;
  if (!SizeFromReply(text, minimum, maximum, &size)) return 0;
  return ApplySize(size);
}

int CTN3PodToolPicker::SizeDragStep(intptr_t picker, CWidget* widget) {
  auto& pane = *reinterpret_cast<CTN3PodToolPicker*>(picker);
  const int result = pane.FollowSizeDrag(CursorIn(widget));
  // OnControlPress takes a non-zero loop result as a reason to stop, so the 2 for a handled step
  // becomes 0.
  return result == 2 ? 0 : result;
}

int CTN3PodToolPicker::OnControlPress(tCCmdTarget* sender) {
  if (IsControlOf(sender, kGripId)) {
    if (!GetFloatingWindow() || !m_grip) return 0;
    CWidget* handled = nullptr;
    TrackDrag(reinterpret_cast<intptr_t>(this), m_grip, &handled, CursorIn(m_grip));
    return 2;
  }
  if (!IsControlOf(sender, kPreviewId) || !m_preview) return 0;
  if (!CurrentToolHasSize()) return 2;
  if (const int begun = BeginSizeDrag(CursorIn(m_preview)); begun != 2) return begun;
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(
      m_preview, CModalPointerLoop::kLeftButton, SizeDragStep, reinterpret_cast<intptr_t>(this));
  // m_preview is tested again below because DestroyWidgets, if it ran during the loop, has set it
  // to null.
  if (end.result) return end.result;
  // A lost release is no click: no prompt opens.
  return end.released && m_preview ? EndSizeDrag(CursorIn(m_preview)) : 2;
}

int CTN3PodToolPicker::OnControlDrag(tCCmdTarget* sender, const int32_t* record) {
  // The record holds x, y and the phase: 0 begins, 1 moves, any other value ends. The caller has
  // already ruled out null.
  const tCPoint point{record[0], record[1]};
  const int phase = record[2];
  if (IsControlOf(sender, kGripId)) {
    if (!GetFloatingWindow() || !m_grip) return 0;
    CWidget* handled = nullptr;
    OnDragEvent(reinterpret_cast<intptr_t>(this), m_grip, &handled, point, phase);
    return 2;
  }
  if (!IsControlOf(sender, kPreviewId)) return 0;
  if (!CurrentToolHasSize()) return 2;
  switch (phase) {
    case 0:
      return BeginSizeDrag(point);
    case 1:
      return FollowSizeDrag(point);
    default:
      return EndSizeDrag(point);
  }
}
