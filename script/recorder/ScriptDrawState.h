#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

// The transform and colour of a running script. The colour is kept as red,
// green, blue and as hue, lightness, saturation at once, all 0 to 1 (the hue
// a fraction of the colour circle); setting either form derives the other.
struct ScriptDrawState {
  float centreX = 0.0f;
  float centreY = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float rotation = 0.0f;
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  float hue = 0.0f;
  float lightness = 0.0f;
  float saturation = 0.0f;
  float metal = 0.0f;

  // The channels are clamped to 0..1. A grey keeps the hue, and the
  // saturation too when it is black or white, so a colour that passes
  // through grey shows its former hue when it is saturated again.
  void SetColourRGB(float r, float g, float b);
  // The hue wraps into [0, 1); lightness and saturation are clamped to 0..1.
  void SetColourHLS(float h, float l, float s);
  // An 0xAARRGGBB colour; the alpha is ignored.
  void SetColourPacked(uint32_t colour);
  // The channels as the opaque 0xAARRGGBB colour, each rounded to the
  // nearest byte (ties to even).
  uint32_t GetColourPacked() const;

  // A position read from a script onto the current painting: scaled about
  // the centre (each scale kept to 0.01..100), turned by the rotation, moved
  // by the offset, then scaled by the playback scale (kept the same way).
  // Changed in place and returned.
  tCPointF& MapPoint(tCPointF& point, tCPointF playbackScale) const;
  // A recorded move across the painting: scaled and turned as MapPoint
  // turns the line between two points, so neither the centre nor the
  // offset, which place points, move it.
  tCPointF& MapDisplacement(tCPointF& displacement, tCPointF playbackScale) const;
  // The factor for recorded lengths: the mean scale times the mean playback
  // scale, kept to 0.001..1000; the scales enter unclamped.
  float PlaybackScale(tCPointF playbackScale) const;
};
