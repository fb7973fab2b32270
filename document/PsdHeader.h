#pragma once
#include <cstdint>

class tCStream;

inline constexpr int kPsdModeGrey = 1;
inline constexpr int kPsdModeRgb = 3;

// The 26-byte file header.
struct PsdHeader {
  int channels = 0;
  int rows = 0;
  int columns = 0;
  int depth = 8;
  int mode = kPsdModeRgb;

  int BytesPerSample() const { return depth / 8; }
  // The colour channels of the mode: 1 grey, 3 red, green, blue.
  int ColourChannels() const { return mode == kPsdModeGrey ? 1 : 3; }
};

// Reads and checks the header: 17 for a wrong signature or version, a side
// above 30000 or more than 24 channels; 10 for a mode other than grey or
// RGB, a depth other than 8 or 16 or a side below 1; 16 when it is cut off.
int PsdReadHeader(tCStream* stream, PsdHeader* header);
int PsdWriteHeader(tCStream* stream, const PsdHeader& header);

// Moves past count bytes of a section; 17 when fewer are there (a memory
// stream would grow to a position beyond its end).
int PsdSkip(tCStream* stream, int64_t count);
