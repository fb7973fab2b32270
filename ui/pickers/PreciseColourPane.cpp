/*
 * Runs a pane for choosing an exact colour, held both as an opaque pixel and as hue, lightness and
 * saturation in fractions. Refresh loads the starting colour and mode into the controls that
 * BuildControls has bound. Sliders, field, strip, original swatch and tint and tone picker all
 * lead to SetColour, which brings the two forms into line, then repaints, moves the markers and
 * updates the sliders. The fractions are kept apart from the pixel because its bytes cannot hold a
 * hue for grey or black. When the pane is closed with OK, OnClosing sends the pixel to the
 * requester or the backbone.
 */
#include "ui/pickers/PreciseColourPane.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/UIManager.h"
#include "ui/pickers/PickerColour.h"

namespace {

// The order matters: UpdateSliders lists its values in it, and BindSliders counts the label
// strings up from kFirstLabelString by it.
constexpr int kSliderIds[] = {
    CTN3PreciseColourPane::kHueSliderId,        CTN3PreciseColourPane::kLightnessSliderId,
    CTN3PreciseColourPane::kSaturationSliderId, CTN3PreciseColourPane::kRedSliderId,
    CTN3PreciseColourPane::kGreenSliderId,      CTN3PreciseColourPane::kBlueSliderId};

// Relies on the red slider having the lowest id of the three colour sliders and on the ids of hue,
// lightness and saturation lying below it.
bool IsRgbSlider(int id) { return id >= CTN3PreciseColourPane::kRedSliderId; }

// Meant for the three colour sliders; an id other than red or green gives the shift of blue.
int ShiftOfRgbSlider(int id) {
  return id == CTN3PreciseColourPane::kRedSliderId     ? 16
         : id == CTN3PreciseColourPane::kGreenSliderId ? 8
                                                       : 0;
}

PixelARGB Opaque(PixelARGB colour) { return colour | 0xFF000000u; }

}  // namespace

CTN3PreciseColourPane::CTN3PreciseColourPane() {
  m_layoutId = kPaneId;
  m_modal = 1;
  m_releaseAfterClose = 1;
  m_colour = PaintColour();
  HlsFromColour(m_colour, &m_hue, &m_lightness, &m_saturation);
}

// The colour starts at 0, so a query that fills nothing in yields opaque black.
PixelARGB CTN3PreciseColourPane::PaintColour() {
  uint32_t colour = 0;
  QueryBackbone(kMessageCurrentColour, this, PayloadOf(&colour));
  return Opaque(colour);
}

// Looks the pane's widgets up by id and binds controls to those it finds. A missing widget is
// skipped, so the other methods test the field, the strip and the controls before use.
int CTN3PreciseColourPane::BuildControls(int64_t, int64_t) {
  if (!m_body) return 0;
  m_currentSwatch = m_body->FindChildById(kCurrentSwatchId);
  m_controls.Bind<CTN2Button>(m_body->FindChildById(kOriginalSwatchId), this, 0,
                              kOriginalSwatchId);
  m_field = dynamic_cast<CImWidget*>(m_body->FindChildById(kFieldId));
  if (m_field) m_controls.Bind<CTN2Button>(m_field, this, 0, kFieldId);
  if (CWidget* autoTrace = m_body->FindChildById(kAutoTraceButtonId)) {
    if (m_field) autoTrace->SetHeight(m_field->GetHeight(), 0);
    m_controls.Bind<CTN2Button>(autoTrace, this, 0, kAutoTraceButtonId);
  }
  m_strip = dynamic_cast<CImWidget*>(m_body->FindChildById(kStripId));
  if (m_strip) m_controls.Bind<CTN2Button>(m_strip, this, 0, kStripId);
  if (CWidget* modeButton = m_body->FindChildById(kModeButtonId)) {
    auto button = std::unique_ptr<CTN3PushButton>(new (std::nothrow) CTN3PushButton());
    if (!button) return kResultCreateFailed;
    // The move below empties the unique_ptr, so a plain pointer is kept for setting the label
    // afterwards.
    CTN3PushButton* made = button.get();
    // Add is reached only when Create has returned 0, and the label is set only when the list has
    // taken the button.
    if (!button->Create(modeButton, this, kModeButtonPicture, kModeButtonId) &&
        !m_controls.Add(std::move(button))) {
      CTN3ControlList::LetEventsThrough(modeButton);
      if (CTN3UIManager* manager = GetUIManager())
        made->SetLabelTextAndFit(manager->GetUIString(kModeButtonString), 0);
    }
  }
  // The tint and tone picker covers the field a little beyond its edges.
  if (m_field && m_field->GetParent()) {
    const tCRect frame = m_field->GetFrame();
    // Six pixels on each side: a frame from 10 to 110 becomes 4 to 116.
    const tCRect around(frame.left - 6, frame.top - 6, frame.right + 6, frame.bottom + 6);
    // Starts hidden; SetMode shows it when its mode is chosen.
    if (m_tintTone.Build(m_field->GetParent(), around, this) == 0) m_tintTone.SetVisible(0, 0);
  }
  BindSliders();
  // The first values go out after BindSliders, because UpdateSliders finds the sliders by their
  // ids.
  UpdateSliders(0);
  PaintField(0);
  PaintStrip(0);
  PlaceMarkers(0);
  return 0;
}

void CTN3PreciseColourPane::BindSliders() {
  CTN3BlockSlider* made[std::size(kSliderIds)] = {};
  for (size_t i = 0; i < std::size(kSliderIds); ++i) {
    const int id = kSliderIds[i];
    CTN3BlockSliderCreator creator;
    if (CTN3UIManager* manager = GetUIManager())
      creator.labelText = manager->GetUIString(kFirstLabelString + static_cast<int>(i));
    creator.minValue = 0.0f;
    // The maximum is the number shown, 255 or 100. The values exchanged with the sliders are
    // fractions from 0 to 1, as UpdateSliders and OnSliderChanged use them.
    if (IsRgbSlider(id)) {
      creator.maxValue = 255.0f;
      creator.percentMode = 0;
      creator.suffixId = 0;
    } else {
      creator.maxValue = 100.0f;
    }
    made[i] = m_controls.Bind<CTN3BlockSlider>(m_body->FindChildById(id), this,
                                               PayloadOf(&creator), id);
  }
  // Tab and Shift+Tab go round the six sliders.
  const size_t count = std::size(made);
  // A second pass, because a slider's neighbour must exist before it can be linked. After index 5
  // comes (5 + 1) % 6 = 0, and before index 0 comes (0 + 6 - 1) % 6 = 5; adding the count first
  // keeps the unsigned index from wrapping below 0.
  for (size_t i = 0; i < count; ++i) {
    if (!made[i]) continue;
    made[i]->SetNextSlider(made[(i + 1) % count]);
    made[i]->SetPreviousSlider(made[(i + count - 1) % count]);
  }
}

// The common way to change the colour. A non-zero convert derives hue, lightness and saturation
// from the pixel; with 0 the caller has already set them and they stay untouched.
int CTN3PreciseColourPane::SetColour(PixelARGB colour, int present, tCCmdTarget* source,
                                     int convert) {
  // Made opaque first, so that the comparison below does not see a difference in alpha alone.
  colour = Opaque(colour);
  // The tint and tone picker's own values, exactly as it holds them.
  if (m_mode == kTintToneMode && source == &m_tintTone) {
    m_colour = colour;
    m_hue = m_tintTone.GetHue();
    m_lightness = m_tintTone.GetLightness();
    m_saturation = m_tintTone.GetSaturation();
  } else if (colour != m_colour) {
    m_colour = colour;
    if (convert) {
      float hue = 0.0f, lightness = 0.0f, saturation = 0.0f;
      HlsFromColour(colour, &hue, &lightness, &saturation);
      m_lightness = lightness;
      // Black and white have neither saturation nor hue, and a grey has no hue, so the former
      // values stay. Dragging a red down to black and up again with the lightness slider thus
      // finds the same red.
      if (lightness > 0.0f && lightness < 1.0f) {
        m_saturation = saturation;
        if (saturation != 0.0f) m_hue = hue;
      }
    }
  }
  // Repaints just the pictures that depend on the current colour: the strip in modes 0 and 1, the
  // field in mode 2 and in the tint and tone mode.
  if (m_mode == 0 || m_mode == 1) PaintStrip(0);
  if (m_mode == 2 || m_mode == kTintToneMode) PaintField(0);
  // Done even when the pixel is unchanged, because the hue of a grey can move without changing a
  // byte.
  PlaceMarkers(0);
  return UpdateSliders(present);
}

int CTN3PreciseColourPane::UpdateSliders(int present) {
  if (auto* swatch = dynamic_cast<CCoWidget*>(m_currentSwatch)) swatch->SetColour(m_colour, 0);
  // Fractions from 0 to 1, in the order of kSliderIds.
  const float values[] = {m_hue,
                          m_lightness,
                          m_saturation,
                          static_cast<float>((m_colour >> 16) & 0xFF) / 255.0f,
                          static_cast<float>((m_colour >> 8) & 0xFF) / 255.0f,
                          static_cast<float>(m_colour & 0xFF) / 255.0f};
  for (size_t i = 0; i < std::size(kSliderIds); ++i) {
    float value = values[i];
    if (CTN2Control* slider = FindControl(kSliderIds[i]))
      slider->OnMessage(CTN3BlockSlider::kMessageValue, this, PayloadOf(&value), 1);
  }
  if (present && IsShown())
    if (CWidget* main = GetMainWidget()) main->Present();
  return 0;
}

PixelARGB CTN3PreciseColourPane::ColourFromChannels() const {
  return ColourFromHls(m_hue, m_lightness, m_saturation);
}

// Takes a slider's fraction into one channel and passes the result on through SetColour.
int CTN3PreciseColourPane::OnSliderChanged(int sliderId, float value, int present) {
  // Refused here because std::clamp would let a NaN through.
  if (!std::isfinite(value)) return 0;
  value = std::clamp(value, 0.0f, 1.0f);
  PixelARGB colour = m_colour;
  switch (sliderId) {
    case kHueSliderId: m_hue = value; break;
    case kLightnessSliderId: m_lightness = value; break;
    case kSaturationSliderId: m_saturation = value; break;
    case kRedSliderId:
    case kGreenSliderId:
    case kBlueSliderId: {
      const int shift = ShiftOfRgbSlider(sliderId);
      // Clears the slider's byte and puts the new one in, leaving the other two colours and the
      // alpha.
      colour = (colour & ~(0xFFu << shift)) | static_cast<uint32_t>(ChannelByte(value)) << shift;
      break;
    }
    default:
      return 0;
  }
  const bool rgb = IsRgbSlider(sliderId);
  if (!rgb) colour = ColourFromChannels();
  // Red, green and blue changed the pixel, so the other three channels must be derived from it.
  // Hue, lightness and saturation were set exactly above and must not be replaced by values from
  // rounded bytes.
  SetColour(colour, present, this, rgb ? 1 : 0);
  OnColourChanged(m_colour);
  return 0;
}

// Takes the messages of sliders, tint and tone picker and mode menu. A message from another
// sender, or without a value, returns 0 and changes nothing.
int CTN3PreciseColourPane::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                          int) {
  switch (code) {
    case CTN3BlockSlider::kMessageValueChosen: {
      auto* slider = dynamic_cast<CTN2Control*>(sender);
      const float* value = PointerOf<const float>(payload);
      if (!slider || !value) return 0;
      OnSliderChanged(slider->GetControlId(), *value, 1);
      return 2;
    }
    case CDiamondPicker::kMessagePicked:
      if (sender != &m_tintTone) return 0;
      // Passing the picker as the source lets SetColour copy its exact channels while its mode is
      // on; otherwise they are derived from the pixel.
      SetColour(static_cast<PixelARGB>(payload), 1, &m_tintTone, 1);
      OnColourChanged(m_colour);
      return 2;
    case kMessageMenuChoice:
      // The sender stands for the menu's id: it is no object.
      if (CTN3MenuManager::MenuIdOfSender(sender) != kModeMenu) return 0;
      SetMode(CTN3UIManager::PickerModeFromCommand(static_cast<int32_t>(payload)));
      return 3;
    default:
      return 0;
  }
}

// The field and the strip act on the press, not the click, because TrackPress follows the pointer
// from there.
int CTN3PreciseColourPane::OnControlPressed(CTN2Control* control, int64_t) {
  if (!control) return 0;
  switch (control->GetControlId()) {
    case kFieldId:
      return TrackPress(m_field);
    case kStripId:
      return TrackPress(m_strip);
    case kOriginalSwatchId:
      // The click handler sets the same colour again, which leaves the pixel as it is.
      SetColour(m_originalColour, 1, nullptr, 1);
      return 0;
    default:
      return 0;
  }
}

int CTN3PreciseColourPane::OnControlClicked(CTN2Control* control, int64_t) {
  if (!control) return 0;
  switch (control->GetControlId()) {
    case kModeButtonId:
      ShowModeMenu();
      return 0;
    case kAutoTraceButtonId:
      if (CTN3UIManager* manager = GetUIManager()) {
        int32_t off = 0;
        manager->ExecuteCommand(kSetAutoTraceCommand, CommandParameter::Record(&off), this);
      }
      return 0;
    case kOriginalSwatchId:
      SetColour(m_originalColour, 1, nullptr, 1);
      return 0;
    default:
      return 0;
  }
}

int CTN3PreciseColourPane::ShowModeMenu() {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  if (!menus) return kResultCreateFailed;
  // The request holds just a pointer to this array, so the array must outlive the ShowPopupMenu
  // call.
  tCArray<int> checked;
  checked.Add(CTN3UIManager::CommandFromPickerMode(m_mode));
  CTN3MenuInfo request;
  request.descriptionId = kModeMenu;
  request.checkedIds = &checked;
  request.keepCheckedIds = 1;
  if (CTN2Control* button = FindControl(kModeButtonId)) {
    request.anchorWidget = button->GetWidget();
    request.anchorPlacement = CTN3MenuInfo::kBottomLeft;
  }
  // The choice comes back to OnControlEvent as kMessageMenuChoice with the id kModeMenu.
  menus->ShowPopupMenu(&request, this);
  return 0;
}

// Prepares the pane for a new choice. The first value may point to the starting colour; when it is
// null, the current paint colour is taken.
int CTN3PreciseColourPane::Refresh(int, int, int64_t first, int64_t) {
  const auto* given = PointerOf<const uint32_t>(first);
  m_originalColour = given ? Opaque(*given) : PaintColour();
  if (CTN2Control* original = FindControl(kOriginalSwatchId))
    if (auto* swatch = dynamic_cast<CCoWidget*>(original->GetWidget()))
      swatch->SetColour(m_originalColour, 0);
  CTN3UIManager* manager = GetUIManager();
  // A missing manager or a mode that SetMode reports as failed leads to the default mode. The mode
  // is set before the colour, so that SetColour repaints the pictures of the right mode.
  if (!manager || SetMode(manager->GetPickerMode())) SetMode(kDefaultMode);
  SetColour(m_originalColour, 0, nullptr, 1);
  if (CAppBase* app = GetApp(); app && m_frame) {
    tCPoint pointer;
    app->GetCursorPos(pointer);
    PanePlacement placement;
    placement.x = static_cast<float>(pointer.x);
    placement.y = static_cast<float>(pointer.y);
    m_frame->PlaceOnScreen(placement, kPlacementMonitorAtPoint, 0);
  }
  SendToBackdrop(kMessageBackdropOpened, this, 2);
  return 0;
}

int CTN3PreciseColourPane::Accept(int buttonId) { return Close(0, 1, buttonId, 0); }

// Sends the colour only when the pane closes with OK. It goes to the requester if there is one
// besides the manager, and otherwise to the backbone as the paint colour.
int CTN3PreciseColourPane::OnClosing(int, int, int64_t first, int64_t) {
  if (first != kOkId) return 0;
  CTN3UIManager* manager = GetUIManager();
  tCCmdTarget* requester = GetRequester();
  // A requester released while the pane was open is no longer among the
  // manager's receivers and gets nothing.
  if (requester && requester != manager) {
    if (manager && manager->IsLiveTarget(requester))
      requester->OnMessage(kMessageColourForRequester, this, m_colour, 1);
    // Even when the requester is gone, the colour meant for it does not become the paint colour.
    return 0;
  }
  SendToBackbone(kMessagePaintColour, this, m_colour);
  return 0;
}
