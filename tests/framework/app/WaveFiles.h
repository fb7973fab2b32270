#pragma once
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/base/MemFile.h"

// WAVE files spelled out byte by byte for the tests, with every field
// settable so that damaged and refused files are one change away from a
// good one.
struct SWaveFields {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  std::optional<uint16_t> blockAlign;  // bits x channels / 8 when unset
  // 16 plain, 18 with an empty extension, 40 extensible.
  int formatSize = 16;
  uint16_t subFormat = 1;
  // Chunks between "fmt " and "data", written as they stand.
  std::vector<uint8_t> between;
  std::vector<uint8_t> samples;
  // Written in place of the true sizes.
  std::optional<int32_t> formatSizeField;
  std::optional<int32_t> dataSizeField;
};

inline void PutBytes(std::vector<uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

inline void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value));
  Put16(out, static_cast<uint16_t>(value >> 16));
}

// A chunk with its tag, size and body, for SWaveFields::between.
inline std::vector<uint8_t> Chunk(std::string_view tag, std::vector<uint8_t> body) {
  std::vector<uint8_t> out;
  PutBytes(out, tag);
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline std::vector<uint8_t> BuildWave(const SWaveFields& fields) {
  std::vector<uint8_t> format;
  Put16(format, fields.tag);
  Put16(format, fields.channels);
  Put32(format, fields.rate);
  const uint16_t align = fields.blockAlign.value_or(
      static_cast<uint16_t>(uint32_t{fields.bits} * fields.channels / 8));
  Put32(format, fields.rate * align);
  Put16(format, align);
  Put16(format, fields.bits);
  if (fields.formatSize >= 18) Put16(format, static_cast<uint16_t>(fields.formatSize - 18));
  if (fields.formatSize >= 40) {
    Put16(format, fields.bits);
    Put32(format, fields.channels == 2 ? 3 : 4);
    // The sub-format GUID: its format code, then the fixed tail.
    Put16(format, fields.subFormat);
    const uint8_t tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                            0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    format.insert(format.end(), std::begin(tail), std::end(tail));
  }

  std::vector<uint8_t> out;
  PutBytes(out, "RIFF");
  Put32(out, 0);
  PutBytes(out, "WAVEfmt ");
  Put32(out, static_cast<uint32_t>(fields.formatSizeField.value_or(format.size())));
  out.insert(out.end(), format.begin(), format.end());
  out.insert(out.end(), fields.between.begin(), fields.between.end());
  PutBytes(out, "data");
  Put32(out, static_cast<uint32_t>(fields.dataSizeField.value_or(fields.samples.size())));
  out.insert(out.end(), fields.samples.begin(), fields.samples.end());
  const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
  return out;
}

// 16-bit mono samples of a sine, starting at phase 0.
inline std::vector<uint8_t> SineSamples(double hertz, int rate, int frames, int amplitude) {
  std::vector<uint8_t> out;
  for (int i = 0; i < frames; ++i)
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(
                   std::lround(amplitude * std::sin(2 * std::numbers::pi * hertz * i / rate)))));
  return out;
}

// An owned memory stream holding the bytes, at its start.
inline void FillStream(tCMemFile& stream, const std::vector<uint8_t>& bytes) {
  stream.Write(bytes.data(), static_cast<int>(bytes.size()));
  stream.SeekToStart();
}

// The left channel of everything SDL's disk driver wrote to its file
// (16-bit stereo frames).
inline std::vector<int16_t> DiskOutputLeftChannel(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  std::vector<int16_t> left;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
    left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                        static_cast<uint8_t>(bytes[i + 1]) << 8));
  return left;
}

// Sign changes of the samples, ignoring the small values of a resampler's
// edges, over the time between the first and the last; 0 for fewer than two.
inline double LoudSampleFrequency(const std::vector<int16_t>& samples, int rate) {
  int sign = 0;
  int crossings = 0;
  size_t first = 0;
  size_t last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] > -1000 && samples[i] < 1000) continue;
    const int now = samples[i] > 0 ? 1 : -1;
    if (sign != 0 && now != sign) {
      if (crossings++ == 0) first = i;
      last = i;
    }
    sign = now;
  }
  if (crossings < 2) return 0;
  return (crossings - 1) / 2.0 / (static_cast<double>(last - first) / rate);
}
