#pragma once
#include <cstdint>
#include <type_traits>

// One position of the pen, carried from the input side through the canvas to
// the tools, brush engines and the script recorder. Eight 32-bit fields in a
// fixed order; copied as raw bytes.
struct SPenSample {
  float x = 0.0f;
  float y = 0.0f;
  float pressure = 0.0f;
  float tilt = 1.0f;      // altitude: 1.0 is the pen upright
  float rotation = 0.0f;  // a fraction of a full turn, 0 to 1
  int flags = 0;
  float carried = 0.0f;        // travels with the sample; arithmetic keeps the left one
  float interpolated = 1.0f;   // blended along with position and pressure

  constexpr SPenSample() = default;
  constexpr SPenSample(float x, float y, float pressure, float tilt, float rotation, int flags,
                       float carried, float interpolated)
      : x(x), y(y), pressure(pressure), tilt(tilt), rotation(rotation), flags(flags),
        carried(carried), interpolated(interpolated) {}

  // Sums and differences interpolate; rotation and the carried value are the
  // left operand's, and the flags say only whether either sample had any.
  SPenSample operator+(const SPenSample& o) const {
    return {x + o.x, y + o.y, pressure + o.pressure, tilt + o.tilt, rotation,
            (flags != 0 || o.flags != 0) ? 1 : 0, carried, interpolated + o.interpolated};
  }
  SPenSample operator-(const SPenSample& o) const {
    return {x - o.x, y - o.y, pressure - o.pressure, tilt - o.tilt, rotation,
            (flags != 0 || o.flags != 0) ? 1 : 0, carried, interpolated - o.interpolated};
  }
  SPenSample operator*(float f) const {
    return {x * f, y * f, pressure * f, tilt * f, rotation, flags, carried, interpolated * f};
  }
  SPenSample operator/(float f) const {
    return {x / f, y / f, pressure / f, tilt / f, rotation, flags, carried, interpolated / f};
  }
};

// A pen sample with the two words that the canvas and the script recorder
// attach to it.
struct SStylusPoint : SPenSample {
  int32_t inputState = 0;  // pen-input state of the input side (the eraser end)
  int32_t eventKind = 0;   // 0 from the canvas; the script system's event kind

  constexpr SStylusPoint() = default;
  // The two words come packed in one 64-bit value, the first in the low half.
  constexpr SStylusPoint(const SPenSample& sample, int64_t words)
      : SPenSample(sample),
        inputState(static_cast<int32_t>(static_cast<uint64_t>(words) & 0xFFFFFFFFu)),
        eventKind(static_cast<int32_t>(static_cast<uint64_t>(words) >> 32)) {}

  // A script's stroke events keep other meanings in the same two words: the
  // point where the path turns back, then the pen's eraser end.
  int32_t& TurnBackFlag() { return inputState; }
  int32_t TurnBackFlag() const { return inputState; }
  int32_t& InvertedFlag() { return eventKind; }
  int32_t InvertedFlag() const { return eventKind; }
};

static_assert(std::is_trivially_copyable_v<SPenSample> &&
              std::is_trivially_copyable_v<SStylusPoint>);
static_assert(sizeof(SPenSample) == 32 && sizeof(SStylusPoint) == 40);
