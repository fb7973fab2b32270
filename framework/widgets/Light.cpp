/*
 * Holds the lighting state for shading: single lights, the shared list of lights and one base
 * light under them. Float settings are the source of truth, and integer forms are derived from
 * them again after each change made through a setter. The shared objects live in function statics
 * that are built on first use and can be put back by ResetLighting. A light's record also carries
 * the shared base light, so reading a light can change the lighting outside that object.
 */
#include "framework/widgets/Light.h"

#include <cmath>
#include <optional>

#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"

namespace {

constexpr int32_t kTagDirection = ChunkTag('d', 'r', 'c', 't');
constexpr int32_t kTagColour = ChunkTag('c', 'o', 'l', 'r');
constexpr int32_t kTagDiffuse = ChunkTag('d', 'f', 's', 't');
constexpr int32_t kTagSpecular = ChunkTag('p', 'h', 's', 't');
constexpr int32_t kTagSize = ChunkTag('p', 'h', 's', 'z');
constexpr int32_t kTagWidth = ChunkTag('p', 'h', 'w', 't');
constexpr int32_t kTagMetal = ChunkTag('m', 'e', 't', 'l');
constexpr int32_t kTagActive = ChunkTag('a', 'c', 't', 'v');
constexpr int32_t kTagBaseColour = ChunkTag('a', 'm', 'c', 'l');
constexpr int32_t kTagBaseStrength = ChunkTag('a', 'm', 's', 't');

// Terms run red, green, blue and carry 8 fractional bits, because alpha counts from 1 to 256. The
// defaults give 256 * 0.2 * 255 = 13056, which is 51 in whole channel units.
void UpdateBaseTerms(SBaseLight& base) {
  const float alpha = static_cast<float>((base.colour >> 24) + 1);
  for (int i = 0; i < 3; ++i) {
    const float channel = static_cast<float>((base.colour >> (16 - 8 * i)) & 0xFF);
    base.terms[i] = RoundHalfEvenToInt(alpha * base.strength * channel);
  }
}

// The struct starts with zero terms, so they are computed before anyone can read them.
SBaseLight MadeBaseLight() {
  SBaseLight base;
  UpdateBaseTerms(base);
  return base;
}

// Made on first use, not while the program starts.
SBaseLight& BaseLight() {
  static SBaseLight base = MadeBaseLight();
  return base;
}

// The optional tells a list not yet made from one that a caller has emptied. ResetLighting
// destroys the vector, so references to it must not be kept across that call.
std::optional<CLightList>& GlobalLights() {
  static std::optional<CLightList> lights;
  return lights;
}

}  // namespace

// Going through SetDirection also computes the fixed-point forms from the member defaults. The
// vector's length is about 81.2, so the stored direction is roughly (-0.62, 0.62, 0.49).
CLight::CLight() { SetDirection(-50.0f, 50.0f, 40.0f); }

void CLight::SetDirection(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  m_direction = length > 0.0f ? Vector{x / length, y / length, z / length} : Vector{0, 0, 0};
  UpdateVectors();
}

void CLight::SetDiffuse(float diffuse) {
  m_diffuse = diffuse;
  UpdateVectors();
}

void CLight::SetSpecular(float specular) {
  m_specular = specular;
  UpdateVectors();
}

void CLight::SetSharpness(float sharpness) {
  m_sharpness = sharpness;
  UpdateVectors();
}

void CLight::SetColour(uint32_t colour) {
  m_colour = colour;
  UpdateVectors();
}

// Only the settings are copied; the fixed-point forms are worked out again from them. The state of
// the base class is left alone.
void CLight::CopyFrom(const CLight& other) {
  m_direction = other.m_direction;
  m_colour = other.m_colour;
  m_diffuse = other.m_diffuse;
  m_specular = other.m_specular;
  m_sharpness = other.m_sharpness;
  width = other.width;
  metal = other.metal;
  negative = other.negative;
  active = other.active;
  UpdateVectors();
}

// The half vector lies midway between the light's direction and the z axis toward the viewer, and
// is normalised once here so that shading need not do it per pixel. A direction of (0, 0, -1)
// makes it zero, and the length test then avoids a division by zero. Vectors and the specular
// strength have 16 fractional bits.
void CLight::UpdateVectors() {
  const Vector d = m_direction;
  Vector half{d.x, d.y, d.z + 1.0f};
  const float length = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
  if (length > 0.0f) half = {half.x / length, half.y / length, half.z / length};
  halfVector[0] = RoundHalfEvenToInt(half.x * 65536.0f);
  halfVector[1] = RoundHalfEvenToInt(half.y * 65536.0f);
  halfVector[2] = RoundHalfEvenToInt(half.z * 65536.0f);
  diffuseVector[0] = RoundHalfEvenToInt(d.x * m_diffuse * 65536.0f);
  diffuseVector[1] = RoundHalfEvenToInt(d.y * m_diffuse * 65536.0f);
  diffuseVector[2] = RoundHalfEvenToInt(d.z * m_diffuse * 65536.0f);
  specularFixed = RoundHalfEvenToInt(m_specular * 65536.0f);
  // Squaring spreads the exponent from 1 at sharpness 0 to 257 at sharpness 1; the default 0.4
  // gives 41.96, rounded to 42.
  exponent = RoundHalfEvenToInt(m_sharpness * m_sharpness * 256.0f + 1.0f);
  // The colour's alpha acts as brightness: 0x80D0D0FF has alpha 129 after the added one, so red
  // and green become 104 and blue 128.
  const uint32_t alpha = (m_colour >> 24) + 1;
  red = static_cast<int32_t>((((m_colour >> 16) & 0xFF) * alpha) >> 8);
  green = static_cast<int32_t>((((m_colour >> 8) & 0xFF) * alpha) >> 8);
  blue = static_cast<int32_t>(((m_colour & 0xFF) * alpha) >> 8);
}

int CLight::Write(tCStream* stream) const {
  int64_t header = 0;
  if (const int result = BeginChunk(stream, kTagLight, &header)) return result;
  // A braced list is evaluated from left to right, which fixes the order of the chunks. All of
  // them are attempted, and the first error is returned afterwards.
  const int results[] = {
      WriteChunkVector3F(stream, kTagDirection, m_direction.x, m_direction.y, m_direction.z),
      WriteChunkUInt32(stream, kTagColour, m_colour),
      WriteChunkFloat(stream, kTagDiffuse, m_diffuse),
      WriteChunkFloat(stream, kTagSpecular, m_specular),
      WriteChunkFloat(stream, kTagSize, 1.0f - m_sharpness),
      WriteChunkFloat(stream, kTagWidth, width),
      WriteChunkInt32(stream, kTagMetal, metal),
      WriteChunkInt32(stream, kTagActive, active),
      WriteChunkUInt32(stream, kTagBaseColour, GetBaseLight().colour),
      WriteChunkFloat(stream, kTagBaseStrength, GetBaseLight().strength)};
  for (const int result : results)
    if (result) return result;
  return EndChunk(stream, header);
}

// Settings are applied as their chunks arrive, so an error midway leaves the earlier ones changed,
// and a setting without a chunk keeps its value.
int CLight::Read(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  tCChunkWalker record(stream);
  if (!record.Next()) return record.Error() ? record.Error() : kResultReadWriteFailed;
  if (record.Tag() != kTagLight) return kResultBadParameter;
  tCChunkWalker walk = record.Inner();
  while (walk.Next()) {
    float f = 0.0f;
    int32_t i = 0;
    uint32_t u = 0;
    switch (walk.Tag()) {
      case kTagDirection: {
        float v[3] = {};
        // ReadValue answers nonzero on failure, so the direction changes only when all three
        // components were read.
        if (!walk.ReadValue(&v[0]) && !walk.ReadValue(&v[1]) && !walk.ReadValue(&v[2]))
          SetDirection(v[0], v[1], v[2]);
        break;
      }
      case kTagColour:
        if (!walk.ReadValue(&u)) SetColour(u);
        break;
      case kTagDiffuse:
        if (!walk.ReadValue(&f)) SetDiffuse(f);
        break;
      case kTagSpecular:
        if (!walk.ReadValue(&f)) SetSpecular(f);
        break;
      case kTagSize:
        // The record stores the highlight's size, the complement of sharpness: 0.6 in the stream
        // becomes 0.4 here, mirroring Write.
        if (!walk.ReadValue(&f)) SetSharpness(1.0f - f);
        break;
      case kTagWidth:
        if (!walk.ReadValue(&f)) width = f;
        break;
      case kTagMetal:
        if (!walk.ReadValue(&i)) metal = i;
        break;
      case kTagActive:
        if (!walk.ReadValue(&i)) active = i;
        break;
      case kTagBaseColour:
        // This goes to the base light shared by all lights, so the last record read decides it.
        if (!walk.ReadValue(&u)) SetBaseLightColour(u);
        break;
      case kTagBaseStrength:
        if (!walk.ReadValue(&f)) SetBaseLightStrength(f);
        break;
      default:
        break;
    }
  }
  // Next also ends the loop on an error, so the two endings are told apart here before the record
  // is left.
  if (const int error = walk.Error()) return error;
  return record.Skip();
}

CLightList& GetGlobalLights() {
  std::optional<CLightList>& lights = GlobalLights();
  if (!lights) {
    lights.emplace();
    lights->push_back(CLight());
    CLight second;
    second.SetDirection(100.0f, -100.0f, 10.0f);
    second.SetColour(0x80D0D0FF);
    lights->push_back(second);
  }
  return *lights;
}

const SBaseLight& GetBaseLight() { return BaseLight(); }

void SetBaseLightColour(uint32_t colour) {
  BaseLight().colour = colour;
  UpdateBaseTerms(BaseLight());
}

// The terms are not computed on reading, so a change of strength or colour has to refresh them at
// once.
void SetBaseLightStrength(float strength) {
  BaseLight().strength = strength;
  UpdateBaseTerms(BaseLight());
}

void ResetLighting() {
  GlobalLights().reset();
  BaseLight() = MadeBaseLight();
}
