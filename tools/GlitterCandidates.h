#pragma once
#include <cstdint>

// The glitter burst's candidates judged from the draws alone: where one
// falls in the nib box and whether the nib takes it. A candidate takes two
// draws for its place and, inside the nib's ellipse, a third against its
// acceptance; the spray screens every start in a window of draws ahead, so
// that its walk along the sequence only looks the outcomes up. The plain
// forms are the reference; the AVX2 form gives the same outcomes eight
// starts at a time and is called only where the processor has it.

// What a burst's candidates share.
struct SBurstFrame {
  // The nib box's width and height, less one.
  int spanX = 0, spanY = 0;
  // The pen point from the nib box's top-left.
  float ox = 0.0f, oy = 0.0f;
  // From cells to the falloff table's radius of 100.
  float scale = 1.0f;
  float sine = 0.0f, cosine = 1.0f;
  // The mean tilt altitude the ellipse is stretched by.
  float altitude = 1.0f;
};

// A candidate's place along a side of the nib box, from the box's
// top-left, for its draw on that side.
inline float CandidatePlace(int span, int draw) {
  return static_cast<float>(static_cast<uint32_t>(span) * static_cast<uint32_t>(draw)) / 65535.0f;
}

// The draws a candidate takes of the sequence: an accepted one goes on to
// the flake's own.
constexpr int32_t kCandidateAccepted = 0;
constexpr int32_t kCandidateOutsideNib = 2;
constexpr int32_t kCandidateRejected = 3;

// The acceptance threshold of a candidate drawing r1 and r2, which takes
// it when its third draw lies below; -1 outside the nib.
int32_t CandidateThreshold(const SBurstFrame& frame, int r1, int r2);

// outcome[j] for each j < count, as if a candidate's draws began at
// draws[j]; draws holds count + 2.
void ScreenCandidates(const SBurstFrame& frame, const int32_t* draws, int count, int32_t* outcome);
// Likewise; outcome has room for count rounded up to eight, and draws for
// two more than that.
void ScreenCandidatesAvx2(const SBurstFrame& frame, const int32_t* draws, int count,
                          int32_t* outcome);
