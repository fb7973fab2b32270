/*
 * Holds a colour ramp as points of position and colour and stores it as a tagged, versioned
 * record. ReadFromStream takes the fields in exactly the order WriteToStream puts them, so a
 * change to one needs the same change to the other. Setting a mode and completing a read both set
 * m_dirty.
 */
#include "framework/imaging/Gradient.h"

#include <utility>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"

namespace {
constexpr uint32_t kGradientVersion = 1;
// A stored point: float position and uint32 colour.
constexpr int64_t kStoredPointSize = 8;
}  // namespace

CGradient::CGradient(uint32_t first, uint32_t second) : tCResourceObject(kResourceTypeGradient) {
  // Two elements fit in the array's first allocation or nothing does; a
  // gradient without memory is left with no points and reads as empty.
  if (m_points.SetSize(2) == kResultSuccess) {
    // A point lists its colour first, while the stream has the position first.
    m_points[0] = {first, 0.0f};
    m_points[1] = {second, 1.0f};
  }
}

CGradient::~CGradient() = default;

void CGradient::SetValueMode(int mode) {
  m_valueMode = mode;
  m_dirty = 1;
}

void CGradient::SetInterpolation(int interpolation) {
  m_interpolation = interpolation;
  m_dirty = 1;
}

int CGradient::WriteToStream(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  if (const int r = stream->WriteUInt32(static_cast<uint32_t>(kResourceTypeGradient))) return r;
  if (const int r = stream->WriteUInt32(kGradientVersion)) return r;
  if (const int r = stream->WriteInt32(m_valueMode)) return r;
  if (const int r = stream->WriteInt32(m_interpolation)) return r;
  if (const int r = stream->WriteInt32(m_points.GetCount())) return r;
  for (int i = 0; i < m_points.GetCount(); ++i) {
    if (const int r = stream->WriteFloat(m_points[i].position)) return r;
    if (const int r = stream->WriteUInt32(m_points[i].colour)) return r;
  }
  return kResultSuccess;
}

int CGradient::ReadFromStream(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  uint32_t tag = 0, version = 0;
  int32_t valueMode = 0, interpolation = 0, count = 0;
  if (const int r = stream->ReadExactValue(&tag)) return r;
  if (tag != static_cast<uint32_t>(kResourceTypeGradient)) return kResultBadParameter;
  if (const int r = stream->ReadExactValue(&version)) return r;
  if (version != kGradientVersion) return kResultBadParameter;
  if (const int r = stream->ReadExactValue(&valueMode)) return r;
  if (const int r = stream->ReadExactValue(&interpolation)) return r;
  if (const int r = stream->ReadExactValue(&count)) return r;
  // A negative count would pass the length test below, as its product is negative too. That
  // product is 64-bit, so a large count cannot overflow it.
  if (count < 0) return kResultDamaged;
  // A hostile count must not size an allocation beyond the data there is.
  if (count * kStoredPointSize > stream->GetLength() - stream->GetPosition()) return kResultReadWriteFailed;
  tCArray<GradientPoint> points(-1);
  if (const int r = points.SetSize(count)) return r;
  for (int i = 0; i < count; ++i) {
    if (const int r = stream->ReadExactValue(&points[i].position)) return r;
    if (const int r = stream->ReadExactValue(&points[i].colour)) return r;
    // An out-of-range position is limited rather than refused, and the points keep their stored
    // order.
    points[i].position = ClampPosition(points[i].position);
  }
  // The gradient is untouched until every point has been read, so a read that fails earlier leaves
  // the old points and modes in place; only the stream may have moved on.
  m_points = std::move(points);
  m_valueMode = valueMode;
  m_interpolation = interpolation;
  m_dirty = 1;
  return kResultSuccess;
}
