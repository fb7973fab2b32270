/*
 * Turns presses on the pods into clicks, long presses and, on the tool pod, sideways drags of the
 * tool size. OnPodPressed stays in the modal press loop until the gesture is decided, while
 * OnPodPointer gets it as separate begin, move and end records and keeps its state in
 * m_pointerPress between them. Both answer 2 when the press is used up here, and both hand a long
 * press to OnPodContextClick. OnPodClicked maps a pod to a command or a pane; OnPodContextClick
 * maps it to a menu or to the floating colour command.
 */
#include <algorithm>

#include "content/presets/PresetManager.h"
#include "content/stencils/FrisketManager.h"
#include "framework/app/AppBase.h"
#include "framework/app/Timer.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/Pod.h"
#include "ui/pods/PodManager.h"
#include "ui/pods/PodMessages.h"

namespace {

// A press held this long or longer is a long press.
constexpr uint32_t kLongPressMilliseconds = 251;
// The tool pod's sideways move that starts a size drag, and the size one
// pixel of it is worth.
constexpr int kDragStart = 6;
// Sizes run from 0 to 1, so a drag of 100 pixels covers the whole range.
constexpr float kSizePerPixel = 0.01f;
// The press loop's step ends it with this when the press grew long; no
// result code of a tick or a send is negative.
constexpr int kLongPressEnd = -1;

constexpr uint32_t kToggleStencilPanel = 0xB2DFA0AEu;
constexpr uint32_t kToggleStickerPanel = 0xB2DFA0ADu;
constexpr uint32_t kToggleSettingsPanel = 0xB2DFA0AAu;
constexpr uint32_t kTogglePresetsPanel = 0xB2DFA0ABu;
constexpr uint32_t kToggleLayerPanel = 0xB2DFA0A7u;
constexpr uint32_t kToggleTracePanel = 0xB2DFA0A9u;
constexpr uint32_t kLoadTracingImage = 0xB2DFA0E6u;
constexpr uint32_t kToggleRefsPanel = 0xB2DFA0ACu;
constexpr uint32_t kLoadReferenceImage = 0xB2DFA04Cu;
constexpr uint32_t kToggleSwatchPanel = 0xB2DFA0A8u;
constexpr uint32_t kCleanBrush = 0xB2DFA101u;
constexpr uint32_t kTriggerFloatingColour = 0xB2DFA171u;
constexpr int kTracingPane = 118601;
// The pods' context menus; the colour pod's only while auto trace is on.
struct SPodMenu {
  int podId;
  int menuId;
};
constexpr SPodMenu kPodMenus[] = {
    {CTN3PodManager::kSettingsPod, 100029}, {CTN3PodManager::kToolPod, 100005},
    {CTN3PodManager::kLayerPod, 100030},    {CTN3PodManager::kTracePod, 100008},
    {CTN3PodManager::kRefsPod, 100036},     {CTN3PodManager::kSwatchPod, 100022},
};
constexpr int kAutoTraceColourMenu = 100033;
constexpr int kReferencesPane = 124200;

// The pods whose press and release are a click or a long press.
bool IsOrdinaryPod(int podId) {
  // The tool pod is missing because it has its own press step. The glass pod is missing too, so a
  // press on it returns 0 at once and cannot become a long press.
  switch (podId) {
    case CTN3PodManager::kStencilPod:
    case CTN3PodManager::kStickerPod:
    case CTN3PodManager::kSettingsPod:
    case CTN3PodManager::kPresetsPod:
    case CTN3PodManager::kLayerPod:
    case CTN3PodManager::kTracePod:
    case CTN3PodManager::kRefsPod:
    case CTN3PodManager::kSwatchPod:
    case CTN3PodManager::kColourPod:
    case CTN3PodManager::kMenuPod:
      return true;
    default:
      return false;
  }
}

tCPoint CursorPosition() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

// The data is the address of the timer on OnPodPressed's stack, which outlives the loop. 0 keeps
// the loop going; a non-zero answer ends it and comes back as its result.
int LongPressStep(intptr_t data, CWidget*) {
  const auto& timer = *reinterpret_cast<const CTimer*>(data);
  return timer.GetElapsedMilliseconds() >= kLongPressMilliseconds ? kLongPressEnd : 0;
}

// The tool pod's press: a long press, or a sideways drag of the size.
struct SToolPress {
  CTN3PodManager* manager;
  CTimer timer{};
  float size = 0.0f;
  tCPoint start{};
  // The cursor position that size already accounts for; the next change is measured from here.
  tCPoint last{};
  bool dragging = false;
};

int ToolPressStep(intptr_t data, CWidget*) {
  auto& press = *reinterpret_cast<SToolPress*>(data);
  // Tested before the movement, so a step that sees both 251 ms and 6 pixels is a long press. Once
  // a drag has begun, the time no longer matters.
  if (!press.dragging && press.timer.GetElapsedMilliseconds() >= kLongPressMilliseconds)
    return kLongPressEnd;
  const tCPoint cursor = CursorPosition();
  if (!press.dragging) {
    if (std::abs(cursor.x - press.start.x) < kDragStart) return 0;
    // The drag counts from this point, so the 6 or more pixels that started it do not make the
    // size jump.
    press.dragging = true;
    press.last = cursor;
    return 0;
  }
  if (cursor.x == press.last.x) return 0;
  // With size 0.50, a move from x 200 to 215 gives 0.65. The clamped value is kept, so after
  // overshooting an end the size changes again as soon as the cursor turns back.
  press.size = std::clamp(press.size + static_cast<float>(cursor.x - press.last.x) * kSizePerPixel,
                          0.0f, 1.0f);
  CToolBase::SPropertyValue property{pod_message::kSizeProperty, press.size};
  // A non-zero answer ends the loop and is returned by OnPodPressed; the manager is not told the
  // new size then.
  if (const int result = press.manager->SendToBackbone(pod_message::kSetToolProperty, press.manager,
                                                       PayloadOf(&property)))
    return result;
  press.manager->OnMessage(pod_message::kToolSize, press.manager, PayloadOf(&press.size), 1);
  press.last = cursor;
  return 0;
}

}  // namespace

// The waits run the shared press loop, which also ends when the release is
// lost; such a press is neither a click nor a long press.
int CTN3PodManager::OnPodPressed(CTN3Pod* pod) {
  const int podId = pod->GetControlId();
  if (podId == kToolPod) {
    SToolPress press{this};
    QueryBackbone(pod_message::kToolSize, this, PayloadOf(&press.size));
    press.timer.Start();
    press.start = press.last = CursorPosition();
    const CModalPointerLoop::SEnd end =
        CModalPointerLoop::Run(pod->GetWidget(), CModalPointerLoop::kLeftButton, ToolPressStep,
                               reinterpret_cast<intptr_t>(&press));
    if (end.result == kLongPressEnd) {
      OnPodContextClick(pod);
      return 2;
    }
    // A non-zero result from the size change goes to the caller as it is. A drag or a lost release
    // gives 2; 0 is left for a short press that was released without a drag.
    if (end.result) return end.result;
    return press.dragging || !end.released ? 2 : 0;
  }
  if (!IsOrdinaryPod(podId)) return 0;
  CTimer timer;
  timer.Start();
  const CModalPointerLoop::SEnd end =
      CModalPointerLoop::Run(pod->GetWidget(), CModalPointerLoop::kLeftButton, LongPressStep,
                             reinterpret_cast<intptr_t>(&timer));
  if (end.result == kLongPressEnd) {
    OnPodContextClick(pod);
    return 2;
  }
  return end.released ? 0 : 2;
}

int CTN3PodManager::ShowPane(int paneId) {
  CTN3Pane* pane = FindOrCreatePane(paneId);
  if (!pane) {
    tCString detail;
    if (CTN3UIManager* manager = GetOwningUIManager())
      detail = manager->GetUIString(CTN3Pane::kFrameFailedString);
    ReportError(kResultCreateFailed, detail);
    return 0;
  }
  pane->Open(0, 1, 0, 0, nullptr);
  return 0;
}

int CTN3PodManager::OnPodClicked(CTN3Pod* pod) {
  CTN3UIManager* manager = GetOwningUIManager();
  if (!manager) return 0;
  uint32_t command = 0;
  // The toggles name this manager as sender; the two load commands clear it.
  tCCmdTarget* sender = this;
  switch (pod->GetControlId()) {
    case kStencilPod:
      command = kToggleStencilPanel;
      break;
    case kStickerPod:
      command = kToggleStickerPanel;
      break;
    case kSettingsPod:
      command = kToggleSettingsPanel;
      break;
    case kPresetsPod:
      command = kTogglePresetsPanel;
      break;
    case kLayerPod:
      command = kToggleLayerPanel;
      break;
    case kSwatchPod:
      command = kToggleSwatchPanel;
      break;
    case kGlassPod:
      command = kCleanBrush;
      break;
    case kTracePod: {
      void* hasImage = nullptr;
      QueryBackbone(pod_message::kHasTracingImage, this, PayloadOf(&hasImage));
      // An open pane is toggled even without a tracing image, so that it can still be closed. With
      // neither image nor pane, the click goes straight to loading an image.
      command = hasImage || IsPaneShown(kTracingPane) ? kToggleTracePanel : kLoadTracingImage;
      if (command == kLoadTracingImage) sender = nullptr;
      break;
    }
    case kRefsPod: {
      int32_t count = 0;
      QueryBackdrop(pod_message::kReferenceCount, this, PayloadOf(&count));
      command = count > 0 || IsPaneShown(kReferencesPane) ? kToggleRefsPanel : kLoadReferenceImage;
      if (command == kLoadReferenceImage) sender = nullptr;
      break;
    }
    case kToolPod:
      return ShowPane(kToolPickerPane);
    case kColourPod:
      return ShowPane(kColourPickerPane);
    case kMenuPod:
      return ShowPane(kMenuBarPane);
    default:
      return 0;
  }
  return manager->ExecuteCommand(command, CommandParameter(), sender);
}

int CTN3PodManager::OnPodContextClick(CTN3Pod* pod) {
  CTN3UIManager* manager = GetOwningUIManager();
  if (!manager) return 0;
  const int podId = pod->GetControlId();
  if (podId == kColourPod) {
    int32_t autoTrace = 0;
    void* hasTracing = nullptr;
    QueryBackbone(pod_message::kAutoTrace, this, PayloadOf(&autoTrace));
    QueryBackbone(pod_message::kHasTracingImage, this, PayloadOf(&hasTracing));
    // Both must hold: auto trace left on without a tracing image falls through to the floating
    // colour command.
    if (autoTrace && hasTracing) return ShowPodMenu(pod, kAutoTraceColourMenu);
    uint32_t colour = 0xFF6060FFu;
    QueryBackbone(pod_message::kCurrentColour, this, PayloadOf(&colour));
    // No requester: the interface manager makes the chosen colour the paint
    // colour.
    manager->ExecuteCommand(kTriggerFloatingColour, CommandParameter::Integer(colour), nullptr);
    return 0;
  }
  if (podId == kPresetsPod) {
    if (CTN3PresetManager* presets = manager->GetPresetManager()) presets->ShowPresetMenu();
    return 0;
  }
  if (podId == kStencilPod) {
    if (CTN3FrisketManager* stencils = manager->GetFrisketManager()) stencils->ShowCategoryMenu();
    return 0;
  }
  // Pods without an entry, such as the sticker and menu pods, end with 0 and no menu. OnPodPressed
  // still answers 2 for their long press.
  for (const SPodMenu& entry : kPodMenus)
    if (entry.podId == podId) return ShowPodMenu(pod, entry.menuId);
  return 0;
}

// At the pod's bottom-left corner; the layer pod's at the pointer, about
// the current layer.
int CTN3PodManager::ShowPodMenu(CTN3Pod* pod, int menuId) {
  CTN3UIManager* manager = GetOwningUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  if (!menus) return 0;
  CTN3MenuInfo request;
  request.descriptionId = menuId;
  // The layer index travels with the request under kLayerMenuKey, and no anchor widget is set. The
  // other pods are anchored and carry no data.
  if (pod->GetControlId() == kLayerPod) {
    int32_t layer = 0;
    QueryBackbone(pod_message::kCurrentLayer, this, PayloadOf(&layer));
    CTN3MenuCustomData entry;
    entry.key = static_cast<int32_t>(CTN3MenuManager::kLayerMenuKey);
    entry.value = layer;
    request.customData.Add(entry);
  } else {
    request.anchorWidget = pod->GetWidget();
    request.anchorPlacement = CTN3MenuInfo::kBottomLeft;
  }
  menus->ShowPopupMenu(&request, this);
  return 0;
}

int CTN3PodManager::OnPodPointer(CTN3Pod* pod, const int32_t* record) {
  SPointerPress& press = m_pointerPress;
  const int podId = pod->GetControlId();
  // The record holds x, y and the phase: 0 begins the press, 1 moves it, 2 ends it, and other
  // values are ignored.
  const int phase = record[2];
  const tCPoint point{record[0], record[1]};
  const bool toolPod = podId == kToolPod;
  if (!toolPod && !IsOrdinaryPod(podId)) return 0;
  if (phase == 0) {
    press.timer.Start();
    if (toolPod) {
      press.size = 0.0f;
      QueryBackbone(pod_message::kToolSize, this, PayloadOf(&press.size));
      // Clears a drag left by the previous press, since m_pointerPress outlives it.
      press.dragging = false;
      press.last = point;
    }
    return 0;
  }
  if (phase == 1) {
    if (!toolPod) return 0;
    // Until a drag starts, last is still the starting point: from x 100 the drag begins at 106 or
    // 94. After that last follows each change of size.
    if (press.dragging && point.x != press.last.x) {
      press.size = std::clamp(
          press.size + static_cast<float>(point.x - press.last.x) * kSizePerPixel, 0.0f, 1.0f);
      SendToBackbone(pod_message::kToolSize, this, PayloadOf(&press.size));
      press.last = point;
    } else if (!press.dragging && std::abs(point.x - press.last.x) >= kDragStart) {
      press.dragging = true;
      press.last = point;
    }
    return 2;
  }
  if (phase != 2) return 0;
  if (toolPod && press.dragging) return 2;
  // The time is looked at when the press ends, not while it is held as in the press loop. At 250
  // ms the answer is 0; from 251 ms on it is a long press.
  if (press.timer.GetElapsedMilliseconds() < kLongPressMilliseconds) return 0;
  OnPodContextClick(pod);
  return 2;
}
