/*
 * Receives the manager's messages and turns them into commands, pod input, layout passes or
 * updates of the pods' displays. OnMessage tries the command ids first, then resolves the sender
 * for messages that objects send about themselves, and passes whatever it does not handle to
 * HandleDisplayMessage. That method looks up the pod concerned by id and calls its display
 * operation, often with -1 so that the pod fetches the current state itself. The payload is either
 * a number, possibly two packed halves, or a pointer, depending on the code.
 */
#include <cmath>
#include <iterator>

#include "framework/widgets/Widget.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodKinds.h"
#include "ui/pods/PodManager.h"
#include "ui/pods/PodMessages.h"

namespace {

constexpr uint32_t kNoticeColour = 0xF1000002u;
constexpr uint32_t kPaintingOpened = 0xFF000002u;
constexpr uint32_t kStrokeStarting = 0xFF000010u;
constexpr uint32_t kStrokePoint = 0xFF00000Fu;
constexpr uint32_t kStrokeEndedOrLayer = 0xFF000011u;
constexpr uint32_t kBrushCleaned = 0xFF000013u;
constexpr uint32_t kTracingImageSet = 0xFF000028u;
constexpr uint32_t kTracingImageCleared = 0xFF00002Cu;
constexpr uint32_t kToolSelected = 0xFF000032u;
constexpr uint32_t kTracingToPaint = 0xFF000036u;
constexpr uint32_t kCanvasRedraw = 0xFF001001u;
constexpr uint32_t kLayerPointed = 0xFF00100Eu;
constexpr uint32_t kToolSettingsChanged = 0xFF001045u;
constexpr uint32_t kToolReset = 0xFF001061u;
constexpr uint32_t kReferencesChanged = 0xFF0010A2u;
constexpr uint32_t kReferencesChangedToo = 0xFF0010A7u;
constexpr uint32_t kToolSettingsReplaced = 0xFF0010F9u;
constexpr uint32_t kPresetsChanged = 0xFF0010FAu;
constexpr uint32_t kLayerChanged = 0xFF001005u;
constexpr uint32_t kLayerChangedToo = 0xFF001012u;
constexpr uint32_t kLayerChangedAlso = 0xFF00106Fu;
constexpr uint32_t kLayerStackChanged = 0xFF001010u;
constexpr uint32_t kLayerAdded = 0xFF001030u;

// The payload's halves are signed: 0x0000000200000001 gives Low 1 and High 2, and a low half of
// 0xFFFFFFFF gives -1, which the layer pod takes as the current layer.
int Low(int64_t payload) { return static_cast<int32_t>(payload & 0xFFFFFFFF); }
int High(int64_t payload) { return static_cast<int32_t>(payload >> 32); }

template <class Kind>
Kind* KindOf(CTN3Pod* pod) {
  // The cast gives null both for a null pod and for one of another kind, so callers need a single
  // test after FindPod.
  return dynamic_cast<Kind*>(pod);
}

}  // namespace

int CTN3PodManager::RefreshLayerPod(int layer) {
  if (auto* pod = KindOf<CTN3LayerPod>(FindPod(kLayerPod))) pod->UpdateThumbnail(layer, 1);
  return 0;
}

void CTN3PodManager::CheckGlass(int updateNow) {
  // The glass is wanted when the tool can be cleaned and automatic cleaning is off. Both answers
  // start at 0, so a query that writes nothing counts as "no".
  int32_t shown = 0;
  QueryBackbone(pod_message::kToolCanBeCleaned, this, PayloadOf(&shown));
  if (shown) {
    int32_t autoClean = 0;
    QueryBackbone(pod_message::kAutoClean, this, PayloadOf(&autoClean));
    shown = autoClean ? 0 : 1;
  }
  ShowGlass(shown, updateNow);
}

// The water is clean whenever the glass comes or goes.
void CTN3PodManager::ShowGlass(int shown, int updateNow) {
  CTN3Pod* glass = FindPod(kGlassPod);
  // The equality test relies on callers passing exactly 0 or 1. Returning when nothing changes
  // also keeps the paint already in the water, since the reset to white below is skipped.
  if (!glass || glass->GetWidget()->IsVisible() == shown) return;
  glass->GetWidget()->SetVisible(shown, 0);
  if (auto* water = KindOf<CTN3GlassPod>(glass)) water->TintGlass(0xFFFFFFFFu, 0, 1);
  // The glass stands in the bottom right group, so its coming or going shifts the pods placed
  // after it.
  LayoutGroups(kBottomRight);
  if (updateNow) UpdateScreen();
}

int CTN3PodManager::HandleDisplayMessage(uint32_t code, int64_t payload, int set) {
  switch (code) {
    case kNoticeColour:
      // The alpha byte is forced on and the value stays unsigned: 0x00123456 becomes 0xFF123456,
      // and white is passed as 4294967295. Sign-extended, white would be -1, which SetColour reads
      // as a request for the current colour.
      if (auto* pod = KindOf<CTN3ColourPod>(FindPod(kColourPod)); pod && set)
        pod->SetColour(static_cast<uint32_t>(Low(payload)) | 0xFF000000u, 1);
      return 0;
    case kPaintingOpened:
      if (auto* pod = KindOf<CTN3RefsPod>(FindPod(kRefsPod))) pod->ShowCount(-1, 1);
      if (auto* pod = KindOf<CTN3LayerPod>(FindPod(kLayerPod)))
        pod->FitThumbnail(PointerOf<const CProjectInfo>(payload));
      return 0;
    case kStrokeEndedOrLayer:
      // The stroke's end, and the layer it changed.
      EndStrokeHide();
      return RefreshLayerPod(Low(payload));
    case pod_message::kAutoClean:
      if (const int32_t* on = PointerOf<const int32_t>(payload)) ShowGlass(*on ? 0 : 1, 0);
      return 0;
    case kBrushCleaned:
      // With no alpha byte, 0x00FFFFFF means the backbone's current colour, not white. As exact is
      // 0, it goes over the glass as a light wash of 80 parts in 256.
      if (auto* pod = KindOf<CTN3GlassPod>(FindPod(kGlassPod))) pod->TintGlass(0x00FFFFFFu, 1, 0);
      return 0;
    case pod_message::kToolSize:
      if (auto* pod = KindOf<CTN3ToolPod>(FindPod(kToolPod)); pod && set) {
        if (const float* size = PointerOf<const float>(payload)) pod->ShowSize(*size, 1);
      }
      return 0;
    case kTracingImageSet:
    case pod_message::kAutoTrace:
    case kTracingImageCleared: {
      // Switching automatic tracing does not change the picture, so the preview is redrawn just
      // for the two image messages. All three go on to the mark on the colour pod.
      if (code != pod_message::kAutoTrace)
        if (auto* trace = KindOf<CTN3TracePod>(FindPod(kTracePod)); trace && set)
          trace->SetPreviewImage(code == kTracingImageSet ? PointerOf<CImage>(payload) : nullptr, 1);
      auto* pod = KindOf<CTN3ColourPod>(FindPod(kColourPod));
      if (!pod) return 0;
      // Where the mark's state comes from depends on the message: a new image asks the backbone,
      // the switch itself carries the value in its payload, and a cleared image leaves 0, which
      // turns the mark off. A switch message without set or without a value leaves the mark as it
      // is.
      int32_t autoTrace = 0;
      if (code == kTracingImageSet)
        QueryBackbone(pod_message::kAutoTrace, this, PayloadOf(&autoTrace));
      else if (code == pod_message::kAutoTrace && set && PointerOf<const int32_t>(payload))
        autoTrace = *PointerOf<const int32_t>(payload);
      else if (code == pod_message::kAutoTrace)
        return 0;
      return pod->ShowTraceMark(autoTrace, 1);
    }
    case kToolSelected:
      // The payload carries a tool id while ShowTool expects a command, hence the conversion. The
      // preset count and the glass follow, because both depend on the current tool.
      if (auto* pod = KindOf<CTN3ToolPod>(FindPod(kToolPod)))
        pod->ShowTool(CTN3UIManager::CommandFromToolId(Low(payload)), 0);
      if (auto* pod = KindOf<CTN3PresetsPod>(FindPod(kPresetsPod))) pod->ShowCount(-1, 1);
      CheckGlass(0);
      return 0;
    case kTracingToPaint:
    case kLayerStackChanged:
    case kLayerAdded:
      return RefreshLayerPod(-1);
    case kCanvasRedraw:
      // Only a payload of exactly 1 refreshes the thumbnail; 0x0000000100000001, for example, is
      // ignored because its high half is not 0.
      return Low(payload) == 1 && High(payload) == 0 ? RefreshLayerPod(-1) : 0;
    case kLayerChanged:
    case kLayerChangedToo:
    case kLayerChangedAlso:
      return RefreshLayerPod(Low(payload));
    case kLayerPointed:
      // Here the payload points to the layer number, unlike the messages above that carry the
      // number itself. A null pointer is ignored.
      if (const int32_t* layer = PointerOf<const int32_t>(payload)) return RefreshLayerPod(*layer);
      return 0;
    case kToolSettingsChanged:
      // The size of -1 makes the pod ask the backbone, as the new value is not taken from the
      // payload.
      if (auto* pod = KindOf<CTN3ToolPod>(FindPod(kToolPod)); pod && set) pod->ShowSize(-1.0f, 1);
      return 0;
    case kToolReset:
      CheckGlass(1);
      return 0;
    case kReferencesChanged:
    case kReferencesChangedToo:
      if (auto* pod = KindOf<CTN3RefsPod>(FindPod(kRefsPod))) pod->ShowCount(-1, 1);
      return 0;
    case kToolSettingsReplaced:
      if (auto* pod = KindOf<CTN3ToolPod>(FindPod(kToolPod)); pod && set) pod->ShowSize(-1.0f, 1);
      CheckGlass(1);
      return 0;
    case kPresetsChanged:
      if (auto* pod = KindOf<CTN3PresetsPod>(FindPod(kPresetsPod))) pod->ShowCount(-1, 1);
      return 0;
    default:
      return 0;
  }
}

// "Retract All Panels", the corner panes' toggles and the pods' toggles,
// which the interface manager hands over by their ids.
int CTN3PodManager::RunCommand(uint32_t command) {
  // A result of -1 is reserved for "not a command" and lets OnMessage go on with the code as an
  // ordinary message.
  switch (command) {
    case 0xB2DFA09Du:
      return RetractAllPanes();
    case 0xB2DFA0B6u:
      return TogglePane(kToolPickerPane, 1);
    case 0xB2DFA0B7u:
      return TogglePane(kColourPickerPane, 1);
    case 0xB2DFA0B8u:
      return TogglePane(kMenuBarPane, 1);
    default:
      break;
  }
  constexpr uint32_t kFirstPodToggle = 0xB2DFA128u;
  // The order is part of the command ids: entry n answers 0xB2DFA128 + n, from the sticker pod at
  // 0xB2DFA128 to the layer pod at 0xB2DFA12F. Inserting or moving an entry reassigns the commands
  // after it.
  constexpr int kToggledPods[] = {kStickerPod, kStencilPod, kSettingsPod, kPresetsPod,
                                  kSwatchPod,  kRefsPod,    kTracePod,    kLayerPod};
  // Unsigned subtraction lets one comparison reject both sides of the range. 0xB2DFA12A gives 2,
  // the settings pod, while 0xB2DFA127 wraps to 0xFFFFFFFF and is refused.
  const uint32_t index = command - kFirstPodToggle;
  if (index >= std::size(kToggledPods)) return -1;
  return TogglePodRemoved(kToggledPods[index], 1);
}

int CTN3PodManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  if (const int ran = RunCommand(code); ran != -1) return ran;
  // Broadcasts may carry a number in the sender's place (a menu choice its
  // menu's id): the sender is looked at only by the messages that objects
  // send about themselves.
  const bool fromObject =
      code == CTN2Control::kMessageLeftPressed || code == CTN2Control::kMessageLeftClicked ||
      code == CTN2Control::kMessageRightClicked || code == 0xFF00103Bu ||
      code == CTN3Pane::kMessagePaneDocked || code == CTN3Pane::kMessagePaneFloated ||
      code == CTN3Pane::kMessagePaneOpening;
  auto* pod = fromObject ? dynamic_cast<CTN3Pod*>(sender) : nullptr;
  // Only this manager's own pods report to it.
  if (pod && GetPodGroup(pod) == -1) pod = nullptr;
  auto* pane = fromObject ? dynamic_cast<CTN3Pane*>(sender) : nullptr;
  switch (code) {
    case CTN2Control::kMessageLeftPressed:
      return pod ? OnPodPressed(pod) : 0;
    case CTN2Control::kMessageLeftClicked:
      return pod ? OnPodClicked(pod) : 0;
    case CTN2Control::kMessageRightClicked:
      return pod ? OnPodContextClick(pod) : 0;
    case 0xFF00103Bu:
      return pod && PointerOf<const int32_t>(payload)
                 ? OnPodPointer(pod, PointerOf<const int32_t>(payload))
                 : 0;
    case kStrokeStarting:
      return BeginStrokeHide();
    case kStrokePoint:
      // The payload points to x followed by y as floats. They are rounded to the nearest pixel,
      // halves away from zero, so 12.5 becomes 13.
      if (const float* point = PointerOf<const float>(payload))
        HidePodsAt(
            {static_cast<int>(std::lround(point[0])), static_cast<int>(std::lround(point[1]))});
      return 0;
    // The pods stand anew when the panels' scale or turn changes.
    case CTN3Pane::kMessagePanelScale:
    case CTN3Pane::kMessagePanelRotation:
      return LayoutAll();
    case CTN3Pane::kMessageBackdropResized:
      // The panes' centres are computed from the container's size, so a new size makes them stale.
      // The pods in the bottom corners are held by offsets from the far edges.
      return PlaceCornerPanes(kBottomLeft | kBottomRight, 0);
    case CTN3UIManager::kMessageSaveSettings:
      return set ? WriteRemovedPods(PointerOf<tCStream>(payload)) : 0;
    case CTN3Pane::kMessageInterfaceTint:
      if (set && PointerOf<const uint32_t>(payload))
        SetPodTint(*PointerOf<const uint32_t>(payload), 1);
      return 0;
    case CTN3Pane::kMessagePaneDocked:
      return pane ? OnPaneDocked(pane) : 0;
    case CTN3Pane::kMessagePaneFloated:
      if (pane) {
        // A pane in a floating window no longer takes room in its corner, as GetPodExtent then
        // gives zero for it. Laying out that one corner lets the remaining pods close up; other
        // panes need nothing.
        const int paneId = pane->GetPaneId();
        if (paneId == kMenuBarPane) return LayoutGroups(kTopLeft);
        if (paneId == kToolPickerPane) return LayoutGroups(kBottomLeft);
        if (paneId == kColourPickerPane) return LayoutGroups(kBottomRight);
      }
      return 0;
    case CTN3Pane::kMessagePaneOpening:
      // A low half of 1 means the pane is closing; other values are treated as opening.
      return pane ? OnPaneOpening(pane, Low(payload) == 1) : 0;
    default:
      return HandleDisplayMessage(code, payload, set);
  }
}
