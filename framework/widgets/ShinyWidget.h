#pragma once
#include <cstdint>

#include "framework/widgets/ImWidget.h"
#include "framework/widgets/Light.h"

class CImageBase;

inline constexpr int32_t kWidgetTypeShiny = ChunkTag('s', 'y', 'w', 'g');
// Tells a shiny widget that its parameters changed.
inline constexpr uint32_t kNotifyShinyChanged = 0xF1000100;

// Shows a source picture as a lit, embossed surface: its alpha, blurred, is
// the height; the slopes give each pixel a normal that the lights (and an
// optional reflected picture) shade; the lit picture is then turned and
// scaled into the widget's image. Users set the public parameters and then
// mark the widget dirty.
class CShinyWidget : public CImWidget {
 public:
  CShinyWidget() = default;
  ~CShinyWidget() override;

  int32_t GetTypeCode() const override { return kWidgetTypeShiny; }

  // Takes the picture (the old one deleted unless a pool holds it); the
  // height map follows its size.
  int SetSourceImage(CImageBase* image, int present);
  // Takes the reflected picture the same way.
  void SetEnvironmentImage(CImageBase* image);
  CImage* GetHeightMap() const { return m_heightMap; }
  void SetImageDirty() { m_imageDirty = 1; }

  int OnNotify(uint32_t code, tCCmdTarget* sender, int64_t value) override;
  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;
  int UpdateImage() override;
  int RebuildHeightMap();
  int Render();
  // Turns and scales the lit picture (the height map's size) into the
  // widget's image, about both centres.
  int PlaceLit(CImage* lit, float sine, float cosine);

  int32_t environmentStrength = 200;
  float rotation = 0.0f;
  float blurRadius = 7.0f;
  float scale = 1.0f;
  float bulge = 0.0f;
  float environmentDivisor = 8.0f;
  float normalStrength = 1.0f;
  int domeMode = 0;
  // The widget's own lights; the global ones while empty.
  CLightList ownLights;

 private:
  // Lights the source into the image of the height map's size.
  int LightInto(CImage* lit, const CLightList& lights, int32_t s16, int32_t c16);

  CImageBase* m_source = nullptr;
  CImage* m_heightMap = nullptr;
  CImageBase* m_environment = nullptr;
  int m_heightDirty = 1;
  int m_imageDirty = 1;
};
