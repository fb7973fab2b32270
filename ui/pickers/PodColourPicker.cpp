/*
 * Builds the pod's pane from its layout and keeps its pictures, markers, swatch and dial in step
 * with the colour, metallic value and tracing state it asks the backbone for. Build caches the
 * widgets before SetMode draws through them, and DestroyWidgets drops those pointers again.
 * Pointer messages enter at OnUIMessage and are sorted by widget id into the pick methods. A pick
 * sends its colour to the backbone, and the announced change comes back to FollowColour, which
 * redraws what depends on it. Mode, hue, lightness and saturation are the state that drawing and
 * picking share.
 */
#include "ui/pickers/PodColourPicker.h"

#include <new>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/TintRule.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"
#include "ui/pickers/CustomColour.h"
#include "ui/pickers/DiamondPicker.h"
#include "ui/pickers/FloatingColourPicker.h"
#include "ui/pickers/FloatingPreciseColourPane.h"
#include "ui/pickers/PickerColour.h"

namespace {

// String ids above the range of int are written unsigned and cast, so 3000000279 is passed on as
// -1294967017; compare them as int, not as the written number.
constexpr int kBodyTipString = static_cast<int>(3000000279u);
constexpr int kSwatchTipString = static_cast<int>(3000000284u);
constexpr int kNoDiamondString = static_cast<int>(3000000215u);
// The frame picture takes the pointer only where it is this opaque.
constexpr int kFrameHitAlpha = 250;
// The first two are asked of the backbone, and the first is also followed when announced; the
// three tracing codes below them are handled in OnUIMessage.
constexpr uint32_t kMessageAutoTrace = 0xFF00002Au;
constexpr uint32_t kMessageHasTracingImage = 0xFF00002Bu;
constexpr uint32_t kMessageTracingLoaded = 0xFF000027u;
constexpr uint32_t kMessageTracingReplaced = 0xFF000028u;
constexpr uint32_t kMessageTracingRemoved = 0xFF00002Cu;

// Gives -1 for a null sender, one that is not a control, or a control without a widget. No widget
// id of the pod is negative, so the switches below fall to their default for such a sender.
int WidgetIdOf(tCCmdTarget* sender) {
  auto* control = dynamic_cast<CTN2Control*>(sender);
  return control && control->GetWidget() ? control->GetWidget()->GetId() : -1;
}

}  // namespace

CTN3PodColourPicker::CTN3PodColourPicker() : CTN3Pane(kPaneId) {
  m_stateTag = kStateTag;
  m_hasTitleBar = 0;
  m_hasCloseButton = 0;
  m_pinned = 1;
}

// The controls first, then the diamond picker, then the pane.
CTN3PodColourPicker::~CTN3PodColourPicker() {
  // Members are destroyed in reverse order of declaration, which would take the diamond picker
  // before the controls; clearing both by hand turns that order round.
  m_controls.Clear();
  m_diamondPicker.reset();
}

// The cached pointers point into the content that the base class takes down, so they are nulled
// before it runs. A message that arrives later then finds null: DrawRingImage and DrawInnerImage
// return 0, and ShowColour skips the swatch.
int CTN3PodColourPicker::DestroyWidgets() {
  m_controls.Clear();
  m_swatch = nullptr;
  m_dial = nullptr;
  m_inner = nullptr;
  m_ring = nullptr;
  m_innerMarker = nullptr;
  m_ringMarker = nullptr;
  // Its widgets go with the content.
  m_diamondPicker.reset();
  return CTN3Pane::DestroyWidgets();
}

// A linear search over the bound controls. It gives null for an id the layout lacked or after the
// list is cleared, so callers must check.
CTN2Control* CTN3PodColourPicker::FindControl(int id) const {
  for (int i = 0; i < m_controls.GetCount(); ++i)
    if (m_controls.GetAt(i)->GetWidget()->GetId() == id) return m_controls.GetAt(i);
  return nullptr;
}

// Without a manager the pod's own mode stands in, so Build starts in the default mode 2 and
// Refresh leaves the mode unchanged.
int CTN3PodColourPicker::UIManagerMode() const {
  const CTN3UIManager* manager = GetUIManager();
  return manager ? manager->GetPickerMode() : m_mode;
}

// Copies the picture's pixels into the grip's own image instead of exchanging the image object.
// The grip is decompressed before the copy and compressed after it, and its effects are refreshed
// last because they must follow the new pixels. If the grip, its image or the resource is missing,
// the old picture stays.
void CTN3PodColourPicker::ShowFrameImage(int imageId) {
  CImWidget* grip = GetGrip();
  CImage* picture = GetImageResource(imageId, nullptr, nullptr);
  if (!grip || !grip->GetImage() || !picture) return;
  if (grip->IsImageCompressed()) grip->DecompressImage();
  CopyImage(grip->GetImage(), picture);
  grip->CompressImage();
  grip->RefreshEffects(0);
}

int CTN3PodColourPicker::Build(int64_t, int64_t) {
  CWidget* content = GetWidget();
  if (!content) return 0;
  if (CImWidget* grip = GetGrip()) {
    ShowFrameImage(kBackgroundImage);
    grip->SetHitTestable(kFrameHitAlpha);
    if (GetFrame()) GetFrame()->ReapplyEffects();
  }
  // A widget missing from the layout is skipped, not treated as a failure, which is why later code
  // checks m_inner, m_ring and m_swatch for null.
  for (int id : {kBodyId, kSwatchId, kDialId, kInnerId, kRingId, kAutoTraceLabelId}) {
    CWidget* widget = content->FindChildById(id);
    if (!widget) continue;
    auto* control = m_controls.Bind<CTN2Button>(widget, this, 0, id);
    if (!control) continue;
    if (id == kBodyId) control->SetToolTipId(kBodyTipString);
    if (id == kSwatchId) control->SetToolTipId(kSwatchTipString);
  }
  m_swatch = dynamic_cast<CCoWidget*>(content->FindChildById(kSwatchId));
  m_dial = content->FindChildById(kDialId);
  m_inner = dynamic_cast<CImWidget*>(content->FindChildById(kInnerId));
  m_ring = dynamic_cast<CImWidget*>(content->FindChildById(kRingId));
  MakeAutoTraceLabel();
  m_innerMarker = content->FindChildById(kInnerMarkerId);
  m_ringMarker = content->FindChildById(kRingMarkerId);
  // Both markers are required, unlike the other widgets: PlaceMarkers fails without them, and
  // SetMode would pass that failure on.
  if (!m_innerMarker || !m_ringMarker) return kResultOutOfMemory;
  // Comes after the pointers are cached, because SetMode hides, draws and places through them.
  SetMode(UIManagerMode(), 0);
  if (const CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

// Only the body takes the interface colour.
void CTN3PodColourPicker::ApplyTint(uint32_t colour, int updateNow) {
  CTN2Control* body = FindControl(kBodyId);
  if (!body) return;
  ApplyTintRule(body->GetWidget()->FindEffect(kEffectKindGradient), colour);
  body->GetWidget()->Invalidate(updateNow);
}

// The casts give the braced list one element type, CWidget*, without which the loop would not
// compile. The widgets may be null here.
void CTN3PodColourPicker::SetPickerVisible(int visible) {
  for (CWidget* widget :
       {static_cast<CWidget*>(m_inner), static_cast<CWidget*>(m_ring), m_innerMarker, m_ringMarker})
    if (widget) widget->SetVisible(visible, 0);
}

// Switches between the ring with its inner area and the diamond picker, then redraws. The steps
// are passed 0 for their update argument, so that the one UpdateWindowBounds at the end can show
// the finished state when updateNow is set.
int CTN3PodColourPicker::SetMode(int mode, int updateNow) {
  if (mode < 0 || mode > kLastMode) return kResultBadParameter;
  m_mode = mode;
  // Cleared before drawing: while it is set, DrawInnerImage returns without painting and
  // EffectiveMode answers 1 whatever m_mode says.
  m_customImageShown = 0;
  if (mode == kTintToneMode) {
    SetPickerVisible(0);
    // The diamond picker is created on first use and afterwards just hidden and shown, until
    // DestroyWidgets drops it.
    if (!m_diamondPicker) CreateDiamondPicker();
    if (!m_diamondPicker) {
      CTN3UIManager* manager = GetUIManager();
      ReportError(kResultCreateFailed,
                  manager ? manager->GetUIString(kNoDiamondString) : tCString());
      return 0;
    }
    m_diamondPicker->SetVisible(1, 0);
    if (GetFrame()) GetFrame()->ReapplyEffects();
    ShowFrameImage(kTintToneBackgroundImage);
    if (GetFrame()) GetFrame()->UpdateWindowBounds(0);
  } else {
    if (m_diamondPicker) m_diamondPicker->SetVisible(0, 0);
    SetPickerVisible(1);
    ShowFrameImage(kBackgroundImage);
    if (GetFrame()) GetFrame()->ReapplyEffects();
  }
  // In mode 6 this paints the diamond, and DrawRingImage below leaves the hidden ring's pixels
  // alone.
  if (const int result = DrawInnerImage(0)) return result;
  if (const int result = DrawRingImage(0)) return result;
  // Must follow the SetPickerVisible(1) above: when a tracing picture is present and auto trace is
  // on, UpdateAutoTraceLabel hides the ring and area again.
  int32_t autoTrace = 0;
  QueryBackbone(kMessageAutoTrace, this, PayloadOf(&autoTrace));
  UpdateAutoTraceLabel(autoTrace, 0);
  if (const int result = PlaceMarkers(0)) return result;
  if (GetFrame()) GetFrame()->UpdateWindowBounds(updateNow);
  return 0;
}

// Can be called repeatedly: it returns 0 if a picker exists and fails if there is no content to
// build into.
int CTN3PodColourPicker::CreateDiamondPicker() {
  if (m_diamondPicker || !GetWidget()) return m_diamondPicker ? 0 : kResultCreateFailed;
  m_diamondPicker.reset(new (std::nothrow) CDiamondPicker());
  if (!m_diamondPicker) return kResultCreateFailed;
  m_diamondPicker->Build(GetWidget(), {0, 0, kDiamondSide, kDiamondSide}, nullptr);
  return 0;
}

// A colour of 0 is replaced by the backbone's current one, so a caller that means black must set
// the alpha, as in 0xFF000000. The swatch is given an opaque colour in either case.
int CTN3PodColourPicker::ShowColour(PixelARGB colour, int updateNow) {
  if (colour == 0) QueryBackbone(kMessageCurrentColour, this, PayloadOf(&colour));
  if (m_swatch) m_swatch->SetColour(colour | 0xFF000000u, 0);
  if (updateNow && GetWidget()) GetWidget()->Present();
  return 0;
}

// Auto trace counts only when a tracing picture is there too. Then modes 0 to 5 hide ring, area
// and markers and show the label in their place, while mode 6 greys the diamond and keeps the
// label hidden.
int CTN3PodColourPicker::UpdateAutoTraceLabel(int autoTrace, int updateNow) {
  // The picture is answered by pointer.
  void* hasTracing = nullptr;
  QueryBackbone(kMessageHasTracingImage, this, PayloadOf(&hasTracing));
  CWidget* content = GetWidget();
  CWidget* label = content ? content->FindChildById(kAutoTraceLabelId) : nullptr;
  CWidget* companion = content ? content->FindChildById(kAutoTraceCompanionId) : nullptr;
  const bool traced = hasTracing && autoTrace;
  int labelShown = 0;
  if (m_mode == kTintToneMode) {
    if (m_diamondPicker) m_diamondPicker->SetGreyed(traced ? 1 : 0, 0);
  } else {
    SetPickerVisible(traced ? 0 : 1);
    labelShown = traced ? 1 : 0;
  }
  if (label) label->SetVisible(labelShown, 0);
  if (companion) companion->SetVisible(labelShown, 0);
  if (updateNow && content) content->Present();
  return 0;
}

// Reloads the state from outside: the mode from the manager, the colour and metallic value from
// the backbone. Lightness comes from the colour, but a remembered hue and saturation win over the
// computed ones, -1 meaning that none is remembered. For a grey with nothing remembered, m_hue
// keeps its former value.
int CTN3PodColourPicker::Refresh(int, int, int64_t, int64_t) {
  // A mode the pod does not know leaves it in the one it shows.
  if (const int mode = UIManagerMode(); mode >= 0 && mode <= kLastMode) m_mode = mode;
  PixelARGB colour = 0;
  QueryBackbone(kMessageCurrentColour, this, PayloadOf(&colour));
  float hue = 0.0f, saturation = 0.0f;
  HlsFromColour(colour, &hue, &m_lightness, &saturation);
  const CTN3UIManager* manager = GetUIManager();
  const float rememberedHue = manager ? manager->GetRememberedHue() : -1.0f;
  const float rememberedSaturation = manager ? manager->GetRememberedSaturation() : -1.0f;
  if (rememberedHue != -1.0f)
    m_hue = rememberedHue;
  else if (m_lightness > 0.0f && m_lightness < 1.0f && saturation > 0.0f)
    m_hue = hue;
  m_saturation = rememberedSaturation != -1.0f ? rememberedSaturation : saturation;
  if (m_mode != kTintToneMode) DrawRingImage(0);
  DrawInnerImage(0);
  float metallic = 0.0f;
  if (!QueryBackbone(kMessageMetallic, this, PayloadOf(&metallic))) OnMetallicMessage(&metallic);
  DrawMetallicDial(m_metallic, 0);
  PlaceMarkers(0);
  ShowColour(colour, 0);
  int32_t autoTrace = 0;
  QueryBackbone(kMessageAutoTrace, this, PayloadOf(&autoTrace));
  UpdateAutoTraceLabel(autoTrace, 0);
  return 0;
}

// The counterpart of Refresh, which reads these two back. Lightness need not be stored, since
// Refresh takes it from the current colour.
int CTN3PodColourPicker::OnClosing(int, int, int64_t, int64_t) {
  if (CTN3UIManager* manager = GetUIManager()) manager->RememberHueSaturation(m_hue, m_saturation);
  return 0;
}

// A change sent by the pod itself skips the conversion, because the pick has already set hue,
// lightness and saturation and a round trip through 8-bit channels would coarsen them. The diamond
// picker's values are read from it directly for the same reason.
int CTN3PodColourPicker::FollowColour(tCCmdTarget* sender, PixelARGB colour) {
  // Setting the alpha also keeps a black sent as 0 from being read by ShowColour as a request for
  // the current colour.
  colour |= 0xFF000000u;
  if (sender != this) {
    if (m_diamondPicker && sender == m_diamondPicker.get()) {
      m_hue = m_diamondPicker->GetHue();
      m_lightness = m_diamondPicker->GetLightness();
      m_saturation = m_diamondPicker->GetSaturation();
    } else {
      float hue = 0.0f;
      HlsFromColour(colour, &hue, &m_lightness, &m_saturation);
      // A grey keeps the hue it was reached from.
      if (m_lightness > 0.0f && m_lightness < 1.0f && m_saturation > 0.0f) m_hue = hue;
    }
  }
  // Redraws just the picture that depends on the colour. Modes 3 to 5 show plain channel ramps, so
  // there only the markers and the swatch move. The final ShowColour presents it all at once.
  if (m_customImageShown || m_mode == 0 || m_mode == 1)
    DrawRingImage(0);
  else if (m_mode == 2 || m_mode == kTintToneMode)
    DrawInnerImage(0);
  PlaceMarkers(0);
  return ShowColour(colour, 1);
}

// The set flag tells a change from a question: a paint colour or metallic value without it is
// ignored, and a picker mode request is answered through the payload pointer.
int CTN3PodColourPicker::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  switch (code) {
    case kMessagePaintColour:
      return set ? FollowColour(sender, static_cast<PixelARGB>(payload)) : 0;
    case kMessageTracingLoaded:
    case kMessageTracingReplaced: {
      int32_t autoTrace = 0;
      QueryBackbone(kMessageAutoTrace, this, PayloadOf(&autoTrace));
      return UpdateAutoTraceLabel(autoTrace, 1);
    }
    case kMessageAutoTrace:
      if (const int32_t* state = PointerOf<const int32_t>(payload); set && state)
        return UpdateAutoTraceLabel(*state, 1);
      return 0;
    case kMessageTracingRemoved:
      return UpdateAutoTraceLabel(0, 1);
    case CTN2Control::kMessageLeftPressed:
      return OnControlPress(sender);
    case CTN2Control::kMessageLeftClicked:
      return OnControlClick(sender);
    case CTN2Control::kMessageRightClicked:
      return OnControlRightClick(sender);
    case kMessagePointer:
      return PointerOf<const int32_t>(payload)
                 ? OnControlDrag(sender, PointerOf<const int32_t>(payload))
                 : 0;
    case kMessageMetallic:
      if (set) OnMetallicMessage(PointerOf<const float>(payload));
      return 0;
    case CTN3UIManager::kMessageInterfaceClosing:
      DestroyWidgets();
      return 0;
    case kMessageCustomStream:
      return LoadCustomImage(PointerOf<tCStream>(payload));
    case kMessageCustomImage:
      return SetCustomImage(PointerOf<CImage>(payload), 1);
    case kMessagePickerMode:
      if (int32_t* mode = PointerOf<int32_t>(payload)) {
        if (!set) {
          *mode = m_mode;
          return kResultHandled;
        }
        return SetMode(*mode, 1);
      }
      return 0;
    default:
      return 0;
  }
}

// The tracking calls return after the drag has ended, so a press on the ring, area or dial covers
// the whole gesture. A custom picture shares the inner widget and is told apart by
// m_customImageShown.
int CTN3PodColourPicker::OnControlPress(tCCmdTarget* sender) {
  switch (WidgetIdOf(sender)) {
    case kBodyId:
      if (!GetFloatingWindow() || !GetGrip()) return 0;
      {
        tCPoint point;
        CTN3Pane::TrackDrag(reinterpret_cast<intptr_t>(this), GetGrip(), nullptr, point);
      }
      return kResultHandled;
    case kDialId:
      return TrackMetallic();
    case kInnerId:
      return m_customImageShown ? TrackCustomImage() : TrackInner();
    case kRingId:
      return TrackRing();
    default:
      return 0;
  }
}

// The record holds x, y and the phase in that order; OnUIMessage has already ruled out null.
int CTN3PodColourPicker::OnControlDrag(tCCmdTarget* sender, const int32_t* record) {
  const tCPoint point(record[0], record[1]);
  switch (WidgetIdOf(sender)) {
    case kBodyId:
      if (!GetFloatingWindow() || !GetGrip()) return 0;
      CTN3Pane::OnDragEvent(reinterpret_cast<intptr_t>(this), GetGrip(), nullptr, point, record[2]);
      return kResultHandled;
    case kDialId:
      return PickMetallic(record[2]);
    case kInnerId:
      return m_customImageShown ? PickCustomImage(point, record[2]) : PickInner(point, record[2]);
    case kRingId:
      return PickRing(point, record[2]);
    default:
      return 0;
  }
}

int CTN3PodColourPicker::OnControlClick(tCCmdTarget* sender) {
  switch (WidgetIdOf(sender)) {
    case kBodyId:
      // A body in a floating window is dragged instead, see OnControlPress; otherwise a click on
      // it closes the pod.
      if (!GetFloatingWindow()) Close(0, 1, 0, 0);
      return 0;
    case kSwatchId: {
      CTN3UIManager* manager = GetUIManager();
      CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
      if (!menus) return 0;
      CTN3MenuInfo request;
      request.descriptionId = kSwatchMenu;
      menus->ShowPopupMenu(&request, this);
      return 0;
    }
    case kAutoTraceLabelId: {
      CTN3UIManager* manager = GetUIManager();
      if (!manager) return 0;
      // A click on the label switches auto trace off; the ring and area return when that change is
      // announced and UpdateAutoTraceLabel runs.
      int32_t off = 0;
      manager->ExecuteCommand(kSetAutoTraceCommand, CommandParameter::Record(&off), nullptr);
      return 0;
    }
    default:
      return 0;
  }
}

int CTN3PodColourPicker::OnControlRightClick(tCCmdTarget* sender) {
  return WidgetIdOf(sender) == kBodyId ? ShowCornerFrameMenu() : 0;
}

// Each class is registered under its own kPaneId, so the ids must stay distinct.
void RegisterPickerPanes() {
  RegisterPaneClass(CTN3PodColourPicker::kPaneId, ConstructPane<CTN3PodColourPicker>);
  RegisterPaneClass(CTN3PreciseColourPane::kPaneId, ConstructPane<CTN3PreciseColourPane>);
  RegisterPaneClass(CTN3FloatingPreciseColourPane::kPaneId,
                    ConstructPane<CTN3FloatingPreciseColourPane>);
  RegisterPaneClass(CTN3FloatingColourPicker::kPaneId, ConstructPane<CTN3FloatingColourPicker>);
  RegisterPaneClass(CTN2CustomColour::kPaneId, ConstructPane<CTN2CustomColour>);
}
