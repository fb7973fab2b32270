#pragma once
#include <cstdint>

#include "framework/base/ResourceObject.h"
#include "framework/imaging/Region.h"
#include "framework/widgets/CoWidget.h"

class tCMemFile;
class tCStream;

inline constexpr int32_t kWidgetTypeFrame = ChunkTag('f', 'm', 'w', 'g');

// Flat rectangles in two colours: the frame rectangles in the frame colour
// and the rest of the area (the fill region) in the composite colour. A
// pane draws the lines of a grid this way, over a transparent fill. The two
// regions stay disjoint and together cover the area after a size change or
// ClearFrameRects; rectangles are in the widget's own coordinates.
class CFrameWidget : public CCoWidget {
 public:
  CFrameWidget() = default;
  ~CFrameWidget() override = default;

  int32_t GetTypeCode() const override { return kWidgetTypeFrame; }

  // Repaints the frame, also when the colour is the same.
  virtual int SetFrameColour(uint32_t colour, int present);
  virtual uint32_t GetFrameColour() const { return m_frameColour; }
  // Set (the default), a size change drops the frame rectangles.
  virtual void SetResetOnResize(int reset) { m_resetOnResize = reset; }
  // 5 when a region cannot grow, before anything is repainted; 6 for an
  // inverted rectangle.
  virtual int AddFrameRect(const tCRect& rect, int present);
  virtual int RemoveFrameRect(const tCRect& rect, int present);
  virtual int ClearFrameRects(int present);

  const CRegion& GetFrameRects() const { return m_frameRects; }
  const CRegion& GetFillRegion() const { return m_fillRegion; }

  int ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) override;
  static const SWidgetChunkTable& DataChunks();
  // A new widget loaded from its record; null (nothing left) on failure.
  static CFrameWidget* CreateFromResourceName(const tCString& name, tCStream* file,
                                              tCResourceDirectory* directory);

  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;
  // The fill region becomes the new area; the frame rectangles are dropped
  // or, kept, cut out of it again (also where they now lie outside).
  int OnSizeChanged() override;

 protected:
  // Lays the loaded widget out, which gives it its size.
  int FinishDataBlock(CWidgetDataHolder& holder, tCStream* file) override;

 private:
  tCRect Area() const { return {0, 0, GetWidth(), GetHeight()}; }

  uint32_t m_frameColour = 0xFF000000;
  CRegion m_frameRects;
  CRegion m_fillRegion;
  int m_resetOnResize = 1;
};
