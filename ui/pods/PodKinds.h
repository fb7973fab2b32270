#pragma once
#include <cstdint>

#include "ui/pods/Pod.h"

class CImage;
class CProjectInfo;

// The pods that show the application's state. Each finds its display
// child at Setup; without it its display operations do nothing.

// The current tool: its icon is the pod's body, its size a percentage.
class CTN3ToolPod : public CTN3Pod {
 public:
  static constexpr int kSizeLabelId = 109029;
  CTN3ToolPod();
  int Setup(int iconId, int second) override;
  // The tool's command (-1: the current tool's) and whether it has a size.
  int ShowTool(int command, int repaint);
  // Size in 0..1, -1 asks the backbone: 0 or the query's failure.
  int ShowSize(float size, int repaint);
  // The label's text for a size: at least 1 %.
  static tCString SizeText(float size);

 private:
  CWidget* m_sizeLabel = nullptr;
};

class CTN3ColourPod : public CTN3Pod {
 public:
  static constexpr int kSwatchId = 109037;
  static constexpr int kTraceMarkId = 109038;
  int Setup(int iconId, int second) override;
  // ARGB, or -1 for the backbone's current colour.
  int SetColour(int64_t colour, int updateNow);
  int ShowTraceMark(int on, int updateNow);

 private:
  CWidget* m_swatch = nullptr;
};

// The glass of water that cleans the brush.
class CTN3GlassPod : public CTN3Pod {
 public:
  static constexpr int kWaterId = 109047;
  // The weight of the paint a cleaning leaves in the water, of 256.
  static constexpr uint32_t kTintWeight = 80;
  int Setup(int iconId, int second) override;
  // A colour without alpha byte (0, say) is the backbone's current colour.
  // Exact: the glass becomes it; else a light wash of it (kTintWeight of
  // 256) goes over the glass. The glass stays opaque. Always 0.
  int TintGlass(uint32_t colour, int repaint, int exact);
  // The source over the glass colour by the source's alpha byte; the
  // glass keeps its alpha.
  static uint32_t WashOver(uint32_t source, uint32_t glass);

 private:
  CWidget* m_water = nullptr;
};

class CTN3LayerPod : public CTN3Pod {
 public:
  static constexpr int kThumbnailId = 109031;
  // The layer manager's thumbnails, and the pod's own, fit these.
  static constexpr int kManagerWidth = 95;
  static constexpr int kManagerHeight = 60;
  static constexpr int kPodWidth = 52;
  static constexpr int kPodHeight = 36;
  static constexpr int kThumbnailCentreY = 20;
  int Setup(int iconId, int second) override;
  int Refresh(int opening) override;
  // The painting's size fitted into the thumbnails (null: the current
  // painting's; nothing without one): 0, or the layer manager's refusal of
  // its size.
  int FitThumbnail(const CProjectInfo* info);
  // The layer (-1 the current one) drawn into the thumbnail while shown.
  int UpdateThumbnail(int layer, int repaint);

 private:
  CWidget* m_thumbnail = nullptr;
};

class CTN3MenuPod : public CTN3Pod {
 public:
  static constexpr int kMenuIconId = 109042;
  static constexpr int kMenuLabelId = 109041;
  // 22 without its icon.
  int Setup(int iconId, int second) override;
};

class CTN3PresetsPod : public CTN3Pod {
 public:
  static constexpr int kCountLabelId = 109024;
  static constexpr int kEmptyMarkId = 109026;
  int Setup(int iconId, int second) override;
  // -1 counts the current tool's presets; below 0 shows the empty mark.
  int ShowCount(int count, int repaint);

 private:
  CWidget* m_count = nullptr;
};

class CTN3RefsPod : public CTN3Pod {
 public:
  // The string of the pod's name, singular (part 0) and plural (part 1).
  static constexpr int kNameString = 109034;
  int Setup(int iconId, int second) override;
  // -1 counts the reference images.
  int ShowCount(int count, int repaint);
};

// The tracing pod: its face shows the tracing picture, fitted and centred,
// or a near-white plate without one.
class CTN3TracePod : public CTN3Pod {
 public:
  static constexpr int kPreviewId = 109033;
  // Finds the preview and shows the current picture.
  int Setup(int iconId, int second) override;
  // The picture (null: none) drawn into the preview: 0.
  int SetPreviewImage(CImage* picture, int present);

 private:
  CWidget* m_preview = nullptr;
};
