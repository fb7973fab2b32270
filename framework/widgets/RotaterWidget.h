#pragma once
#include <cstdint>

#include "framework/imaging/GaussianPyramid.h"
#include "framework/widgets/ImWidget.h"

class CImageBase;

inline constexpr int32_t kWidgetTypeRotater = ChunkTag('r', 't', 'w', 'g');

// Shows a source picture turned and zoomed about the centres of the picture
// and of the widget, resampled into the widget's own image (transparent
// outside the picture). Shrunk to half or less it samples a pyramid level,
// so that the picture stays smooth. The owner sets the angle and the scale
// and then rebuilds or marks the widget dirty.
class CRotaterWidget : public CImWidget {
 public:
  CRotaterWidget() = default;
  ~CRotaterWidget() override;

  int32_t GetTypeCode() const override { return kWidgetTypeRotater; }

  // Takes the picture (the old one deleted unless a pool holds it), expands
  // it when it is held compressed and rebuilds the pyramid.
  int SetSourceImage(CImageBase* image, int present);
  CImageBase* GetSourceImage() const { return m_source; }
  int RebuildPyramid(int present);

  // Radians; positive turns clockwise on screen.
  void SetAngle(float angle) { m_angle = angle; }
  float GetAngle() const { return m_angle; }
  // Zoom on top of the fit of the source width to the widget's width.
  void SetScale(float scale) { m_scale = scale; }
  float GetScale() const { return m_scale; }
  void SetDirty() { m_dirty = 1; }
  int IsDirty() const { return m_dirty; }
  CGaussianPyramid& GetPyramid() { return m_pyramid; }

  // Renders the picture when both images have pixels.
  int UpdateImage() override;
  int RenderRotated();
  // Integer point maps between the widget's image and the source, rounded;
  // the point itself while there is no source to map to.
  tCPoint ViewToSource(tCPoint point) const;
  tCPoint SourceToView(tCPoint point) const;

  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;

 private:
  void ReleaseSource();
  // The effective scale: the source width fitted to the widget's, zoomed.
  float EffectiveScale() const;

  CImageBase* m_source = nullptr;
  int m_dirty = 1;
  float m_angle = 0.0f;
  float m_scale = 1.0f;
  CGaussianPyramid m_pyramid;
};
