#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/Geometry.h"
#include "framework/imaging/Region.h"

class CImage;
class CImageBase;
class CWidget;

inline constexpr int32_t kEffectKindBase = ChunkTag('w', 'g', 'f', 'x');

// The effect groups of a widget, in drawing order.
inline constexpr int kEffectGroupUnder = 0;
inline constexpr int kEffectGroupContent = 1;
inline constexpr int kEffectGroupOver = 2;

// A drawing object attached to one widget that paints around, under or over
// its content. It knows its extent (the rectangle, in the widget's own
// coordinates) and paints any part of it on request; rectangles of its
// excluded region are never painted. Results are tCResult codes.
class CWidgetEffectBase : public tCBaseObject {
 public:
  CWidgetEffectBase() = default;
  ~CWidgetEffectBase() override = default;
  CWidgetEffectBase(const CWidgetEffectBase&) = delete;
  CWidgetEffectBase& operator=(const CWidgetEffectBase&) = delete;

  virtual int32_t GetTypeCode() const { return kEffectKindBase; }
  // Paints the part of the effect inside the rectangle.
  virtual int Draw(const tCRect& rect, CImage* target, int opacity) = 0;
  // The widget's pre-draw pass: no effect paints there.
  virtual int DrawToImage(const tCRect& /*rect*/, CImage* /*image*/, int /*opacity*/) { return 0; }
  // Rebuilds from the widget's image (its alpha is the shape); null stands
  // for no image.
  virtual int BuildFromImage(CImageBase* image) = 0;
  // Rebuilds from the widget's frame alone.
  virtual int Update() = 0;
  virtual int OnAreaChanged(CWidget* /*widget*/, const tCRect& /*rect*/) { return 0; }
  virtual void SetGroup(int group) { m_group = group; }
  virtual int GetGroup() const { return m_group; }
  virtual int SetOpacityAndApply(int opacity, int repaint) { return SetOpacity(opacity, repaint); }
  virtual int GetOpacity() const { return m_opacity; }
  // Repaints the widget's drawn area when attached.
  virtual int SetOpacity(int opacity, int repaint);

  // The excluded region, in the widget's own coordinates. Changing it
  // repaints the part of the widget's frame it meets; present only counts
  // when the widget is a backdrop.
  int ExcludeRect(const tCRect& rect, int present);
  int IncludeRect(const tCRect& rect, int present);
  void ClearExcludedRects(int repaint);
  const CRegion& GetExcluded() const { return m_excluded; }

  CWidget* GetWidget() const { return m_widget; }
  void SetWidget(CWidget* widget) { m_widget = widget; }
  const tCRect& GetRect() const { return m_rect; }
  void SetRect(const tCRect& rect) { m_rect = rect; }

 protected:
  // The widget applies the effect again (its rebuild and margins), when
  // attached; 0 otherwise.
  int ApplyToWidget(int repaint);
  // The widget's drawn area is painted again, when attached.
  void RepaintWidget(int repaint);

 private:
  int RepaintExcludedChange(const tCRect& rect, int present);

  CWidget* m_widget = nullptr;
  tCRect m_rect;
  int m_opacity = 255;
  CRegion m_excluded;
  int m_group = kEffectGroupUnder;
};
