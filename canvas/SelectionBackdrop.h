#pragma once
#include <memory>

#include "framework/base/Geometry.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"

// A backdrop that shows a canvas keeps the selection's outline in its own
// pixels: one bit per pixel, bit x % 32 of word x / 32 of row y standing
// for pixel (x, y), with the rectangle of the set bits and whether the
// bits were built since the bitmap was made.
class CSelectionBackdrop : public CBackdrop {
 public:
  CSelectionBackdrop();
  ~CSelectionBackdrop() override;

  // The backdrop's new size comes with a blank bitmap of that size, not yet
  // built, and an empty rectangle; 5 when the bitmap cannot be made (there
  // is then none).
  int SetSize(float width, float height, int present) override;

  // Null until the first size.
  CImage* GetSelectionOutlineBitmap() const { return m_outlineBitmap.get(); }
  const tCRect& GetSelectionOutlineRectangle() const { return m_outlineRect; }
  void SetSelectionOutlineRectangle(const tCRect& rect) { m_outlineRect = rect; }
  int GetSelectionOutlineValid() const { return m_outlineValid; }
  void SetSelectionOutlineValid(int valid) { m_outlineValid = valid; }

  // A message or hint the window lays over the canvas (state 1 or more)
  // goes at the next press on the canvas, which does nothing else; the
  // main window shows one.
  virtual int GetOverlayState() const { return 0; }
  virtual void DismissOverlay() {}

  // Words per bitmap row for a width in pixels.
  static int OutlineWords(int width) { return (width + 31) / 32; }

 private:
  std::unique_ptr<CImage> m_outlineBitmap;
  tCRect m_outlineRect;
  int m_outlineValid = 0;
};
