#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"
#include "framework/imaging/Gradient.h"
#include "framework/imaging/NoiseBlend.h"
#include "framework/imaging/NoiseKinds.h"

class tCChunkWalker;
class tCStream;

// The description of a procedural noise texture: which noise kind, how it
// is blended, its scale, angle, offset and seed, and the colours its values
// map to, stored as the 'nois' record of a tagged-chunk stream. Nothing draws
// it yet; its owners keep and restore the description.
class CNoise : public tCBaseObject {
 public:
  // The defaults; also fills the shared gradient table of the gradient noise
  // kinds the first time.
  CNoise();
  ~CNoise() override;

  // Reads a 'nois' record at the stream's position and leaves the stream
  // behind it: 6 when the record is not 'nois' (nothing read); 16 for a
  // record or chunk that does not lie whole in the data, 25 for a negative
  // size; the gradient's or the stream's code. Fields read before a failure
  // keep their new values.
  virtual int ReadRecord(tCStream* stream);
  virtual int WriteRecord(tCStream* stream);

  // Each keeps the other axis within a factor 30; the lower bound wins when
  // the range is empty (as for v <= 0).
  void SetScaleX(float v);
  void SetScaleY(float v);
  // Any number is kept; only 0 to 37 have a generator.
  void SetKind(int32_t kind);
  // Mode 11 also draws a random secondary kind, which steps the noise random
  // source and so changes the values of every kind.
  void SetBlendMode(int32_t mode);

  tCPointF GetPan() const { return m_pan; }
  tCPointF GetScale() const { return m_scale; }
  int32_t GetKind() const { return m_kind; }
  int32_t GetSecondaryKind() const { return m_secondaryKind; }
  int32_t GetBlendMode() const { return m_blendMode; }
  NoiseKindFunction GetGenerator() const { return m_generator; }
  NoiseKindFunction GetSecondaryGenerator() const { return m_secondaryGenerator; }
  NoiseBlendFunction GetBlendFunction() const { return m_blendFunction; }
  const CGradient& GetGradient() const { return m_gradient; }
  CGradient& GetGradient() { return m_gradient; }
  int IsChanged() const { return m_changed; }

  // Plain fields; the record restores them.
  float m_angle = 0.0f;
  int64_t m_seed = 0;
  int32_t m_active = 1;
  float m_blendAmount = 1.0f;

 private:
  void DrawSecondaryKind();
  // One inner chunk of the record, the walker standing at its payload.
  int ReadChunk(tCChunkWalker* chunk, tCStream* stream);

  tCPointF m_scale{0.1f, 0.1f};
  tCPointF m_pan{0.0f, 0.0f};
  CGradient m_gradient{0xFF000000u, 0xFFFFFFFFu};
  int32_t m_kind = 4;
  int32_t m_secondaryKind = -1;
  int32_t m_blendMode = kNoiseBlendMix;
  int m_changed = 1;
  NoiseKindFunction m_generator = nullptr;
  NoiseBlendFunction m_blendFunction = nullptr;
  NoiseKindFunction m_secondaryGenerator = nullptr;
};
