#pragma once
#include <cstdint>

#include "framework/widgets/Widget.h"

inline constexpr int32_t kWidgetTypeComposite = ChunkTag('c', 'o', 'w', 'g');

// The widget with a look of its own: it paints its area with a colour,
// optionally through a pixel blend mode, and its data block may attach
// effects. Panels and containers of the layouts are composite widgets.
class CCoWidget : public CWidget {
 public:
  static constexpr int kBlendModeMax = 27;

  CCoWidget() = default;
  ~CCoWidget() override = default;

  int32_t GetTypeCode() const override { return kWidgetTypeComposite; }

  // ARGB. A new colour repaints the widget.
  virtual int SetColour(uint32_t colour, int present);
  virtual uint32_t GetColour() const { return m_colour; }
  // 0 paints with the current plot operation, 1 to 27 through that pixel
  // blend function; 6 and nothing changed for any other value, for which no
  // function exists. A new mode repaints the widget.
  virtual int GetBlendMode() const { return m_blendMode; }
  virtual int SetBlendMode(int mode, int present);

  // The colour over the rectangle (own coordinates) at the opacity; an
  // opaque widget paints it with alpha 255. 5 when the target cannot be
  // locked.
  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;
  // Hit wherever its opacity reaches its hit threshold.
  int HitTest(tCPoint point) override;
  // The frame (at the origin) filled with 255 when opaque, else with the
  // colour's alpha.
  int BuildHitMask(CImage8* mask) override;

  int ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) override;
  static const SWidgetChunkTable& DataChunks();

  static CCoWidget* CreateFromResource(int id, tCStream* file, tCResourceDirectory* directory);
  static CCoWidget* CreateFromResourceName(const tCString& name, tCStream* file,
                                           tCResourceDirectory* directory);

 protected:
  // For a data block: stores without repainting.
  void StoreColour(uint32_t colour) { m_colour = colour; }

 private:
  uint32_t m_colour = 0xFFFFFFFF;
  int m_blendMode = 0;
};
