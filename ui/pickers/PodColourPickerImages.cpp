// The ring and inner area of the colour picker pod: their pictures for the
// mode, the markers for the colour, and the pointer on them.
#include <algorithm>
#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/pickers/DiamondPicker.h"
#include "ui/pickers/PickerColour.h"
#include "ui/pickers/PodColourPicker.h"

namespace {

// Half of pi: turns a position along the arc, 0 to 1, into radians.
constexpr float kQuarterTurn = 1.5707964f;

PixelARGB Rgb(uint8_t red, uint8_t green, uint8_t blue) {
  return 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

// Writes the colour the function gives for each pixel of the band
// inner <= d <= the image's width into the red, green and blue bytes; the
// alpha (the picture's shape) stays. False when it cannot be locked.
template <class Colour>
bool PaintBand(CImage* image, int innerRadius, Colour colour) {
  // The pixels are written in place, so a compressed picture has to be unpacked first; the callers
  // compress it again where it will not change soon.
  if (image->IsCompressed()) image->Decompress();
  CImNav nav(image);
  if (!nav.IsValid()) return false;
  const int width = nav.GetWidth();
  const int height = nav.GetHeight();
  // Squared distances are compared, which spares a square root for the pixels outside the band.
  const float inner2 = static_cast<float>(innerRadius) * static_cast<float>(innerRadius);
  const float outer2 = static_cast<float>(width) * static_cast<float>(width);
  for (int y = 0; y < height; ++y) {
    PixelARGB* row = nav.GetRow(y);
    // Distances are counted from the bottom-right pixel, so in an image 300 wide x = 299 gives u =
    // 0 and x = 0 gives u = 299.
    const float v = static_cast<float>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const float u = static_cast<float>(width - 1 - x);
      const float d2 = u * u + v * v;
      if (d2 < inner2 || d2 > outer2) continue;
      const SCornerPoint point = CornerPointOf(x, y, width, height);
      row[x] = (row[x] & 0xFF000000u) | (colour(point) & 0x00FFFFFFu);
    }
  }
  return true;
}

// Lets a drag that leaves the widget go on along its edge. The inner max keeps the upper bound
// from falling below 0 for an empty widget, as std::clamp requires.
tCPoint ClampInto(tCPoint point, const CWidget* widget) {
  return {std::clamp(point.x, 0, std::max(0, widget->GetWidth() - 1)),
          std::clamp(point.y, 0, std::max(0, widget->GetHeight() - 1))};
}

tCPoint CursorIn(CWidget* widget) {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  widget->RootToLocalPoint(point);
  return point;
}

// A marker's top-left for its centre.
int PlaceCentredAt(CWidget* marker, float x, float y) {
  // Rounds to whole pixels after taking off half the marker's size: a marker 10 wide centred at 42
  // starts at 37.
  return marker->SetPosition(static_cast<float>(RoundToInt(x - marker->GetWidth() / 2.0f)),
                             static_cast<float>(RoundToInt(y - marker->GetHeight() / 2.0f)), 0);
}

}  // namespace

// The ring shows the component that the inner area leaves out: saturation, lightness and hue in
// modes 0 to 2, blue, green and red in modes 3 to 5. It goes by EffectiveMode, so over a custom
// picture it shows lightness. PickRingAt and PlaceMarkers must keep the same assignment.
int CTN3PodColourPicker::DrawRingImage(int repaint) {
  CImage* image = m_ring ? m_ring->GetImage() : nullptr;
  // A ring no wider than its inner radius has no band to paint.
  if (!image || image->GetWidth() <= kRingInnerRadius) return 0;
  const int mode = EffectiveMode();
  const float hue = m_hue, lightness = m_lightness, saturation = m_saturation;
  bool locked = true;
  switch (mode) {
    case 0:
      locked = PaintBand(image, kRingInnerRadius, [&](const SCornerPoint& p) {
        return ColourFromHls(hue, lightness, p.angle);
      });
      break;
    case 1:
      locked = PaintBand(image, kRingInnerRadius, [&](const SCornerPoint& p) {
        return ColourFromHls(hue, p.angle, saturation);
      });
      break;
    case 2:
      // Lightness and saturation are fixed, so the hue ring stays readable even when the current
      // colour is grey or black, and need not be redrawn as the colour changes.
      locked = PaintBand(image, kRingInnerRadius,
                         [](const SCornerPoint& p) { return ColourFromHls(p.angle, 0.5f, 1.0f); });
      break;
    case 3:
      locked = PaintBand(image, kRingInnerRadius,
                         [](const SCornerPoint& p) { return Rgb(0, 0, ChannelByte(p.angle)); });
      break;
    case 4:
      locked = PaintBand(image, kRingInnerRadius,
                         [](const SCornerPoint& p) { return Rgb(0, ChannelByte(p.angle), 0); });
      break;
    case 5:
      locked = PaintBand(image, kRingInnerRadius,
                         [](const SCornerPoint& p) { return Rgb(ChannelByte(p.angle), 0, 0); });
      break;
    // Mode 6 arrives here; SetMode has hidden the ring, so its old pixels can stay.
    default:
      break;
  }
  if (!locked) return kResultOutOfMemory;
  // Only the rings of modes 0 and 1 change with every colour.
  if (mode != 0 && mode != 1) image->Compress();
  m_ring->Invalidate(repaint);
  return 0;
}

// Paints two components of the mode, one along the angle and one along the distance from the
// corner. In mode 6 the work passes to the diamond picker, which needs just the hue.
int CTN3PodColourPicker::DrawInnerImage(int repaint) {
  // Painting now would overwrite the custom picture, which is kept nowhere else in the pod.
  if (m_customImageShown) return 0;
  if (m_mode == kTintToneMode)
    return m_diamondPicker ? m_diamondPicker->PaintDiamond(m_hue, repaint) : 0;
  CImage* image = m_inner ? m_inner->GetImage() : nullptr;
  // An area no wider than its inner radius has no distances to spread.
  if (!image || image->GetWidth() <= kInnerRadius + 1) return 0;
  // The spread runs from radius 96 to the image's width. For a width of 214 the span is 118, and a
  // distance of 155 gives 59 / 118 = 0.5. Painting starts at radius 94, where the fraction would
  // be negative, so it is held at 0.
  const float span = static_cast<float>(image->GetWidth() - kInnerRadius);
  const auto fraction = [span](const SCornerPoint& p) {
    return std::max(0.0f, (p.distance - static_cast<float>(kInnerRadius)) / span);
  };
  const float hue = m_hue;
  bool locked = true;
  switch (m_mode) {
    case 0:
      locked = PaintBand(image, kInnerPaintRadius, [&](const SCornerPoint& p) {
        return ColourFromHls(p.angle, fraction(p), 1.0f);
      });
      break;
    case 1:
      locked = PaintBand(image, kInnerPaintRadius, [&](const SCornerPoint& p) {
        return ColourFromHls(p.angle, 0.5f, fraction(p));
      });
      break;
    case 2:
      locked = PaintBand(image, kInnerPaintRadius, [&](const SCornerPoint& p) {
        return ColourFromHls(hue, p.angle, fraction(p));
      });
      break;
    case 3:
      locked = PaintBand(image, kInnerPaintRadius, [&](const SCornerPoint& p) {
        return Rgb(ChannelByte(p.angle), ChannelByte(fraction(p)), 0);
      });
      break;
    case 4:
      locked = PaintBand(image, kInnerPaintRadius, [&](const SCornerPoint& p) {
        return Rgb(ChannelByte(p.angle), 0, ChannelByte(fraction(p)));
      });
      break;
    default:
      locked = PaintBand(image, kInnerPaintRadius, [&](const SCornerPoint& p) {
        return Rgb(0, ChannelByte(fraction(p)), ChannelByte(p.angle));
      });
      break;
  }
  if (!locked) return kResultOutOfMemory;
  // Only mode 2's area changes with the colour.
  if (m_mode != 2) image->Compress();
  m_inner->Invalidate(repaint);
  return 0;
}

// Turns the colour into an angle and a distance for the inner marker and a ring position for the
// other. Modes 0 to 2 use the stored hue, lightness and saturation, which still hold a hue when
// the colour is grey; modes 3 to 5 use the backbone's channels.
int CTN3PodColourPicker::PlaceMarkers(int screenUpdate) {
  if (!m_innerMarker || !m_ringMarker) return kResultOutOfMemory;
  PixelARGB colour = 0;
  QueryBackbone(kMessageCurrentColour, this, PayloadOf(&colour));
  const int mode = EffectiveMode();
  if (mode == kTintToneMode)
    return m_diamondPicker
               ? m_diamondPicker->SetColour(m_hue, m_lightness, m_saturation, screenUpdate)
               : 0;
  const float red = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
  const float green = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
  const float blue = static_cast<float>(colour & 0xFF) / 255.0f;
  float angle = 0.0f, distance = 0.0f, ring = 0.0f;
  switch (mode) {
    case 0:
      angle = m_hue, distance = m_lightness, ring = m_saturation;
      break;
    case 1:
      angle = m_hue, distance = m_saturation, ring = m_lightness;
      break;
    case 2:
      angle = m_lightness, distance = m_saturation, ring = m_hue;
      break;
    case 3:
      angle = red, distance = green, ring = blue;
      break;
    case 4:
      angle = red, distance = blue, ring = green;
      break;
    default:
      angle = blue, distance = green, ring = red;
      break;
  }
  // Angle 0 lies on the bottom edge left of the corner, and a quarter turn on the right edge above
  // it.
  angle *= kQuarterTurn;
  if (m_inner) {
    const float last = static_cast<float>(m_inner->GetWidth() - 1);
    const tCPoint at = m_inner->GetTopLeft();
    // The distance runs from radius 96 to the outermost pixel: with a width of 214, last is 213
    // and 0.5 gives 96 + 117 * 0.5 = 154.5. The area's top-left is added below because the marker
    // is not placed relative to the area.
    const float radius = kInnerRadius + (last - kInnerRadius) * distance;
    if (const int result = PlaceCentredAt(m_innerMarker, last - std::cos(angle) * radius + at.x,
                                          last - std::sin(angle) * radius + at.y))
      return result;
  }
  if (m_ring) {
    const float width = static_cast<float>(m_ring->GetWidth());
    // Keeps the marker in the middle of the band: a ring 300 wide gives 214 + 86 / 2 = 257.
    const float radius = kRingInnerRadius + (width - kRingInnerRadius) / 2.0f;
    const float turn = ring * kQuarterTurn;
    if (const int result = PlaceCentredAt(m_ringMarker, width - 1.0f - std::cos(turn) * radius,
                                          width - 1.0f - std::sin(turn) * radius))
      return result;
  }
  if (screenUpdate && GetWidget()) GetWidget()->Present();
  return 0;
}

// Names the pod as the sender, by which FollowColour knows that the stored components are already
// up to date.
int CTN3PodColourPicker::SendColour(PixelARGB colour) {
  return SendToBackbone(kMessagePaintColour, this, static_cast<int64_t>(colour));
}

// Replaces the ring's component and keeps the others. The press flag is unused, as a new drag is
// recognised by m_drag having been reset.
int CTN3PodColourPicker::PickRingAt(tCPoint point, bool) {
  if (!m_ring) return 0;
  point = ClampInto(point, m_ring);
  // Pointer steps that stay on one pixel send nothing, which spares the backbone and the redraw
  // that follows a colour.
  if (point == m_drag.last) return 0;
  m_drag.last = point;
  const float t = CornerPointOf(point.x, point.y, m_ring->GetWidth(), m_ring->GetHeight()).angle;
  const int mode = EffectiveMode();
  if (mode <= 2) {
    if (mode == 0) m_saturation = t;
    if (mode == 1) m_lightness = t;
    if (mode == 2) m_hue = t;
    // The alpha of the colour the drag started from is carried along; only the lower three bytes
    // are replaced.
    m_drag.colour = (m_drag.colour & 0xFF000000u) |
                    (ColourFromHls(m_hue, m_lightness, m_saturation) & 0x00FFFFFFu);
  } else {
    // Blue, green and red for modes 3, 4 and 5, matching the ring's picture. In mode 4 a drag
    // colour of 0xFF102030 and a channel byte of 0x80 give 0xFF108030.
    const int shift = mode == 3 ? 0 : mode == 4 ? 8 : 16;
    m_drag.colour = (m_drag.colour & ~(0xFFu << shift)) | static_cast<uint32_t>(ChannelByte(t))
                                                              << shift;
    HlsFromColour(m_drag.colour, &m_hue, &m_lightness, &m_saturation);
  }
  SendColour(m_drag.colour);
  return 0;
}

// Goes by m_mode, not EffectiveMode, because a custom picture is picked through PickCustomAt
// instead.
int CTN3PodColourPicker::PickInnerAt(tCPoint point, bool) {
  if (!m_inner) return 0;
  const int width = m_inner->GetWidth();
  // An area no wider than its inner radius has no distances to pick.
  if (width <= kInnerRadius + 1) return 0;
  point = ClampInto(point, m_inner);
  if (point == m_drag.last) return 0;
  m_drag.last = point;
  const SCornerPoint p = CornerPointOf(point.x, point.y, width, m_inner->GetHeight());
  const float t = p.angle;
  // The divisor width - 97 equals the reach PlaceMarkers uses, so the marker lands under the
  // pointer: with a width of 214, a distance of 154.5 gives 58.5 / 117 = 0.5. Inside radius 96 the
  // value is held at 0.
  const float f =
      std::clamp((p.distance - kInnerRadius) / static_cast<float>(width - 97), 0.0f, 1.0f);
  switch (m_mode) {
    case 0:
      m_hue = t, m_lightness = f;
      break;
    case 1:
      m_hue = t, m_saturation = f;
      break;
    case 2:
      m_lightness = t, m_saturation = f;
      break;
    default: {
      // Two channels of the colour the drag started from.
      const int angleShift = m_mode == 5 ? 0 : 16;
      const int distanceShift = m_mode == 4 ? 0 : 8;
      // Both channels are cleared before the new bytes go in, and the third stays. In mode 3,
      // 0xFF102030 becomes 0xFF000030 here, ready for red and green.
      PixelARGB colour = m_drag.colour & ~(0xFFu << angleShift) & ~(0xFFu << distanceShift);
      colour |= static_cast<uint32_t>(ChannelByte(t)) << angleShift;
      colour |= static_cast<uint32_t>(ChannelByte(f)) << distanceShift;
      m_drag.colour = colour;
      HlsFromColour(colour, &m_hue, &m_lightness, &m_saturation);
      SendColour(m_drag.colour);
      return 0;
    }
  }
  m_drag.colour = (m_drag.colour & 0xFF000000u) |
                  (ColourFromHls(m_hue, m_lightness, m_saturation) & 0x00FFFFFFu);
  SendColour(m_drag.colour);
  return 0;
}

// Takes the colour from the pixel under the pointer. A position outside the picture is ignored
// instead of clamped, so a drag past the edge keeps the last colour picked.
int CTN3PodColourPicker::PickCustomAt(tCPoint point, bool) {
  CImage* image = m_inner ? m_inner->GetImage() : nullptr;
  if (!image) return 0;
  if (point.x < 0 || point.y < 0 || point.x >= m_inner->GetWidth() ||
      point.y >= m_inner->GetHeight())
    return 0;
  if (point == m_drag.last) return 0;
  m_drag.last = point;
  if (image->IsCompressed()) image->Decompress();
  PixelARGB pixel = 0;
  {
    CImNav nav(image);
    if (!nav.IsValid() || point.x >= nav.GetWidth() || point.y >= nav.GetHeight()) return 0;
    pixel = nav.GetRow(point.y)[point.x];
  }
  // Fully transparent pixels lie outside the area's shape and pick nothing.
  if ((pixel & 0xFF000000u) == 0) return 0;
  const PixelARGB colour = pixel | 0xFF000000u;
  // Has to be done here, since FollowColour does not convert a colour that the pod itself sent.
  HlsFromColour(colour, &m_hue, &m_lightness, &m_saturation);
  return SendColour(colour);
}

int CTN3PodColourPicker::PickAt(PickKind kind, tCPoint point, bool press) {
  switch (kind) {
    case PickKind::kRing:
      return PickRingAt(point, press);
    case PickKind::kInner:
      return PickInnerAt(point, press);
    case PickKind::kCustom:
      return PickCustomAt(point, press);
    default:
      return PickMetallicAt(point, press);
  }
}

// The event form: a press starts the drag from the current colour; a
// release is ignored.
int CTN3PodColourPicker::PickRing(tCPoint point, int phase) {
  if (phase != 0 && phase != 1) return kResultHandled;
  if (phase == 0) {
    // Puts the last position back to (-1, -1), which no clamped point can equal, so a press picks
    // even on the pixel where the previous drag ended.
    m_drag = SDrag();
    QueryBackbone(kMessageCurrentColour, this, PayloadOf(&m_drag.colour));
  }
  // The event's point is in the parent's coordinates, while PickRingAt expects the ring's own.
  if (m_ring) m_ring->PointFromParent(point);
  PickRingAt(point, phase == 0);
  return kResultHandled;
}

int CTN3PodColourPicker::PickInner(tCPoint point, int phase) {
  if (phase != 0 && phase != 1) return kResultHandled;
  if (phase == 0) {
    m_drag = SDrag();
    QueryBackbone(kMessageCurrentColour, this, PayloadOf(&m_drag.colour));
  }
  PickInnerAt(point, phase == 0);
  return kResultHandled;
}

int CTN3PodColourPicker::PickCustomImage(tCPoint point, int phase) {
  if (phase != 0 && phase != 1) return kResultHandled;
  // The current colour is not asked for, because a picked pixel replaces the whole colour.
  if (phase == 0) m_drag = SDrag();
  if (m_inner) m_inner->PointFromParent(point);
  if (const int result = PickCustomAt(point, phase == 0)) return result;
  return kResultHandled;
}

// The loop takes a plain function and a number, so the pod travels as that number and the kind of
// pick in m_tracking. The cursor is read afresh at each step.
int CTN3PodColourPicker::TrackStep(intptr_t data, CWidget* widget) {
  auto* pod = reinterpret_cast<CTN3PodColourPicker*>(data);
  return pod->PickAt(pod->m_tracking, CursorIn(widget), false);
}

// The press is handled at once, so that a click picks too; the drag then
// follows in the shared pointer loop, which also ends on a lost release.
int CTN3PodColourPicker::Track(PickKind kind, CWidget* widget) {
  if (!widget) return kResultHandled;
  m_drag = SDrag();
  // Ring and area picks change part of a colour and need the current one to start from; the other
  // kinds do not.
  if (kind == PickKind::kRing || kind == PickKind::kInner)
    QueryBackbone(kMessageCurrentColour, this, PayloadOf(&m_drag.colour));
  // Must be set before the loop runs, as TrackStep reads it.
  m_tracking = kind;
  if (const int result = PickAt(kind, CursorIn(widget), true)) return result;
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(
      widget, CModalPointerLoop::kLeftButton, TrackStep, reinterpret_cast<intptr_t>(this));
  // Only a custom picture passes the loop's result on; the other kinds report the press as handled
  // however the drag ended.
  return kind == PickKind::kCustom && end.result ? end.result : kResultHandled;
}

int CTN3PodColourPicker::TrackRing() { return Track(PickKind::kRing, m_ring); }
int CTN3PodColourPicker::TrackInner() { return Track(PickKind::kInner, m_inner); }
int CTN3PodColourPicker::TrackCustomImage() { return Track(PickKind::kCustom, m_inner); }
