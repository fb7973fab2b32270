// The precise colour pane's field and strip: their pictures for the mode,
// the markers for the colour, and a press dragged over them.
#include <algorithm>
#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/pickers/PickerColour.h"
#include "ui/manager/UIManager.h"
#include "ui/pickers/PreciseColourPane.h"

namespace {

// Packs an opaque pixel, with red in bits 16 to 23 and blue lowest: (255, 128, 0) becomes
// 0xFFFF8000.
PixelARGB Rgb(uint8_t red, uint8_t green, uint8_t blue) {
  return 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

PixelARGB Grey(float level) {
  const uint8_t grey = ChannelByte(level);
  return Rgb(grey, grey, grey);
}

float ByteFraction(PixelARGB colour, int shift) {
  return static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
}

// A fraction of a side of n pixels; a side of one pixel is all at 0.
float Fraction(int index, int count) {
  // Dividing by count - 1 makes the last pixel exactly 1: of 256 pixels, index 255 gives 1.0 and
  // index 0 gives 0.
  return count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
}

// Writes the function's colour of (x, y) into every pixel's red, green and
// blue, x rising to the right and y to the top; the alpha (the shape)
// stays. 5 when the image cannot be locked; an empty one paints nothing.
template <class Colour>
int PaintImage(CImWidget* widget, Colour colour) {
  if (!widget) return kResultBadParameter;
  CImage* image = widget->GetImage();
  if (!image) return kResultOutOfMemory;
  if (image->GetWidth() <= 0 || image->GetHeight() <= 0) return 0;
  // The rows are written directly below, so a compressed image is unpacked first.
  if (image->IsCompressed()) image->Decompress();
  CImNav nav(image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const int width = nav.GetWidth();
  const int height = nav.GetHeight();
  for (int row = 0; row < height; ++row) {
    PixelARGB* pixels = nav.GetRow(row);
    // Rows count downwards while y counts upwards, so row 0 is y = 1.
    const float y = 1.0f - Fraction(row, height);
    for (int column = 0; column < width; ++column)
      pixels[column] = (pixels[column] & 0xFF000000u) |
                       (colour(Fraction(column, width), y) & 0x00FFFFFFu);
  }
  return 0;
}

}  // namespace

// Paints the two channels that the strip does not show. Of modes 0 to 5, only mode 2 depends on
// the current colour, through its hue; that is why SetColour repaints the field just for mode 2
// and for the tint and tone picker.
int CTN3PreciseColourPane::PaintField(int repaint) {
  if (m_mode == kTintToneMode) return m_tintTone.PaintDiamond(m_hue, repaint);
  if (!m_field) return kResultBadParameter;
  // A local copy, because a lambda cannot capture a member by value under its own name.
  const float hue = m_hue;
  int result = 0;
  switch (m_mode) {
    case 0:
      result = PaintImage(m_field, [](float x, float y) { return ColourFromHls(x, y, 1.0f); });
      break;
    case 1:
      result = PaintImage(m_field, [](float x, float y) { return ColourFromHls(x, 0.5f, y); });
      break;
    case 2:
      result = PaintImage(m_field, [hue](float x, float y) { return ColourFromHls(hue, x, y); });
      break;
    // Modes 3 to 5 hold the strip's channel at 0, so the picture stays the same while that channel
    // changes.
    case 3:
      result = PaintImage(m_field,
                          [](float x, float y) { return Rgb(ChannelByte(x), ChannelByte(y), 0); });
      break;
    case 4:
      result = PaintImage(m_field,
                          [](float x, float y) { return Rgb(ChannelByte(x), 0, ChannelByte(y)); });
      break;
    case 5:
      result = PaintImage(m_field,
                          [](float x, float y) { return Rgb(0, ChannelByte(y), ChannelByte(x)); });
      break;
    default:
      return kResultBadParameter;
  }
  if (result) return result;
  m_field->Invalidate(repaint);
  return 0;
}

// Paints the mode's third channel, rising from the bottom to the top. Modes 0 and 1 mix in the
// current channels and need a new picture when the colour changes; modes 2 to 5 do not.
int CTN3PreciseColourPane::PaintStrip(int repaint) {
  // Hidden behind the tint and tone picker.
  if (m_mode == kTintToneMode) return 0;
  if (!m_strip) return kResultBadParameter;
  const float hue = m_hue, lightness = m_lightness, saturation = m_saturation;
  int result = 0;
  switch (m_mode) {
    case 0:
      // The bottom row has no saturation and is painted straight as a grey of the current
      // lightness, without using the hue.
      result = PaintImage(m_strip, [=](float, float v) {
        return v == 0.0f ? Grey(lightness) : ColourFromHls(hue, lightness, v);
      });
      break;
    case 1:
      result = PaintImage(m_strip, [=](float, float v) {
        // With no saturation the whole strip is a plain ramp from black to white.
        return saturation == 0.0f ? Grey(v) : ColourFromHls(hue, v, saturation);
      });
      break;
    case 2:
      result = PaintImage(m_strip, [](float, float v) { return ColourFromHls(v, 0.5f, 1.0f); });
      break;
    case 3:
      result = PaintImage(m_strip, [](float, float v) { return Rgb(0, 0, ChannelByte(v)); });
      break;
    case 4:
      result = PaintImage(m_strip, [](float, float v) { return Rgb(0, ChannelByte(v), 0); });
      break;
    case 5:
      result = PaintImage(m_strip, [](float, float v) { return Rgb(ChannelByte(v), 0, 0); });
      break;
    default:
      return kResultBadParameter;
  }
  if (result) return result;
  m_strip->Invalidate(repaint);
  return 0;
}

// Puts the crosshair and the strip's marker, each the first child of its widget, where the current
// channels lie. This is the reverse of what PressStep computes from a pointer position.
int CTN3PreciseColourPane::PlaceMarkers(int present) {
  if (m_mode == kTintToneMode) return m_tintTone.SetColour(m_hue, m_lightness, m_saturation, present);
  CWidget* crosshair = m_field ? m_field->GetChildAt(0) : nullptr;
  CWidget* stripMarker = m_strip ? m_strip->GetChildAt(0) : nullptr;
  if (!crosshair || !stripMarker) return kResultBadParameter;
  const float red = ByteFraction(m_colour, 16);
  const float green = ByteFraction(m_colour, 8);
  const float blue = ByteFraction(m_colour, 0);
  // The horizontal, vertical and strip channel of each mode.
  const float axes[6][3] = {{m_hue, m_lightness, m_saturation}, {m_hue, m_saturation, m_lightness},
                            {m_lightness, m_saturation, m_hue}, {red, green, blue},
                            {red, blue, green},                 {blue, green, red}};
  // The table has six rows, so the mode is checked before it is used as an index.
  if (m_mode < 0 || m_mode >= 6) return kResultBadParameter;
  const float* axis = axes[m_mode];
  // The marker's middle goes on the channel's pixel. In a field 256 wide, channel 1 with a marker
  // 11 wide gives 255 - 5.5 = 249.5, which rounds to the even 250. The vertical axis is turned
  // over, as 1 lies at the top.
  const float x = static_cast<float>(m_field->GetWidth() - 1) * axis[0] -
                  static_cast<float>(crosshair->GetWidth()) * 0.5f;
  const float y = static_cast<float>(m_field->GetHeight() - 1) * (1.0f - axis[1]) -
                  static_cast<float>(crosshair->GetHeight()) * 0.5f;
  if (const int result = crosshair->SetPosition(static_cast<float>(RoundHalfEvenToInt(x)),
                                                static_cast<float>(RoundHalfEvenToInt(y)), 0))
    return result;
  // Unlike the field, the strip uses its full height, so a channel at 0 puts the marker's middle
  // on the bottom edge.
  const float markerY = static_cast<float>(m_strip->GetHeight()) * (1.0f - axis[2]) -
                        static_cast<float>(stripMarker->GetHeight()) * 0.5f;
  if (const int result = stripMarker->SetY(static_cast<float>(RoundHalfEvenToInt(markerY)), 0))
    return result;
  if (present) m_field->Present();
  return 0;
}

// Switches between the field with its strip and the tint and tone picker, then repaints. A mode
// out of range is refused before anything changes.
int CTN3PreciseColourPane::SetMode(int mode) {
  if (mode < 0 || mode >= kModeCount) return kResultNotImplemented;
  // Set first, because the painting and the markers below read it.
  m_mode = mode;
  const bool tintTone = mode == kTintToneMode;
  m_tintTone.SetVisible(tintTone, 0);
  if (m_field) m_field->SetVisible(!tintTone, 0);
  if (m_strip) m_strip->SetVisible(!tintTone, 0);
  if (CWidget* crosshair = m_field ? m_field->GetChildAt(0) : nullptr)
    crosshair->SetVisible(!tintTone, 0);
  if (const int result = PaintField(0)) return result;
  if (const int result = PaintStrip(0)) return result;
  // The manager hears of the mode once both pictures are painted; Refresh asks it for this mode
  // later on.
  if (CTN3UIManager* manager = GetUIManager()) manager->SetPickerMode(mode);
  PlaceMarkers(1);
  return 0;
}

// Stores a point of the field in the two channels of the mode. The assignments must match the
// first two columns of the axes in PlaceMarkers, or the crosshair would jump away from the
// pointer.
void CTN3PreciseColourPane::TakeFieldPoint(float fx, float fy) {
  PixelARGB colour = m_colour;
  switch (m_mode) {
    case 0: m_hue = fx; m_lightness = fy; break;
    case 1: m_hue = fx; m_saturation = fy; break;
    case 2: m_lightness = fx; m_saturation = fy; break;
    case 3: colour = Rgb(ChannelByte(fx), ChannelByte(fy), colour & 0xFF); break;
    case 4: colour = Rgb(ChannelByte(fx), (colour >> 8) & 0xFF, ChannelByte(fy)); break;
    case 5: colour = Rgb((colour >> 16) & 0xFF, ChannelByte(fy), ChannelByte(fx)); break;
    default: return;
  }
  // In modes 0 to 2 the channels have just been set exactly, so SetColour is told not to derive
  // them again from the rounded bytes. Modes 3 to 5 changed the bytes, so the channels must
  // follow.
  if (m_mode <= 2)
    SetColour(ColourFromChannels(), 1, nullptr, 0);
  else
    SetColour(colour, 1, nullptr, 1);
  OnColourChanged(m_colour);
}

// The counterpart of TakeFieldPoint for the third column of the axes, with the same rule on
// converting.
void CTN3PreciseColourPane::TakeStripPoint(float fy) {
  PixelARGB colour = m_colour;
  const uint32_t byte = ChannelByte(fy);
  switch (m_mode) {
    case 0: m_saturation = fy; break;
    case 1: m_lightness = fy; break;
    case 2: m_hue = fy; break;
    case 3: colour = (colour & 0xFFFFFF00u) | byte; break;
    // The mask clears one byte and keeps the others: 0xFF102030 with a green of 255 becomes
    // 0xFF10FF30.
    case 4: colour = (colour & 0xFFFF00FFu) | byte << 8; break;
    case 5: colour = (colour & 0xFF00FFFFu) | byte << 16; break;
    default: return;
  }
  if (m_mode <= 2)
    SetColour(ColourFromChannels(), 1, nullptr, 0);
  else
    SetColour(colour, 1, nullptr, 1);
  OnColourChanged(m_colour);
}

// State of one press, kept on the stack of TrackPress and passed to PressStep as an integer, so
// its address must not be kept after TrackPress returns.
struct CTN3PreciseColourPane::SPress {
  CTN3PreciseColourPane* pane;
  CImWidget* widget;
  // The press position itself always counts.
  tCPoint last{-10000, -10000};
};

int CTN3PreciseColourPane::PressStep(intptr_t data, CWidget*) {
  auto* press = reinterpret_cast<SPress*>(data);
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  press->widget->RootToLocalPoint(point);
  // A step with the pointer at rest would repeat the whole repaint for the same colour.
  if (point == press->last) return 0;
  press->last = point;
  // A pointer dragged outside the widget holds the nearest edge. With a height of 101, y = 25
  // gives 0.75 and y = -10 gives 1.1, clamped to 1.
  const float fx = std::clamp(Fraction(point.x, press->widget->GetWidth()), 0.0f, 1.0f);
  const float fy = std::clamp(1.0f - Fraction(point.y, press->widget->GetHeight()), 0.0f, 1.0f);
  // OnControlPressed tracks just the field and the strip, so a widget that is not the field is the
  // strip.
  if (press->widget == press->pane->m_field)
    press->pane->TakeFieldPoint(fx, fy);
  else
    press->pane->TakeStripPoint(fy);
  return 0;
}

int CTN3PreciseColourPane::TrackPress(CImWidget* widget) {
  if (!widget) return 0;
  SPress press{this, widget};
  // One step before the loop, so that a press without a movement already picks the colour.
  PressStep(reinterpret_cast<intptr_t>(&press), widget);
  CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton, PressStep,
                         reinterpret_cast<intptr_t>(&press));
  return 2;
}
