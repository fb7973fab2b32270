#pragma once
#include <cstdint>

struct SGlitterFlake;

// The numbers of a run of a flake's cells that depend on the flake alone,
// not on the paint under it. The plain forms are the reference; the AVX2
// forms give the same values eight cells at a time and are called only
// where the processor has it.

// The cells a run holds at most, and the room of its arrays: the AVX2
// forms read and write whole groups of eight, up to count rounded up to
// eight.
constexpr int kFlakeRun = 64;
constexpr int kFlakeRunRoom = kFlakeRun + 8;

// A cell of a run that takes nothing from the flake.
constexpr int32_t kOutsideFlake = -1;

// u[i], v[i]: cell (x0 + i, row) of the work box in the flake's own frame,
// for i < count, where ly is the row's offset from the flake's centre.
void FlakeRunFrame(const SGlitterFlake& flake, float ly, int x0, int count, float* u, float* v);
void FlakeRunFrameAvx2(const SGlitterFlake& flake, float ly, int x0, int count, float* u,
                       float* v);

// The flat square (disc 0) or disc (disc 1) at those cells: cover[i] the
// coverage byte, kOutsideFlake where the cell takes nothing, and height[i]
// the facet's height there.
void FacetRunCover(const SGlitterFlake& flake, int disc, const float* u, const float* v, int count,
                   int32_t* cover, int32_t* height);
void FacetRunCoverAvx2(const SGlitterFlake& flake, int disc, const float* u, const float* v,
                       int count, int32_t* cover, int32_t* height);

// The dome at those cells: cover[i] its coverage, negative outside it, and
// rise[i] its height over its base.
void DomeRunCover(const SGlitterFlake& flake, const float* u, const float* v, int count,
                  float* cover, int32_t* rise);
void DomeRunCoverAvx2(const SGlitterFlake& flake, const float* u, const float* v, int count,
                      float* cover, int32_t* rise);
