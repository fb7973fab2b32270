#pragma once
#include <array>
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/ResourceObject.h"

class tCResourceDirectory;
class tCStream;
class tCString;

struct GradientPoint {
  uint32_t colour;  // ARGB
  float position;   // 0 to 1
};

// A colour ramp of (colour, position) points, expanded on demand into a
// table of 4096 colours (entry i is the colour at i / 4095) that painting
// code reads by index. The noise description stores and restores the
// points, the value-mode and interpolation settings in the stream form.
class CGradient : public tCResourceObject {
 public:
  // Two points: first at 0.0, second at 1.0; colour mode, linear, stale.
  CGradient(uint32_t first, uint32_t second);
  ~CGradient() override;

  // Stream form: uint32 'grad', uint32 version 1, int32 value mode, int32
  // interpolation, int32 count, then per point a float position and a
  // uint32 colour. Reading answers 6 for another tag or version, 16 when the
  // stream holds fewer points than the count (checked before anything is
  // allocated), 5 without memory, or the stream's code; positions are clamped
  // into 0..1. The gradient changes only when the whole record was read.
  virtual int ReadFromStream(tCStream* stream);
  virtual int WriteToStream(tCStream* stream);

  // Loads the 'grad' record of that name or id on top of the current points.
  // A null file is the application's resource file. 22 when there is no
  // such record, or the record reader's code.
  virtual int LoadFromResourceName(const tCString& name, tCStream* file, tCResourceDirectory* directory);
  virtual int LoadFromResourceId(int id, tCStream* file, tCResourceDirectory* directory);
  // The record: int32 count, then per point a uint32 colour and a float
  // position, each added through AddPoint. Failures are reported (code 23);
  // a count the record cannot hold answers 16 before any point is added.
  virtual int ReadResourceRecord(tCStream* stream);
  // A new black-to-white gradient loaded by name; null on any failure.
  static CGradient* CreateFromResourceName(const tCString& name, tCStream* file, tCResourceDirectory* directory);

  // Positions outside 0..1 would index past the table; not a number is 0.
  static float ClampPosition(float position) { return position > 0.0f ? (position < 1.0f ? position : 1.0f) : 0.0f; }

  int GetPointCount() const { return m_points.GetCount(); }
  // The index is clamped into the points.
  GradientPoint GetPoint(int index) const { return m_points[index]; }

  // Marks the table stale and sets the colour of the point at the clamped
  // index.
  void SetPointColour(int index, uint32_t colour);
  // Marks the table stale. A position of 0 (or 1) takes the first (last)
  // point; otherwise a point of equal position is replaced, or the point is
  // inserted before the first larger one. Answers the point's index, or -1
  // when no point is larger (or there are none, or memory ran out).
  // Positions are clamped into 0..1 first: outside it they would index past
  // the table.
  int AddPoint(uint32_t colour, float position);

  // The table of 4096 colours (plus a zero entry after it), rebuilt when
  // stale.
  const uint32_t* GetTable();
  // The colour at x in 1/256 steps of the table (0 .. 0xFFF00), between two
  // neighbouring entries.
  uint32_t Lookup(int x);
  // The colour of position 0 <= position < range: a table entry for ranges
  // up to 2047, an interpolated one for longer ranges.
  uint32_t LookupRange(int position, int range);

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
  void BuildTable();
  // Fills entries first .. first + span - 1 from the previous colour toward
  // the current one (next: the colour after it, for the cubic ramp).
  void FillSpan(int first, int span, uint32_t previous, uint32_t current, uint32_t next);

  std::array<uint32_t, 4097> m_table{};
  tCArray<GradientPoint> m_points{-1};
  int m_dirty = 1;
  int m_valueMode = 0;
  int m_interpolation = 0;
};
