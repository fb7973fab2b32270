/*
 * Works out where footprints fall as they cross a window from edge to edge, and mixes their
 * colours from a picture. Toggle arms the walk, and Advance, called on each tick, first starts it
 * and later hands out one print at a time from NextPrint. NextPrint moves along the current leg
 * and calls StartLeg when that leg is used up. FootprintColour stands apart from the walk's state
 * and serves one point at a time.
 */
#include "app/FootprintWalk.h"

#include <algorithm>
#include <cmath>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "platform/Clock.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// A leg that has ended: the next print starts a new one.
constexpr float kLegDone = 2.0f;

enum EEdge { kLeftEdge = 0, kRightEdge = 1, kTopEdge = 2, kBottomEdge = 3 };

}  // namespace

CFootprintWalk::CFootprintWalk(uint32_t seed0, uint32_t seed1) : m_random(seed0, seed1) {}

// Stops an armed walk as well as a moving one, so a second call before the first print cancels it.
bool CFootprintWalk::Toggle() {
  if (Stop()) return true;
  m_state = kArmed;
  m_armTimer.Start();
  return false;
}

bool CFootprintWalk::Stop() {
  const bool wasOn = m_state != kOff;
  m_state = kOff;
  return wasOn;
}

bool CFootprintWalk::Advance(tCPoint size, SPrint* print) {
  if (m_state == kArmed) {
    const int64_t seconds = static_cast<int>(static_cast<uint32_t>(platform::CalendarSeconds()));
    // Whole seconds are compared: armed at second 10, the walk does not start at 11 but at 12. The
    // tick that starts it gives no print.
    if (seconds - m_armTimer.GetStampSeconds() > 1) StartWalking(size);
    return false;
  }
  if (m_state != kWalking || m_stepTimer.GetElapsedMilliseconds() <= kStepInterval) return false;
  // Restarted from now, so a late tick delays the later prints instead of bringing several at
  // once.
  m_stepTimer.Start();
  *print = NextPrint(size);
  return true;
}

void CFootprintWalk::StartWalking(tCPoint size) {
  m_state = kWalking;
  m_stepTimer.Start();
  // Marks the leg as ended, so the first NextPrint calls StartLeg, which begins at the point
  // stored in m_end below.
  m_progress = kLegDone;
  m_start = {0.0f, m_random.NextFloat() * static_cast<float>(size.y)};
  m_end = m_start;
  // Scales a 16-bit number to 0 to 4: 40000 * 5 >> 16 is 3.
  m_colourPicture = kFirstColourPicture + ((m_random.NextInt() * kColourPictures) >> 16);
}

void CFootprintWalk::StartLeg(tCPoint size) {
  const auto width = static_cast<float>(size.x);
  const auto height = static_cast<float>(size.y);
  m_start = m_end;
  // The low two bits match the four values of EEdge.
  const int edge = m_random.NextInt() & 3;
  const float along = m_random.NextFloat();
  switch (edge) {
    case kRightEdge:
      m_end = {width, along * height};
      break;
    case kTopEdge:
      m_end = {along * width, 0.0f};
      break;
    case kBottomEdge:
      m_end = {along * width, height};
      break;
    default:
      m_end = {0.0f, along * height};
      break;
  }
  // A leg along the edge it starts on crosses to the opposite one.
  const bool sideEdge = edge == kLeftEdge || edge == kRightEdge;
  // The comparison can be exact because points on a side edge have x set to exactly 0 or the
  // width. A leg from the left edge that draws the left edge again ends at the width instead.
  if (sideEdge && m_end.x == m_start.x) m_end.x = width - m_end.x;
  if (!sideEdge && m_end.y == m_start.y) m_end.y = height - m_end.y;
  const tCPointF d = m_end - m_start;
  // A leg of 800 pixels has 16 prints and a step of 0.0625; the first print lies up to half a step
  // in. A leg without length gets a step of 1, so it ends after one print.
  m_prints = std::hypot(d.x, d.y) / kPrintSpacing;
  m_step = m_prints > 0.0f ? 1.0f / m_prints : 1.0f;
  m_progress = m_random.NextFloat() * m_step * 0.5f;
}

CFootprintWalk::SPrint CFootprintWalk::NextPrint(tCPoint size) {
  if (m_progress >= 1.0f) StartLeg(size);
  const tCPointF d = m_end - m_start;
  const float length = std::hypot(d.x, d.y);
  SPrint print;
  print.centre = m_start + d * m_progress;
  // The sideways shift divides by the length, so a leg without length keeps its print on the
  // point.
  if (length > 0.0f) {
    // Left and right feet by turns, either side of the line.
    const bool odd = static_cast<long>(std::lround(m_prints * m_progress)) % 2 != 0;
    const float side = odd ? kSideStep : -kSideStep;
    print.centre = print.centre + tCPointF(-d.y / length, d.x / length) * side;
  }
  // A leg to the right gives minus a quarter turn, which is clockwise and turns the upright print
  // to the right.
  print.angle = -std::atan2(d.y, d.x) - kPi / 2.0f;
  m_progress += m_step;
  return print;
}

int BlendChannel(int from, int to, int alpha) {
  // Maps alpha 0 to 255 onto a weight of 0 to 256, so 255 reaches the target exactly. Alpha 128
  // gives 129, and from 0 to 200 that makes 101.
  const int weight = static_cast<int>((static_cast<int64_t>(alpha) * 4227199) >> 22);
  return from + static_cast<int>(std::lround((to - from) * weight / 256.0));
}

PixelARGB FootprintColour(PixelARGB colour, CImage& picture, tCPointF at, tCPoint size) {
  if (picture.GetWidth() <= 0 || picture.GetHeight() <= 0) return colour;
  // The larger ratio makes the picture cover the window. For a 400 x 400 picture in an 800 x 600
  // window it is 2, the scaled picture overhangs by 100 above and below, and the window's y = 0
  // falls on picture row 50.
  const float scale = std::max(static_cast<float>(size.x) / picture.GetWidth(),
                               static_cast<float>(size.y) / picture.GetHeight());
  const float x = (at.x - (size.x - picture.GetWidth() * scale) / 2.0f) / scale;
  const float y = (at.y - (size.y - picture.GetHeight() * scale) / 2.0f) / scale;
  const CImNav nav(&picture);
  // The sampler takes 16.16 fixed-point coordinates, where 65536 is one pixel.
  const PixelARGB sample =
      nav.SampleBilinear(static_cast<int>(x * 65536.0f), static_cast<int>(y * 65536.0f));
  const int alpha = static_cast<int>(sample >> 24);
  // The print keeps its own alpha; only the three colour channels are mixed.
  PixelARGB mixed = colour & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int channel = BlendChannel(static_cast<int>((colour >> shift) & 0xFF),
                                     static_cast<int>((sample >> shift) & 0xFF), alpha);
    mixed |= static_cast<PixelARGB>(std::clamp(channel, 0, 255)) << shift;
  }
  return mixed;
}
