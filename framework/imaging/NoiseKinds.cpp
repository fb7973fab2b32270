/*
 * Maps a kind number, or an index into the selection list, to a row of one constant table pairing
 * a display name with a noise function. The function and name lookups both go through
 * GetNoiseKind, so its range check guards each table access. The pointers returned refer to static
 * data and stay valid for the whole run.
 */
#include "framework/imaging/NoiseKinds.h"

#include <array>

#include "framework/imaging/NoiseKindFunctions.h"

namespace {

// The row's position is the kind number, so inserting or reordering rows changes which function an
// existing number selects.
constexpr std::array<SNoiseKind, kNoiseKindCount> kNoiseKinds = {{
    {u"Checkers", NoiseCheckers},
    {u"Egg Carton", NoiseEggCarton},
    {u"Simple Noise", NoiseSimple},
    {u"Cloud Noise", NoiseCloud},
    {u"Turbulence", NoiseTurbulence},
    {u"Marble Noise", NoiseMarble},
    {u"Swirls", NoiseSwirls},
    {u"Bunched", NoiseBunched},
    {u"Bubbles", NoiseBubbles},
    {u"Sparse Bubbles", NoiseSparseBubbles},
    {u"Dimples", NoiseDimples},
    {u"Circles", NoiseCircles},
    {u"Perlin Noise", NoisePerlin},
    {u"Perlin Clouds", NoisePerlinClouds},
    {u"Perlin Turbulence", NoisePerlinTurbulence},
    {u"Perlin Marble Stripe", NoisePerlinMarbleStripe},
    {u"Perlin Perlin", NoisePerlinPerlin},
    {u"Spirals", NoiseSpirals},
    {u"Log Spirals", NoiseLogSpirals},
    {u"Caustics", NoiseCaustics},
    {u"Sine Caustics", NoiseSineCaustics},
    {u"Zebresque", NoiseZebresque},
    {u"Voronoi", NoiseVoronoi},
    {u"Voronoi Plates", NoiseVoronoiPlates},
    {u"Fissures", NoiseFissures},
    {u"Crackles", NoiseCrackles},
    {u"Weave", NoiseWeave},
    {u"Circular Wave", NoiseCircularWave},
    {u"Sine Wave", NoiseSineWave},
    {u"Bricks", NoiseBricks},
    {u"Facets", NoiseFacets},
    {u"Smooth Facets", NoiseSmoothFacets},
    {u"Soft Object", NoiseSoftObject},
    {u"Caramel Bomb", NoiseCaramelBomb},
    {u"Tendril Bomb", NoiseTendrilBomb},
    {u"Corpuscles", NoiseCorpuscles},
    {u"Rain Bomb", NoiseRainBomb},
    {u"Balls", NoiseBalls},
}};

}  // namespace

const SNoiseKind* GetNoiseKind(int kind) {
  const unsigned index = static_cast<unsigned>(kind);
  // A negative kind wraps to a huge index, -1 to 4294967295, so this one comparison rejects both
  // ends of the range.
  return index < kNoiseKinds.size() ? &kNoiseKinds[index] : nullptr;
}

NoiseKindFunction GetNoiseKindFunction(int kind) {
  const SNoiseKind* entry = GetNoiseKind(kind);
  return entry ? entry->function : nullptr;
}

const char16_t* GetNoiseKindListName(int index) {
  if (index == 0) return u"No Noise";
  if (index == kNoiseKindListCount - 1) return u"Noise Count";
  // The leading "No Noise" shifts the list by one: index 1 names kind 0 and index 38 names kind
  // 37.
  const SNoiseKind* entry = GetNoiseKind(index - 1);
  return entry ? entry->name : nullptr;
}
