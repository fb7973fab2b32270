#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/widgets/WidgetEffect.h"

class CRLE8;

// The drop shadow of objects that lie on the canvas like sheets of card
// (stencils, rulers, reference pictures). It draws its owner's picture
// itself, over the shadow, and switches the owner's own drawing off. At
// rest the shadow is sharp and close, blurred at full size; lifted (while
// the owner is dragged) it is wider and further off, built at a quarter of
// the size so that it stays cheap to rebuild every step. Image and rotater
// widgets only.
class CWidgetEffectFrisketShadow : public CWidgetEffectBase {
 public:
  CWidgetEffectFrisketShadow();
  ~CWidgetEffectFrisketShadow() override;

  int Draw(const tCRect& rect, CImage* target, int opacity) override;
  // Rebuilds the cached shadow from the owner's picture: 0, or 5 when an
  // image or the mask cannot be made.
  int BuildFromImage(CImageBase* image) override;
  int Update() override { return 0; }

  // Each rebuilds through the owner when it changes the current state's
  // shape, then asks the owner to present when asked.
  int SetLifted(int lifted, int present);
  int SetBlurRadius(float radius, int present);
  int SetLiftedBlurRadius(float radius, int present);
  int SetOffset(tCPoint offset, int repaint);
  int SetLiftedOffset(tCPoint offset, int repaint);

  int IsLifted() const { return m_lifted; }
  float GetBlurRadius() const { return m_blurRadius; }
  float GetLiftedBlurRadius() const { return m_liftedBlurRadius; }
  tCPoint GetOffset() const { return m_offset; }
  tCPoint GetLiftedOffset() const { return m_liftedOffset; }
  // How far the shadow reaches beyond the owner in the current state.
  int GetMargin() const;
  // The cached mask: full size at rest, a quarter of it lifted.
  const CRLE8* GetShadowMask() const { return m_mask.get(); }
  // Rebuilds so far, for callers that must know a change rebuilt nothing.
  int GetBuildCount() const { return m_builds; }

 private:
  int BuildAtRest(CImageBase* picture, const tCRect& local, int margin);
  int BuildLifted(CImageBase* picture, const tCRect& local, int margin);
  // The shadow values under the owner's row y from column left on, for
  // the current state.
  void ShadowRow(int y, int left, std::vector<uint8_t>& values);
  // The owner rebuilds this effect; then presents when asked.
  int Rebuild(int present);

  std::unique_ptr<CRLE8> m_mask;
  float m_blurRadius = 7.0f;
  float m_liftedBlurRadius = 7.0f;
  tCPoint m_offset{8, 8};
  tCPoint m_liftedOffset{8, 8};
  int m_lifted = 0;
  int m_builds = 0;
};
