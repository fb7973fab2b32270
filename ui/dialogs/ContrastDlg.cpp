/*
 * Turns slider and toggle positions into a colour adjustment, previews it and commits it to one
 * layer. The members hold the current state, and GetAdjustment packs them into the record that the
 * preview, the undo step, the apply message and the logged text all use. A control change goes
 * through SetControlValue to a new preview; Commit sends the result out. An incoming apply message
 * overwrites the members and goes straight to ApplyToLayer, while a replayed script event is
 * parsed into the members and ends in Commit like a user's own edit.
 */
#include "ui/dialogs/ContrastDlg.h"

#include <utility>

#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/widgets/Widget.h"
#include "ui/dialogs/ReplayText.h"
#include "ui/kit/BlockSlider.h"
#include "ui/manager/UIManager.h"

namespace {

// Stored in each record built here and logged with it; Replay ignores events of another kind.
constexpr int32_t kColourKind = 0;
// The dialog is titled as the command that shows it.
constexpr int kTitleString = static_cast<int>(0xB2DFA0A2u);

// Maps a member in -1..1 to a control position in 0..1, so the neutral 0 sits at 0.5.
// SetControlValue holds the inverse, 2 * value - 1; change both together.
float SliderValue(float member) { return (member + 1.0f) / 2.0f; }

// Alpha is ignored and each channel is scaled to 0..1 first: 0xFFFF0000 goes in as 1, 0, 0.
// Lightness and saturation are computed only because the conversion returns all three.
float HueOfColour(uint32_t colour) {
  float hue = 0, lightness = 0, saturation = 0;
  RgbToHsl(((colour >> 16) & 0xFFu) / 255.0f, ((colour >> 8) & 0xFFu) / 255.0f,
           (colour & 0xFFu) / 255.0f, &hue, &lightness, &saturation);
  return hue;
}

}  // namespace

CContrastDlg::CContrastDlg() : CAdjustmentDlgBase(kPaneId) { m_titleStringId = kTitleString; }

// The initialisers are positional and must follow the field order of SColourAdjustment, contrast
// before brightness. Two swapped floats would still compile. m_useSnapshot fills the flatten
// field.
SColourAdjustment CContrastDlg::GetAdjustment() const {
  return {m_layerIndex, kColourKind, m_contrast, m_brightness, m_saturation,
          m_hueShift,   m_useSnapshot, m_colourize};
}

// The leading :: selects the free function; without it the name would find this one-argument
// member and the call would not compile.
uint32_t CContrastDlg::TransformColour(uint32_t colour) const {
  return ::TransformColour(GetAdjustment(), m_colourizeHue, colour);
}

// A failed query leaves the previous hue in place instead of falling back to the hue of black.
void CContrastDlg::TakeCurrentHue() {
  uint32_t colour = 0;
  if (QueryBackbone(kMessageCurrentColour, this, PayloadOf(&colour)) == 0)
    m_colourizeHue = HueOfColour(colour);
}

// The members are reset before SyncControls, so the controls show neutral values. Without a canvas
// the opening succeeds with nothing prepared. On a layer that cannot be painted the user is asked
// to convert it, and the answer comes in through OnMessage.
int CContrastDlg::Refresh(int, int, int64_t first, int64_t) {
  m_layerIndex = static_cast<int32_t>(first);
  m_contrast = m_brightness = m_saturation = m_hueShift = 0.0f;
  m_useSnapshot = m_colourize = 0;
  TakeCurrentHue();
  if (!GetCanvas()) return kResultSuccess;
  if (!GetPaintLayer()) {
    AskConvertLayer();
    return kResultHandled;
  }
  if (const int result = PrepareWorkArea()) return result;
  return SyncControls();
}

int CContrastDlg::BuildControls() {
  const CTN3BlockSliderCreator creator(-1, 0, 1, -100.0f, 100.0f, 1);
  const struct {
    int id;
    float member;
  } sliders[] = {{kBrightnessSlider, m_brightness},
                 {kContrastSlider, m_contrast},
                 {kHueSlider, m_hueShift},
                 {kSaturationSlider, m_saturation}};
  // The first control that cannot be added ends the build, and its code is returned.
  for (const auto& slider : sliders) {
    if (const int result = AddSlider(slider.id, creator, SliderValue(slider.member)))
      return result;
  }
  if (const int result = AddToggle(kFlattenToggle, 0)) return result;
  return AddToggle(kColourizeToggle, 0);
}

// An unknown id returns 2 and leaves value as it was.
int CContrastDlg::GetControlValue(int id, float& value) {
  switch (id) {
    case kBrightnessSlider: value = SliderValue(m_brightness); return 0;
    case kContrastSlider: value = SliderValue(m_contrast); return 0;
    case kSaturationSlider: value = SliderValue(m_saturation); return 0;
    case kHueSlider: value = SliderValue(m_hueShift); return 0;
    case kFlattenToggle: value = m_useSnapshot ? 1.0f : 0.0f; return 0;
    case kColourizeToggle: value = m_colourize ? 1.0f : 0.0f; return 0;
    default: return 2;
  }
}

// Works on a copy of the record so that a single clamp covers every field before the members
// change. Position 0.75 gives 0.5; position 1.5 would give 2 and is clamped to 1. A toggle counts
// as on only at exactly 1. An unknown id changes no setting but still redraws the preview.
int CContrastDlg::SetControlValue(int id, float value) {
  SColourAdjustment adjustment = GetAdjustment();
  const float member = 2.0f * value - 1.0f;
  switch (id) {
    case kBrightnessSlider: adjustment.brightness = member; break;
    case kContrastSlider: adjustment.contrast = member; break;
    case kSaturationSlider: adjustment.saturation = member; break;
    case kHueSlider: adjustment.hueShift = member; break;
    case kFlattenToggle: adjustment.flatten = value == 1.0f ? 1 : 0; break;
    case kColourizeToggle: adjustment.colourize = value == 1.0f ? 1 : 0; break;
    default: break;
  }
  ClampColourAdjustment(adjustment);
  m_contrast = adjustment.contrast;
  m_brightness = adjustment.brightness;
  m_saturation = adjustment.saturation;
  m_hueShift = adjustment.hueShift;
  m_useSnapshot = adjustment.flatten;
  m_colourize = adjustment.colourize;
  return UpdatePreview();
}

// The undo step comes first: if it cannot be recorded, the apply message is not sent. The payload
// is the address of a local record, valid only until this method returns. The text is logged only
// once the send has succeeded.
int CContrastDlg::Commit() {
  const SColourAdjustment record = GetAdjustment();
  if (const int result = RecordUndo(record.layerIndex, kMessageApply, &record, sizeof record))
    return result;
  if (const int result = SendToBackbone(kMessageApply, this, PayloadOf(&record))) return result;
  // Replay looks these labels up again by name, so a label changed here must be changed there too.
  tCString values;
  for (const auto& [key, value] :
       {std::pair{u"\tContrast: ", record.contrast}, std::pair{u"\tBrightness: ", record.brightness},
        std::pair{u"\tSaturation: ", record.saturation}, std::pair{u"\tHue Shift: ", record.hueShift}}) {
    values += key;
    values = values.PlusReal(value);
  }
  values += record.flatten ? u"\tFlatten: YES" : u"\tFlatten: NO";
  values += record.colourize ? u"\tColourize: YES" : u"\tColourize: NO";
  RecordApplied(kColourKind, record.layerIndex, values);
  return kResultSuccess;
}

// The preview argument is ignored: preview and final apply use the same calculation.
int CContrastDlg::AdjustRegion(CLayer* destination, CLayer* source, const tCRect& rect, int) {
  return AdjustColourRegion(destination, source, rect, GetAdjustment(), m_colourizeHue,
                            GetSnapshot());
}

// Takes over every field but kind, then applies. ApplyToLayer gets no arguments, so the members
// must be set first. No undo step is recorded here.
int CContrastDlg::ApplyRecord(const SColourAdjustment& adjustment) {
  m_layerIndex = adjustment.layerIndex;
  m_contrast = adjustment.contrast;
  m_brightness = adjustment.brightness;
  m_saturation = adjustment.saturation;
  m_hueShift = adjustment.hueShift;
  m_useSnapshot = adjustment.flatten;
  m_colourize = adjustment.colourize;
  return ApplyToLayer();
}

// The script player's record is the sender, the event's text the payload.
int CContrastDlg::Replay(tCCmdTarget* sender, int64_t payload) {
  // A null or foreign sender makes the cast give null, and the event is then ignored with nothing
  // changed.
  const auto* replay = dynamic_cast<const CAdjustmentReplay*>(sender);
  const tCString* text = PointerOf<const tCString>(payload);
  if (!replay || !text || replay->kind != kColourKind) return 0;
  m_layerIndex = replay->layerIndex;
  if (const int result = PrepareWorkArea()) return result;
  // The fields not named here start at their neutral defaults. If a number fails to read below,
  // the settings keep their old values; only the layer index and the work area have changed by
  // then.
  SColourAdjustment adjustment{replay->layerIndex, kColourKind};
  const std::u16string_view fields = text->View();
  for (const auto& [key, value] : {std::pair{u"Contrast:", &adjustment.contrast},
                                   std::pair{u"Brightness:", &adjustment.brightness},
                                   std::pair{u"Saturation:", &adjustment.saturation},
                                   std::pair{u"Hue Shift:", &adjustment.hueShift}}) {
    if (const int result = ReadReplayReal(fields, key, *value)) return result;
  }
  ReadReplayFlag(fields, u"Flatten:", adjustment.flatten);
  ReadReplayFlag(fields, u"Colourize:", adjustment.colourize);
  // Must come before the members are set, because Commit builds its record from them: a scripted
  // 3.5 is committed as 1.
  ClampColourAdjustment(adjustment);
  m_contrast = adjustment.contrast;
  m_brightness = adjustment.brightness;
  m_saturation = adjustment.saturation;
  m_hueShift = adjustment.hueShift;
  m_useSnapshot = adjustment.flatten;
  m_colourize = adjustment.colourize;
  return Commit();
}

int CContrastDlg::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  // The base class sees each message first, and a nonzero result from it ends the handling.
  if (const int result = CAdjustmentDlgBase::OnMessage(code, sender, payload, set)) return result;
  if (!set || !payload) return 0;
  switch (code) {
    case kMessageApply: {
      SColourAdjustment adjustment;
      // The message carries an address but no size, so the sender must point it at a full 32-byte
      // record.
      if (ReadColourAdjustment(PointerOf<const void>(payload), sizeof adjustment, adjustment))
        return kResultBadParameter;
      return ApplyRecord(adjustment);
    }
    case kMessageReplay:
      return Replay(sender, payload);
    case kMessageCurrentColour:
      // A hidden dialog can skip colour changes, since Refresh asks for the current hue at the
      // next opening.
      if (!m_content || !m_content->IsVisible()) return 0;
      // The announcement's payload is the sender's: the backbone says the colour.
      TakeCurrentHue();
      return UpdatePreview();
    default:
      return OnConvertAnswer(code, payload, set, kShowCommand);
  }
}
