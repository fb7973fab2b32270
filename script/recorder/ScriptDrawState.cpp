/*
 * Keeps a script's colour in two forms at once: each setter clamps or wraps its input, stores it
 * and derives the other form, while packed colours are split into channels and pass through the
 * RGB setter.
 */
#include "script/recorder/ScriptDrawState.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/ColourSpace.h"

namespace {

float ClampUnit(float value) { return std::max(std::min(value, 1.0f), 0.0f); }

uint32_t ChannelByte(float channel) {
  // Half intensity gives 127.5, which goes to the even neighbour 128, or 0x80.
  return static_cast<uint32_t>(RoundHalfEvenToInt(channel * 255.0f)) & 0xFFu;
}

}  // namespace

void ScriptDrawState::SetColourRGB(float r, float g, float b) {
  red = ClampUnit(r);
  green = ClampUnit(g);
  blue = ClampUnit(b);
  // A grey has no hue of its own, so it skips the conversion, which would overwrite the hue kept
  // from before.
  if (red != green || green != blue) {
    RgbToHsl(red, green, blue, &hue, &lightness, &saturation);
    return;
  }
  lightness = red;
  if (red != 0.0f && red != 1.0f) saturation = 0.0f;
}

void ScriptDrawState::SetColourHLS(float h, float l, float s) {
  // fmod keeps the sign: 2.25 gives 0.25, but -0.25 stays negative and needs the added turn to
  // become 0.75.
  float wrapped = std::fmod(h, 1.0f);
  if (wrapped < 0.0f) wrapped += 1.0f;
  // A tiny negative hue rounds up to a whole turn.
  if (wrapped >= 1.0f) wrapped = 0.0f;
  hue = wrapped;
  lightness = ClampUnit(l);
  saturation = ClampUnit(s);
  HslToRgb(hue, lightness, saturation, &red, &green, &blue);
}

void ScriptDrawState::SetColourPacked(uint32_t colour) {
  SetColourRGB(static_cast<float>((colour >> 16) & 0xFFu) / 255.0f,
               static_cast<float>((colour >> 8) & 0xFFu) / 255.0f,
               static_cast<float>(colour & 0xFFu) / 255.0f);
}

uint32_t ScriptDrawState::GetColourPacked() const {
  return 0xFF000000u | ChannelByte(red) << 16 | ChannelByte(green) << 8 | ChannelByte(blue);
}
