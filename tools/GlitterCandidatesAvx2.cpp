// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. Eight candidate starts at a time, every float step in
// the plain form's order, so that each lane rounds as the plain form's
// candidate does; a group with a value the lanes' rounding would not give
// as the cell rounding does is left to the plain form.
#include <algorithm>

#include "tools/GlitterCandidates.h"
#include "tools/base/LanesAvx2.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

constexpr int kLanes = 8;

Ints Load(const int32_t* at) { return _mm256_loadu_si256(reinterpret_cast<const Ints*>(at)); }

// The candidates' places along one side.
Floats Places(int span, Ints draws) {
  return _mm256_div_ps(ToFloat(_mm256_mullo_epi32(All(span), draws)), All(65535.0f));
}

// The falloff table's entries at eight indexes within it, by plain loads:
// a gather is slower on some processors.
Floats FalloffAt(Ints index) {
  alignas(32) int32_t at[kLanes];
  _mm256_store_si256(reinterpret_cast<Ints*>(at), index);
  const auto entry = [&](int lane) { return StrokeFalloffTable[at[lane]]; };
  return _mm256_setr_ps(entry(0), entry(1), entry(2), entry(3), entry(4), entry(5), entry(6),
                        entry(7));
}

// Lanes whose value the lanes' rounding gives as the cell rounding does.
Floats Roundable(Floats v) {
  const Floats magnitude = _mm256_andnot_ps(All(-0.0f), v);
  return _mm256_cmp_ps(magnitude, All(2147483648.0f), _CMP_LT_OQ);
}

}  // namespace

void ScreenCandidatesAvx2(const SBurstFrame& frame, const int32_t* draws, int count,
                          int32_t* outcome) {
  // The products of the places would leave the lanes' signed range.
  if (frame.spanX > 32767 || frame.spanY > 32767 || frame.spanX < 0 || frame.spanY < 0) {
    ScreenCandidates(frame, draws, count, outcome);
    return;
  }
  const Floats ox = All(frame.ox), oy = All(frame.oy), scale = All(frame.scale);
  const Floats sine = All(frame.sine), cosine = All(frame.cosine), T = All(frame.altitude);
  const Floats TT = All(frame.altitude * frame.altitude);
  const Floats zero = All(0.0f), one = All(1.0f), two = All(2.0f);
  const Ints entries = All(kStrokeFalloffEntries);
  for (int j = 0; j < count; j += kLanes) {
    const Floats rx = Places(frame.spanX, Load(draws + j));
    const Floats ry = Places(frame.spanY, Load(draws + j + 1));
    const Floats lx = _mm256_mul_ps(_mm256_sub_ps(ox, rx), scale);
    const Floats ly = _mm256_mul_ps(_mm256_sub_ps(oy, ry), scale);
    const Floats u = _mm256_add_ps(_mm256_mul_ps(lx, sine), _mm256_mul_ps(ly, cosine));
    const Floats v = _mm256_sub_ps(_mm256_mul_ps(lx, cosine), _mm256_mul_ps(ly, sine));
    const Floats reach = _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(T, u), u), _mm256_mul_ps(v, v));
    const Ints q = Round(reach);
    const Ints inside = _mm256_cmpgt_epi32(entries, q);
    const Floats g = _mm256_div_ps(u, All(200.0f));
    const Floats b = _mm256_max_ps(_mm256_add_ps(g, _mm256_mul_ps(TT, _mm256_sub_ps(All(0.5f), g))), zero);
    const Floats t = FalloffAt(Clamp(q, 0, kStrokeFalloffEntries - 1));
    const Floats bend = _mm256_add_ps(
        _mm256_mul_ps(_mm256_sub_ps(_mm256_div_ps(one, b), two), _mm256_sub_ps(one, t)), one);
    const Floats level = _mm256_mul_ps(_mm256_div_ps(t, bend), All(65535.0f));
    const Floats sprays = _mm256_cmp_ps(b, zero, _CMP_GT_OQ);
    const Floats judged = _mm256_and_ps(_mm256_castsi256_ps(inside), sprays);
    const Floats fine = _mm256_and_ps(
        Roundable(reach), _mm256_or_ps(_mm256_andnot_ps(judged, _mm256_castsi256_ps(All(-1))), Roundable(level)));
    if (_mm256_movemask_ps(fine) != 0xFF) {
      ScreenCandidates(frame, draws + j, std::min(kLanes, count - j), outcome + j);
      continue;
    }
    const Ints threshold =
        _mm256_and_si256(_mm256_castps_si256(judged), _mm256_max_epi32(Round(level), All(0)));
    const Ints taken = _mm256_cmpgt_epi32(threshold, Load(draws + j + 2));
    const Ints judgedOutcome = Select(taken, All(kCandidateAccepted), All(kCandidateRejected));
    _mm256_storeu_si256(reinterpret_cast<Ints*>(outcome + j),
                        Select(inside, judgedOutcome, All(kCandidateOutsideNib)));
  }
}
