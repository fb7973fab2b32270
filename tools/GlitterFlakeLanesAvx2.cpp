// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. The flake's own numbers eight cells at a time, every
// float step in the plain form's order, so that each lane rounds as the
// plain form's cell does. A run's last group is worked out whole, into the
// room its arrays have beyond the count.
#include <algorithm>
#include <cstring>

#include "paint/cells/PaintCell.h"
#include "tools/GlitterFlakeLanes.h"
#include "tools/GlitterFlakes.h"
#include "tools/base/LanesAvx2.h"

namespace {

constexpr int kLanes = 8;

[[gnu::always_inline]] inline Floats Negate(Floats v) { return _mm256_xor_ps(v, All(-0.0f)); }

// Lerp8 on heights, which a facet may take below 0, from a toward b
// given as the distance |b - a| and whether b lies below a.
[[gnu::always_inline]] inline Ints SignedLerp8(Ints a, Ints distance, Ints falls, Ints w) {
  const Ints step =
      _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(w, distance), All(127)), 8);
  return Select(falls, _mm256_sub_epi32(a, step), _mm256_add_epi32(a, step));
}
[[gnu::always_inline]] inline Ints SignedLerp8(Ints a, Ints b, Ints w) {
  return SignedLerp8(a, _mm256_abs_epi32(_mm256_sub_epi32(b, a)), _mm256_cmpgt_epi32(a, b), w);
}

// A disc of radius F: F, (F - 1)^2 and F^2 in every lane.
struct SDiscLanes {
  explicit SDiscLanes(float size)
      : F(All(size)), core(All((size - 1.0f) * (size - 1.0f))), reach(All(size * size)) {}
  Floats F, core, reach;
};

// A flat flake's own numbers in lanes, taken once a flake rather than at
// every group: the cells' stores could reach the flake as far as the
// compiler knows, which would have it read and work them out anew.
struct SFacetLanes {
  explicit SFacetLanes(const SGlitterFlake& flake)
      : disc(flake.size), lowEdge(All(1.0f - flake.size)), highEdge(All(flake.size - 1.0f)),
        rx(All(flake.rx)), dx(All(flake.dx)), sine(All(flake.sine)), cosine(All(flake.cosine)),
        h0(All(flake.height[0])), h3(All(flake.height[3])),
        across0(_mm256_abs_epi32(_mm256_sub_epi32(All(flake.height[1]), h0))),
        across3(_mm256_abs_epi32(_mm256_sub_epi32(All(flake.height[2]), h3))),
        falls0(_mm256_cmpgt_epi32(h0, All(flake.height[1]))),
        falls3(_mm256_cmpgt_epi32(h3, All(flake.height[2]))) {}
  SDiscLanes disc;
  Floats lowEdge, highEdge;
  Floats rx, dx, sine, cosine;
  // Corners 0 and 3 and the steps toward 1 and 2 along the top and bottom.
  Ints h0, h3, across0, across3, falls0, falls3;
};

[[gnu::always_inline]] inline Ints FacetHeight(const SFacetLanes& facet, Floats u, Floats v) {
  const Floats F = facet.disc.F;
  const Ints wx = Round(_mm256_mul_ps(_mm256_add_ps(_mm256_div_ps(u, F), All(1.0f)), All(127.5f)));
  const Ints wy = Round(_mm256_mul_ps(_mm256_add_ps(_mm256_div_ps(v, F), All(1.0f)), All(127.5f)));
  const Ints top = SignedLerp8(facet.h0, facet.across0, facet.falls0, wx);
  const Ints bottom = SignedLerp8(facet.h3, facet.across3, facet.falls3, wx);
  return SignedLerp8(top, bottom, wy);
}

[[gnu::always_inline]] inline Floats Less(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
[[gnu::always_inline]] inline Floats Greater(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }

// The square's coverage, 0 outside it, as the plain form's branches give
// it.
[[gnu::always_inline]] inline Floats SquareCoverage(const SFacetLanes& facet, Floats u, Floats v) {
  const Floats F = facet.disc.F, zero = All(0.0f), one = All(1.0f);
  const Floats lowEdge = facet.lowEdge, highEdge = facet.highEdge;
  const Floats across =
      Select(Less(u, lowEdge), _mm256_add_ps(u, F),
             Select(Less(u, F), Select(Greater(u, highEdge), _mm256_sub_ps(F, u), one), zero));
  Floats a0 = Select(Greater(u, Negate(F)), across, zero);
  const Floats down =
      Select(Less(v, lowEdge), _mm256_mul_ps(a0, _mm256_add_ps(v, F)),
             Select(Greater(v, highEdge), _mm256_mul_ps(a0, _mm256_sub_ps(F, v)), a0));
  const Floats inside = _mm256_and_ps(Greater(v, Negate(F)), Less(v, F));
  return _mm256_and_ps(inside, down);
}

// The disc's coverage, -1 outside it, and the squared distance.
[[gnu::always_inline]] inline Floats DiscCoverage(const SDiscLanes& disc, Floats u, Floats v,
                                                  Floats* r2) {
  *r2 = _mm256_add_ps(_mm256_mul_ps(u, u), _mm256_mul_ps(v, v));
  const Floats F = disc.F;
  const Floats edge = _mm256_min_ps(All(1.0f), _mm256_max_ps(All(0.0f), _mm256_sub_ps(F, _mm256_sqrt_ps(*r2))));
  const Floats core = Less(*r2, disc.core);
  const Floats outside = _mm256_cmp_ps(*r2, disc.reach, _CMP_GE_OQ);
  return Select(outside, All(-1.0f), Select(core, All(1.0f), edge));
}

// Eight cells, one at each address, as their colours and second words in
// lane order.
[[gnu::always_inline]] inline void LoadCells(CPaintCell* const* at, Ints* colours, Ints* words) {
  const auto pair = [&](int i) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at[i])),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at[i + 1])));
  };
  const Floats low =
      _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pair(0)), pair(2), 1));
  const Floats high =
      _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pair(4)), pair(6), 1));
  const auto pick = [&](Floats picked) {
    return _mm256_permute4x64_epi64(_mm256_castps_si256(picked), _MM_SHUFFLE(3, 1, 2, 0));
  };
  *colours = pick(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
  *words = pick(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Eight cells back to their addresses.
[[gnu::always_inline]] inline void StoreCells(CPaintCell* const* at, Ints colours, Ints words) {
  // Cells 0, 1, 4, 5 in the first, 2, 3, 6, 7 in the second.
  const Ints first = _mm256_unpacklo_epi32(colours, words);
  const Ints second = _mm256_unpackhi_epi32(colours, words);
  const auto store = [&](int i, __m128i two) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at[i]), two);
    _mm_storeh_pd(reinterpret_cast<double*>(at[i + 1]), _mm_castsi128_pd(two));
  };
  store(0, _mm256_castsi256_si128(first));
  store(2, _mm256_castsi256_si128(second));
  store(4, _mm256_extracti128_si256(first, 1));
  store(6, _mm256_extracti128_si256(second, 1));
}

[[gnu::always_inline]] inline Ints Equal(Ints a, int b) { return _mm256_cmpeq_epi32(a, All(b)); }

[[gnu::always_inline]] inline int Mask(Ints lanes) { return _mm256_movemask_ps(_mm256_castsi256_ps(lanes)); }

// The gamma table's linear values of eight channel bytes.
[[gnu::always_inline]] inline Ints ToLinear(Ints channels) {
  return _mm256_and_si256(
      _mm256_i32gather_epi32(reinterpret_cast<const int*>(g_paintGammaTable.toLinear), channels, 2),
      All(0xFFFF));
}

// The gamma table's channel bytes of eight linear values 0..4095, each
// read as the top byte of the word that ends on it, so that no read leaves
// the table.
[[gnu::always_inline]] inline Ints FromLinear(Ints values) {
  const char* table = reinterpret_cast<const char*>(&g_paintGammaTable) + 512 - 3;
  return _mm256_srli_epi32(_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), values, 1), 24);
}

// n / d rounded down for one d per lane, 0 < d < 65536, and any
// 0 <= n <= 8190 d, as the mix over the union alpha gives them. The float
// reciprocal, taken smaller by 2^-20, puts the product below n / d by far
// less than 1 whatever the roundings, so the product rounded down falls
// one short at most, which the remainder mends. The reciprocal is taken
// once for all the quotients by d.
struct SDivisor {
  explicit SDivisor(Ints d)
      : d(d), reciprocal(_mm256_mul_ps(_mm256_div_ps(All(1.0f), ToFloat(d)), All(1.0f - 0x1p-20f))) {}
  [[gnu::always_inline]] Ints Quotient(Ints n) const {
    const Ints q = _mm256_cvttps_epi32(_mm256_mul_ps(ToFloat(n), reciprocal));
    const Ints left = _mm256_sub_epi32(n, _mm256_mullo_epi32(q, d));
    return _mm256_sub_epi32(q, _mm256_cmpgt_epi32(left, _mm256_sub_epi32(d, All(1))));
  }
  Ints d;
  Floats reciprocal;
};

// Eight grain bytes as lanes.
Ints LoadGrain(const uint8_t* at) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
}

// Eight cells of a row from x in the flake's own frame.
struct SFrameLanes {
  SFrameLanes(const SGlitterFlake& flake, float ly)
      : lySine(All(ly * flake.sine)), lyCosine(All(ly * flake.cosine)), sine(All(flake.sine)),
        cosine(All(flake.cosine)), rx(All(flake.rx)), dx(All(flake.dx)) {}
  [[gnu::always_inline]] void At(int x, Floats* u, Floats* v) const {
    const Floats lx = _mm256_sub_ps(
        _mm256_sub_ps(ToFloat(_mm256_add_epi32(All(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))), rx),
        dx);
    *u = _mm256_add_ps(_mm256_mul_ps(lx, cosine), lySine);
    *v = _mm256_add_ps(_mm256_mul_ps(Negate(lx), sine), lyCosine);
  }
  Floats lySine, lyCosine, sine, cosine, rx, dx;
};

// A flake's cells gathered from its rows and laid eight at a time,
// whatever row each lies in, so that a row's short run leaves no lanes
// idle: a flake's rows hold five cells or so. Each cell of a flake is its
// own, so their order does not matter.
struct SGatheredCells {
  // The cells gathered before their groups are laid, and the room beyond
  // for the run that passes them.
  static constexpr int kHeld = 8 * kLanes;
  // Up to eight cells from x on along a row of the map, ly the row's
  // offset from the flake's centre and grain the bytes under them.
  [[gnu::always_inline]] void Add(CPaintCell* cells, int x, float ly, const uint8_t* grain, int n) {
    const Ints steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(xs + count), _mm256_add_epi32(All(x), steps));
    _mm256_storeu_ps(lys + count, All(ly));
    std::memcpy(grains + count, grain, kLanes);
    const Ints first = _mm256_set1_epi64x(reinterpret_cast<long long>(cells));
    const Ints step = _mm256_setr_epi64x(0, 8, 16, 24);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(at + count), _mm256_add_epi64(first, step));
    _mm256_storeu_si256(reinterpret_cast<Ints*>(at + count + 4),
                        _mm256_add_epi64(first, _mm256_add_epi64(step, _mm256_set1_epi64x(32))));
    count += n;
  }
  // Once the whole groups held are laid, the cells past them move to the
  // start.
  void Shift() {
    const int laid = count & ~(kLanes - 1);
    count -= laid;
    std::memcpy(xs, xs + laid, sizeof(int32_t) * kLanes);
    std::memcpy(lys, lys + laid, sizeof(float) * kLanes);
    std::memcpy(grains, grains + laid, kLanes);
    std::memcpy(at, at + laid, sizeof(CPaintCell*) * kLanes);
  }
  // The lanes past the last cells read and write the spare cell instead
  // of the cells past a run: a whole group's room at once, which the
  // arrays hold past any count the laying leaves.
  void Spare(CPaintCell* spare) {
    const Ints address = _mm256_set1_epi64x(reinterpret_cast<long long>(spare));
    _mm256_storeu_si256(reinterpret_cast<Ints*>(at + count), address);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(at + count + 4), address);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(xs + count), _mm256_setzero_si256());
    _mm256_storeu_ps(lys + count, _mm256_setzero_ps());
    std::memset(grains + count, 0, kLanes);
  }
  // The eight from i in the flake's frame.
  [[gnu::always_inline]] void Frame(const SFacetLanes& facet, int i, Floats* u, Floats* v) const {
    const Floats lx = _mm256_sub_ps(
        _mm256_sub_ps(ToFloat(_mm256_loadu_si256(reinterpret_cast<const Ints*>(xs + i))), facet.rx),
        facet.dx);
    const Floats ly = _mm256_loadu_ps(lys + i);
    *u = _mm256_add_ps(_mm256_mul_ps(lx, facet.cosine), _mm256_mul_ps(ly, facet.sine));
    *v = _mm256_add_ps(_mm256_mul_ps(Negate(lx), facet.sine), _mm256_mul_ps(ly, facet.cosine));
  }

  CPaintCell* at[kHeld + kLanes];
  int32_t xs[kHeld + kLanes];
  float lys[kHeld + kLanes];
  uint8_t grains[kHeld + kLanes];
  int count = 0;
};

// The flat square's or disc's coverage byte, kOutsideFlake where the cell
// takes nothing, and the facet's height at eight cells.
[[gnu::always_inline]] inline void FacetGroup(const SFacetLanes& facet, int disc, Floats U,
                                              Floats V, Ints* cover, Ints* height) {
  Floats outside;
  Floats a0;
  if (disc) {
    Floats r2;
    a0 = DiscCoverage(facet.disc, U, V, &r2);
    outside = Less(a0, All(0.0f));
  } else {
    a0 = SquareCoverage(facet, U, V);
    outside = _mm256_cmp_ps(a0, All(0.0f), _CMP_LE_OQ);
  }
  *cover = Select(_mm256_castps_si256(outside), All(kOutsideFlake),
                  Round(_mm256_mul_ps(a0, All(255.0f))));
  *height = FacetHeight(facet, U, V);
}

// Lays up to eight cells, those of the first left whose cover is not
// kOutsideFlake, as the plain form lays them; not for kept transparency.
struct SLayLanes {
  explicit SLayLanes(const SFlakeLay& lay)
      : inverse(lay.invertsGrain && lay.grainStrength < 0),
        paint(All(static_cast<int>(lay.colour))),
        strength(All(lay.grainStrength)), metallic(All(static_cast<int>(lay.metallic & 0xFFu))),
        coat(All(static_cast<int>((lay.metallic & 0xFFu) << 24 | 0xFEu << 16))) {
    SCoatGamma own;
    const SCoatGamma* gamma = lay.gamma;
    if (!gamma) own = CoatGamma(lay.colour), gamma = &own;
    for (int c = 0; c < 3; ++c) {
      top[c] = All(gamma->linear[c]);
      topByte[c] = All(gamma->linearByte[c]);
      belowTopByte[c] = All(gamma->belowByte[c]);
    }
    topMost = All(gamma->most);
  }
  [[gnu::always_inline]] void Lay(CPaintCell* const* at, Ints a, Ints height, Ints g, int n) const {
    const Ints steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const Ints inside =
        _mm256_andnot_si256(Equal(a, kOutsideFlake), _mm256_cmpgt_epi32(All(n), steps));
    if (_mm256_testz_si256(inside, inside)) return;
    // The cells outside the flake are written back as they were.
    Ints colours, words;
    LoadCells(at, &colours, &words);
    const Ints laid = _mm256_or_si256(
        _mm256_and_si256(paint, All(0x00FFFFFF)),
        _mm256_and_si256(_mm256_mullo_epi32(_mm256_srli_epi32(paint, 8), _mm256_add_epi32(a, All(1))),
                         All(static_cast<int>(0xFF000000u))));
    const Ints sa = _mm256_srli_epi32(laid, 24);
    const Ints bare = Equal(_mm256_srli_epi32(colours, 24), 0);
    const Ints none = Equal(sa, 0);
    const Ints plain = _mm256_or_si256(Equal(sa, 255), _mm256_andnot_si256(none, bare));
    const Ints blended = _mm256_andnot_si256(_mm256_or_si256(plain, none), inside);
    if (Mask(blended)) Blend(laid, blended, &colours, &words);
    const Ints lowered = _mm256_srai_epi32(
        _mm256_mullo_epi32(inverse ? _mm256_sub_epi32(All(255), g) : g, strength), 8);
    const Ints target = Clamp(_mm256_sub_epi32(height, lowered), 0, 65535);
    const Ints depth = _mm256_and_si256(words, All(0xFFFF));
    const Ints weight = _mm256_srli_epi32(_mm256_mullo_epi32(a, All(0x810101)), 23);
    const Ints step = _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_abs_epi32(_mm256_sub_epi32(target, depth)), weight),
                         All(127)),
        8);
    const Ints moved = Select(_mm256_cmpgt_epi32(depth, target), _mm256_sub_epi32(depth, step),
                              _mm256_add_epi32(depth, step));
    // The wet flag cleared; a plain coat's shine full and its metallic the
    // flake's.
    const Ints kept = _mm256_and_si256(words, All(static_cast<int>(0xFFFE0000u)));
    const Ints second = _mm256_or_si256(moved, Select(plain, coat, kept));
    StoreCells(at, Select(inside, Select(plain, laid, colours), colours),
               Select(inside, second, words));
  }
  // The cell's blend with the coat laid, at the lanes in mask: coats
  // neither opaque nor empty over cells with paint. An opaque cell moves
  // toward the coat, in linear light where its colour is another, and any
  // other cell takes the coat over; the linear-light steps are taken only
  // where a lane needs them.
  [[gnu::always_inline]] void Blend(Ints laid, Ints mask, Ints* colours, Ints* words) const {
    const Ints sa = _mm256_mullo_epi32(_mm256_srli_epi32(laid, 24), All(257));
    const Ints opaque = Equal(_mm256_srli_epi32(*colours, 24), 255);
    const Ints rgb = All(0x00FFFFFF);
    const Ints sameRgb = _mm256_cmpeq_epi32(_mm256_and_si256(*colours, rgb), _mm256_and_si256(laid, rgb));
    const Ints shine = _mm256_and_si256(_mm256_srli_epi32(*words, 16), All(0xFE));
    const Ints metal = _mm256_srli_epi32(*words, 24);
    // FloorStep16 toward the coat's shine 254 and metallic.
    const auto floorStep = [&](Ints old, Ints target) {
      return _mm256_and_si256(
          _mm256_add_epi32(old, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(target, old), sa), 16)),
          All(0xFF));
    };
    Ints colour = *colours, newShine = floorStep(shine, All(254)), newMetal = floorStep(metal, metallic);
    const int moving = Mask(_mm256_and_si256(mask, _mm256_andnot_si256(sameRgb, opaque)));
    const Ints overLanes = _mm256_andnot_si256(opaque, mask);
    const int over = Mask(overLanes);
    // Paint under a coat of its own colour has the coat's linear values,
    // as a steady colour's strokes over their own paint find.
    const int ownColour = !moving && !Mask(_mm256_andnot_si256(sameRgb, overLanes));
    Ints base[3];
    if (moving || over) {
      for (int c = 0; c < 3; ++c) {
        base[c] = ownColour ? top[c]
                            : ToLinear(_mm256_and_si256(_mm256_srli_epi32(*colours, 8 * c), All(0xFF)));
      }
    }
    if (moving) {
      // Lerp16 of each channel toward the coat's.
      Ints moved = All(static_cast<int>(0xFF000000u));
      for (int c = 0; c < 3; ++c) {
        const Ints rounding = All(0x7FFF);
        const Ints down = _mm256_sub_epi32(
            base[c], _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(base[c], top[c]), sa), rounding), 16));
        const Ints up = _mm256_add_epi32(
            base[c], _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(top[c], base[c]), sa), rounding), 16));
        const Ints lerp = Select(_mm256_cmpgt_epi32(base[c], top[c]), down, up);
        moved = _mm256_or_si256(moved, _mm256_slli_epi32(FromLinear(lerp), 8 * c));
      }
      colour = Select(sameRgb, colour, moved);
    }
    if (over) {
      // Each channel, the shine and the metallic weighed by the coat's
      // alpha and the cell's under it, over the union alpha.
      const Ints da = _mm256_mullo_epi32(_mm256_srli_epi32(*colours, 24), All(257));
      const Ints ra = _mm256_max_epi32(
          _mm256_sub_epi32(All(0xFFFF), _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(All(0xFFFF), da),
                                                                             _mm256_sub_epi32(All(0xFFFF), sa)),
                                                          16)),
          All(1));
      const Ints wd = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(All(0xFFFF), sa), da), 16);
      const SDivisor byUnion(ra);
      const auto mean = [&](Ints old, Ints target) {
        return byUnion.Quotient(_mm256_add_epi32(_mm256_mullo_epi32(target, sa), _mm256_mullo_epi32(old, wd)));
      };
      // Over paint of its own colour a channel mixes to the coat's linear
      // value times (sa + wd) / ra, a weight short of 1 by 0, 1 or 2 in ra:
      // to the coat's byte where it falls short by none, else, unless ra is
      // slight beside the shortfall, to the byte of the value below it.
      const Ints shortfall = _mm256_sub_epi32(ra, _mm256_add_epi32(sa, wd));
      const int ownMix =
          ownColour &&
          !Mask(_mm256_and_si256(overLanes, _mm256_cmpgt_epi32(_mm256_mullo_epi32(shortfall, topMost), ra)));
      const Ints full = Equal(shortfall, 0);
      Ints mixed = _mm256_slli_epi32(_mm256_srli_epi32(ra, 8), 24);
      for (int c = 0; c < 3; ++c) {
        const Ints channel = ownMix ? Select(full, topByte[c], belowTopByte[c])
                                    : FromLinear(_mm256_min_epu32(mean(base[c], top[c]), All(4095)));
        mixed = _mm256_or_si256(mixed, _mm256_slli_epi32(channel, 8 * c));
      }
      colour = Select(opaque, colour, mixed);
      newShine = Select(opaque, newShine, mean(shine, All(254)));
      newMetal = Select(opaque, newMetal, _mm256_and_si256(mean(metal, metallic), All(0xFF)));
    }
    const Ints newWords = _mm256_or_si256(
        _mm256_and_si256(*words, All(0x0001FFFF)),
        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(newShine, All(0xFE)), 16),
                        _mm256_slli_epi32(newMetal, 24)));
    *colours = Select(mask, colour, *colours);
    *words = Select(mask, newWords, *words);
  }

  const bool inverse;
  const Ints paint;
  // The grain strength, the flake's metallic, and a plain coat's shine
  // and metallic in the cell's second word.
  const Ints strength, metallic, coat;
  // The coat's channels in linear light.
  Ints top[3];
  // The channel bytes of those linear values and of the ones below them,
  // and the largest of the three values.
  Ints topByte[3], belowTopByte[3], topMost;
};

// A flake's runs laid through the gathered cells, eight at a time across
// the runs.
class CGatheredLaying {
 public:
  CGatheredLaying(const SGlitterFlake& flake, int disc, const SFlakeLay& lay)
      : facet(flake), disc(disc), lanes(lay) {}
  [[gnu::always_inline]] void Add(const SFacetRow& row) {
    for (int j = 0; j < row.count; j += kLanes) {
      gathered.Add(row.cells + j, row.x + j, row.ly, row.grain + j,
                   std::min(kLanes, row.count - j));
      if (gathered.count >= SGatheredCells::kHeld) {
        LayGroups(gathered.count & ~(kLanes - 1));
        gathered.Shift();
      }
    }
  }
  void Finish() {
    if (gathered.count == 0) return;
    CPaintCell spare;
    gathered.Spare(&spare);
    LayGroups(gathered.count);
  }

 private:
  // The groups from the first up to count cells.
  void LayGroups(int count) {
    for (int i = 0; i < count; i += kLanes) {
      Floats U, V;
      gathered.Frame(facet, i, &U, &V);
      Ints a, h;
      FacetGroup(facet, disc, U, V, &a, &h);
      lanes.Lay(gathered.at + i, a, h, LoadGrain(gathered.grains + i), count - i);
    }
  }

  const SFacetLanes facet;
  const int disc;
  const SLayLanes lanes;
  SGatheredCells gathered;
};

}  // namespace

void FlakeRunFrameAvx2(const SGlitterFlake& flake, float ly, int x0, int count, float* u,
                       float* v) {
  const SFrameLanes frame(flake, ly);
  for (int i = 0; i < count; i += kLanes) {
    Floats U, V;
    frame.At(x0 + i, &U, &V);
    _mm256_storeu_ps(u + i, U);
    _mm256_storeu_ps(v + i, V);
  }
}

void FlakeRowSpansOfRowsAvx2(const SGlitterFlake& flake, const SFlakeRowSpans& spans, int y0,
                             int count, int left, int right, int32_t* from, int32_t* to) {
  using Doubles = __m256d;
  const Floats ry = All(flake.ry), dy = All(flake.dy);
  const Doubles offset = _mm256_set1_pd(spans.offset);
  for (int i = 0; i < count; i += kLanes) {
    const Floats ly = _mm256_sub_ps(
        _mm256_sub_ps(
            ToFloat(_mm256_add_epi32(All(y0 + i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))), ry),
        dy);
    // Four rows at a time in doubles, as the plain form works them out.
    const auto four = [&](__m128 rows, int32_t* rowFrom, int32_t* rowTo) {
      const Doubles at = _mm256_cvtps_pd(rows);
      Doubles low = _mm256_set1_pd(-1e9), high = _mm256_set1_pd(1e9);
      Doubles empty = _mm256_setzero_pd();
      for (int k = 0; k < 2; ++k) {
        if (spans.flat[k]) {
          const Doubles magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), at);
          empty = _mm256_or_pd(
              empty, _mm256_cmp_pd(magnitude, _mm256_set1_pd(spans.limit[k]), _CMP_GE_OQ));
          continue;
        }
        const Doubles centre = _mm256_mul_pd(at, _mm256_set1_pd(spans.along[k]));
        const Doubles half = _mm256_set1_pd(spans.half[k]);
        low = _mm256_max_pd(low, _mm256_sub_pd(centre, half));
        high = _mm256_min_pd(high, _mm256_add_pd(centre, half));
      }
      empty = _mm256_or_pd(empty, _mm256_cmp_pd(low, high, _CMP_GE_OQ));
      const __m128i first = _mm_add_epi32(
          _mm256_cvttpd_epi32(_mm256_floor_pd(_mm256_add_pd(low, offset))), _mm_set1_epi32(1));
      const __m128i last = _mm256_cvttpd_epi32(_mm256_ceil_pd(_mm256_add_pd(high, offset)));
      // The empty rows' masks as 1.0, narrowed to 1 in 32 bits.
      const __m128i isEmpty = _mm_cmpeq_epi32(
          _mm256_cvtpd_epi32(_mm256_and_pd(empty, _mm256_set1_pd(1.0))), _mm_set1_epi32(1));
      const __m128i narrowedFrom = _mm_max_epi32(_mm_set1_epi32(left), first);
      const __m128i narrowedTo = _mm_min_epi32(_mm_set1_epi32(right), last);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(rowFrom),
                       _mm_blendv_epi8(narrowedFrom, _mm_set1_epi32(left), isEmpty));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(rowTo),
                       _mm_blendv_epi8(narrowedTo, _mm_set1_epi32(left), isEmpty));
    };
    four(_mm256_castps256_ps128(ly), from + i, to + i);
    four(_mm256_extractf128_ps(ly, 1), from + i + 4, to + i + 4);
  }
}

void FacetRunCoverAvx2(const SGlitterFlake& flake, int disc, const float* u, const float* v,
                       int count, int32_t* cover, int32_t* height) {
  const SFacetLanes facet(flake);
  for (int i = 0; i < count; i += kLanes) {
    Ints a, h;
    FacetGroup(facet, disc, _mm256_loadu_ps(u + i), _mm256_loadu_ps(v + i), &a, &h);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(cover + i), a);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(height + i), h);
  }
}

void DomeRunCoverAvx2(const SGlitterFlake& flake, const float* u, const float* v, int count,
                      float* cover, int32_t* rise) {
  const float F = flake.size;
  const SDiscLanes disc(F);
  for (int i = 0; i < count; i += kLanes) {
    Floats r2;
    const Floats a0 = DiscCoverage(disc, _mm256_loadu_ps(u + i), _mm256_loadu_ps(v + i), &r2);
    _mm256_storeu_ps(cover + i, a0);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(rise + i),
                        Round(_mm256_mul_ps(_mm256_sub_ps(All(F * F), r2), All(15.0f))));
  }
}

void PaintFacetRowsAvx2(const SGlitterFlake& flake, int disc, const SFlakeLay& lay,
                        const SFacetRow* rows, int n) {
  if (lay.keepsTransparency) {
    PaintFacetRows(flake, disc, lay, rows, n);
    return;
  }
  CGatheredLaying laying(flake, disc, lay);
  for (int k = 0; k < n; ++k) laying.Add(rows[k]);
  laying.Finish();
}

void PaintFacetTileAvx2(const SGlitterFlake& flake, int disc, const SFlakeLay& lay,
                        const SFacetTile& tile) {
  if (lay.keepsTransparency) {
    PaintFacetTile(flake, disc, lay, tile);
    return;
  }
  CGatheredLaying laying(flake, disc, lay);
  // A row's wrapped grain bytes are copied as its cells are gathered.
  uint8_t wrapped[kFlakeRunRoom];
  ForEachFacetTileRow(
      flake, tile, [&](int) { return wrapped; }, [&](const SFacetRow& row) { laying.Add(row); });
  laying.Finish();
}
