#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/ResourceObject.h"

class tCStream;

struct GradientPoint {
  uint32_t colour;  // ARGB
  float position;   // 0 to 1
};

// A colour ramp of (colour, position) points. This is the part the noise
// description stores and restores: the points, the value-mode and
// interpolation settings, the stale mark of the colour table, and the stream
// form of all of these.
class CGradient : public tCResourceObject {
 public:
  // Two points: first at 0.0, second at 1.0; colour mode, linear, stale.
  CGradient(uint32_t first, uint32_t second);
  ~CGradient() override;

  // Stream form: uint32 'grad', uint32 version 1, int32 value mode, int32
  // interpolation, int32 count, then per point a float position and a
  // uint32 colour. Reading answers 6 for another tag or version, 16 when the
  // stream holds fewer points than the count (checked before anything is
  // allocated), 5 without memory, or the stream's code; the gradient changes
  // only when the whole record was read.
  virtual int ReadFromStream(tCStream* stream);
  virtual int WriteToStream(tCStream* stream);

  int GetPointCount() const { return m_points.GetCount(); }
  // The index is clamped into the points.
  GradientPoint GetPoint(int index) const { return m_points[index]; }

  // Non-zero: the table holds alpha and a 16-bit grey level per entry.
  int GetValueMode() const { return m_valueMode; }
  void SetValueMode(int mode);
  // -1 smooth, 0 linear, 1 cubic.
  int GetInterpolation() const { return m_interpolation; }
  void SetInterpolation(int interpolation);
  // Set by every change: the colour table is rebuilt before its next use.
  int IsDirty() const { return m_dirty; }
  void MarkDirty() { m_dirty = 1; }

 private:
  tCArray<GradientPoint> m_points{-1};
  int m_dirty = 1;
  int m_valueMode = 0;
  int m_interpolation = 0;
};
