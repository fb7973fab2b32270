/*
 * Synthesises one tone as a complete WAVE file in memory. The header fields and then the samples
 * are appended to a single byte vector, so the order of the Put calls is the file's layout. The
 * header comes first and holds the sizes, which is why the frame count is worked out before
 * anything is written.
 */
#include "resources/grain/InterfaceSounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace {

constexpr int kRate = 22050;
constexpr double kAmplitude = 6000.0;

struct STone {
  double hertz;
  int milliseconds;
};
// Opening sounds rise, closing ones fall; the clicks are short.
constexpr STone kTones[kInterfaceSoundCount] = {
    {880.0, 40}, {660.0, 40}, {740.0, 90}, {520.0, 90}, {990.0, 60}, {440.0, 120}, {600.0, 70},
};

// Writes the low byte first, as RIFF requires, whatever the machine's own byte order.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, std::string_view tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

}  // namespace

std::vector<uint8_t> MakeInterfaceSound(int index) {
  // An index out of range plays the nearest end of the table instead of failing.
  const STone tone = kTones[std::clamp(index, 0, kInterfaceSoundCount - 1)];
  // 40 ms gives 882 frames and so 1764 data bytes.
  const int frames = kRate * tone.milliseconds / 1000;
  const uint32_t dataBytes = static_cast<uint32_t>(frames) * 2;
  std::vector<uint8_t> wave;
  PutTag(wave, "RIFF");
  // Counts what follows this field: 4 bytes of WAVE, 24 of the format chunk, 8 of the data chunk's
  // header, then the samples.
  Put(wave, 36 + dataBytes, 4);
  PutTag(wave, "WAVE");
  PutTag(wave, "fmt ");
  Put(wave, 16, 4);
  Put(wave, 1, 2);  // PCM
  Put(wave, 1, 2);  // mono
  Put(wave, kRate, 4);
  Put(wave, kRate * 2, 4);
  Put(wave, 2, 2);
  Put(wave, 16, 2);
  PutTag(wave, "data");
  Put(wave, dataBytes, 4);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Half a sine wave over the whole tone: zero at the first frame, full in the middle, near zero
    // at the last.
    const double envelope = std::sin(std::numbers::pi * i / frames);
    const double sample = kAmplitude * envelope * std::sin(2.0 * std::numbers::pi * tone.hertz * t);
    Put(wave, static_cast<uint16_t>(static_cast<int16_t>(std::lround(sample))), 2);
  }
  return wave;
}
