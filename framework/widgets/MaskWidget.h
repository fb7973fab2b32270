#pragma once
#include <cstdint>

#include "framework/widgets/CoWidget.h"

class CImage8;

inline constexpr int32_t kWidgetTypeMask = ChunkTag('m', 'k', 'w', 'g');

// Paints its colour through an 8-bit mask: each mask value says how much of
// the colour covers that pixel. The mask is the widget's unless a resource
// pool holds it.
class CMaskWidget : public CCoWidget {
 public:
  CMaskWidget() = default;
  ~CMaskWidget() override;

  int32_t GetTypeCode() const override { return kWidgetTypeMask; }

  // The widget takes the mask's size.
  virtual int SizeToImage(int present);
  // Shows the mask (the old one released); sizeToImage sizes the widget to it.
  virtual int SetImage(CImage8* mask, int sizeToImage, int present);
  virtual CImage8* GetImage() const { return m_mask; }
  // Fills the whole mask with the colour's alpha; 5 when it cannot be
  // locked, 0 without a mask.
  virtual int UpdateImage();
  // Redraws what the effects make of the mask; repaints the widget.
  virtual int RefreshEffects(int present);

  // The colour through the mask (own coordinates), or the opaque colour
  // over the whole rectangle for an opaque widget.
  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;
  // Keeps the mask at the frame's size: one of another size is reallocated
  // and refilled, a missing one is made.
  int OnSizeChanged() override;

 protected:
  void ReleaseMask();

  CImage8* m_mask = nullptr;
};
