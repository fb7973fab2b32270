#pragma once
#include <cstdint>

class CImageBase;
class CImNav;
class CImNav16;
class CImNavBase;

// The separable blur of 16-bit values by a float radius, in place over a
// navigator: rows first, then columns, each line through the filters of
// BlurLineFilters.h. Its cost grows with log2 of the radius. Unlike the
// framework's result codes, these return 1 when done and 0 on failure.
//
// Large navigators are cut into bands of rows, then of columns, that the
// calling thread and jobs on a job group of the call take one by one as they
// come free, as many threads as the worker count; the result equals the
// serial blur exactly. Navigators of fewer than kLeastBandedElements are
// blurred on the calling thread: waking the job threads would take longer.
// Where the processor has AVX2, one half's lines run eight at a time
// (BlurHalfLanes.h), small navigators two lines to an element as paired
// halves, both halves' lines eight at a time with both halves in one
// register (BlurPairedHalves.h), small 16-bit navigators sixteen values at
// a time (BlurU16Planes.h) or, too narrow for that, through one dense tile,
// with the same values. The band records belong to the call, so blurs may run
// at once on different images. A job that cannot be posted leaves its bands
// to the others; a band that fails to run makes the blur answer 0 (the
// navigator is then partly blurred).

inline constexpr int kLeastBandedElements = 16384;

// The low 16 bits (highHalf 0) or the high 16 bits of each 32-bit element;
// the other half is kept. 1 at once for a radius below 0.000001, then 0 for
// an invalid navigator.
int BlurNavHalf(CImNav* nav, float radius, int highHalf);
// Both halves of each 32-bit element, each as its own value. Same checks.
int BlurNav32(CImNav* nav, float radius);
// A 16-bit navigator: 0 for an invalid navigator first, then 1 for a radius
// below 0.000001.
int BlurNav16(CImNav16* nav, float radius);

// Over the whole image: 0 when a navigator cannot be made (no image, no
// plain pixels, another depth), else the navigator blur's answer.
int BlurImageHalf(CImageBase* image, float radius, int highHalf);
// How far a blur of that radius carries a value along a line. A part of an
// image that reaches this far past its every non-zero value, blurred on its
// own, gives exactly what blurring the whole image gives inside it, so
// sparse images need blur only that part. 0 for no blur.
int BlurReach(float radius);
int BlurImage16(CImageBase* image, float radius);

// One job's band: lines first .. first + count - 1 of the navigator, rows
// (rows 1) or columns (rows 0). The job sets done to 1 when it has filtered
// its band, so the poster can tell a band that never ran.
struct BlurBandJob {
  CImNavBase* nav;
  int first;
  int count;
  float level;
  int rows;
  int done;
};

// The band jobs, one per kind of value: 1 when done, 0 for a record without
// a valid navigator of the kind's element size.
int BlurBandJobLowHalf(BlurBandJob* job);
int BlurBandJobHighHalf(BlurBandJob* job);
int BlurBandJobHalves(BlurBandJob* job);
int BlurBandJobU16(BlurBandJob* job);
