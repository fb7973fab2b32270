#pragma once
#include <cstdint>
#include <optional>

#include "framework/base/Geometry.h"
#include "framework/widgets/ImWidget.h"

class CImageBase;

// The gauge of a dial: an image widget that paints a soft ring arc over
// its background, from the start of its sweep to the turn of its value,
// whenever a setting changed and it is next drawn. Turns are fractions of
// a circle counted from straight below the centre (0.5 below, 0.75 left,
// 1.0 above, 0.25 right); the sweep runs clockwise from startTurn (plus 1
// when negative) to endTurn.
class CTN3DialWidget : public CImWidget {
 public:
  static constexpr uint32_t kDefaultArcColour = 0xFF7ECF2Fu;
  static constexpr int kDefaultArcBlendMode = 27;

  CTN3DialWidget() = default;
  ~CTN3DialWidget() override;

  // Each setter marks the image to be painted again and repaints the frame.
  int SetInnerRadius(float radius, int present);
  int SetOuterRadius(float radius, int present);
  int SetArcColour(uint32_t colour, int present);
  // Clamped to the range.
  int SetValue(float value, int present);
  // The background, taken over unless a resource pool owns it, painted at
  // once; the failure of the painting or of the effects' refresh.
  int SetSourceImage(CImageBase* image, int present);

  // Paints the arc over the background into the widget's own image (made
  // for the widget's size when it has none): 0, 5 when the image cannot be
  // locked, or the copy's failure.
  int Render();
  int UpdateImage() override { return Render(); }
  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;

  // The value the pointer at the point (widget pixels) stands for; none
  // for a ring under a pixel wide.
  std::optional<float> ValueAtPoint(tCPoint point) const;

  float GetValue() const { return m_value; }
  float GetMinValue() const { return m_minValue; }
  float GetMaxValue() const { return m_maxValue; }
  float GetInnerRadius() const { return m_innerRadius; }
  float GetOuterRadius() const { return m_outerRadius; }
  uint32_t GetArcColour() const { return m_arcColour; }
  int IsDirty() const { return m_dirty; }
  int GetRenderCount() const { return m_renderCount; }

 private:
  // The start and end of the sweep in the turns the pointer's turn is
  // compared with.
  float SweepStart() const;
  float SweepEnd() const;
  tCPointF Centre(int width, int height) const;
  void Changed(int present);
  // The widget's own image of its size; null when it cannot be made.
  CImage* OwnImage();
  void ReleaseSourceImage();

  CImageBase* m_sourceImage = nullptr;
  int32_t m_arcBlendMode = kDefaultArcBlendMode;
  float m_innerRadius = 0.275f;
  float m_outerRadius = 0.465f;
  float m_startTurn = -0.25f;
  float m_endTurn = 0.25f;
  float m_centreX = 0.5f;
  float m_centreY = 1.0f;
  float m_value = 0.3f;
  int32_t m_dirty = 1;
  uint32_t m_arcColour = kDefaultArcColour;
  float m_minValue = 0.0f;
  float m_maxValue = 1.0f;
  // Paintings so far, for the checks that it paints only on a change.
  int m_renderCount = 0;
};
