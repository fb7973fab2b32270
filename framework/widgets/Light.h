#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/BaseObject.h"
#include "framework/base/ChunkHeader.h"

class tCStream;

inline constexpr int32_t kTagLight = ChunkTag('l', 'g', 'h', 't');

// A light of the shiny widgets: a direction toward it, a colour, diffuse
// and specular strengths. The shading reads the fixed-point forms, which
// every setter keeps up to date.
class CLight : public tCBaseObject {
 public:
  CLight();
  ~CLight() override = default;
  CLight(const CLight& other) { CopyFrom(other); }
  CLight& operator=(const CLight& other) {
    CopyFrom(other);
    return *this;
  }

  // The record: 'lght', a 64-bit length, then its tagged chunks. Read
  // answers 6 for another tag and stream or chunk errors as they come;
  // unknown chunks are skipped.
  virtual int Read(tCStream* stream);
  virtual int Write(tCStream* stream) const;

  // Normalised; a zero vector stays zero.
  void SetDirection(float x, float y, float z);
  void SetDiffuse(float diffuse);
  void SetSpecular(float specular);
  // Sharpness is 1 - size of the highlight.
  void SetSharpness(float sharpness);
  void SetColour(uint32_t colour);
  void CopyFrom(const CLight& other);

  struct Vector {
    float x, y, z;
  };
  Vector GetDirection() const { return m_direction; }
  uint32_t GetColour() const { return m_colour; }
  float GetDiffuse() const { return m_diffuse; }
  float GetSpecular() const { return m_specular; }
  float GetSharpness() const { return m_sharpness; }

  float width = 0.5f;
  int metal = 1;
  int negative = 0;
  int active = 1;

  // Fixed-point forms for the shading.
  int32_t halfVector[3] = {};
  int32_t diffuseVector[3] = {};
  int32_t specularFixed = 52429;
  int32_t exponent = 42;
  int32_t red = 255;
  int32_t green = 255;
  int32_t blue = 255;

 private:
  void UpdateVectors();

  Vector m_direction{0, 0, 0};
  uint32_t m_colour = 0xFFFFFFFF;
  float m_diffuse = 1.0f;
  float m_specular = 0.8f;
  float m_sharpness = 0.4f;
};

using CLightList = std::vector<CLight>;

// The lights shared by every shiny widget without lights of its own: a
// default light and a dimmer bluish one from the other side, made on first
// use.
CLightList& GetGlobalLights();

// The uniform light under all others, as three per-channel terms.
struct SBaseLight {
  uint32_t colour = 0xFFFFFFFF;
  float strength = 0.2f;
  int32_t terms[3] = {};
};
const SBaseLight& GetBaseLight();
void SetBaseLightColour(uint32_t colour);
void SetBaseLightStrength(float strength);

// The global lights and the base light back to their start.
void ResetLighting();
