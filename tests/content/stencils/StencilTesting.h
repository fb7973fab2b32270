#pragma once
#include <cmath>
#include <memory>
#include <vector>

#include "content/stencils/FrisketHost.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/LayerCanvas.h"

// A canvas of a size shown at a zoom, turned by a rotation in turns and
// flipped, with its view widget's top-left at the origin.
class FakeStencilCanvas : public CLayerCanvas {
 public:
  FakeStencilCanvas(int width, int height) : width(width), height(height) {
    view.SetSize(static_cast<float>(width), static_cast<float>(height), 0);
  }

  int GetWidth() const override { return width; }
  int GetHeight() const override { return height; }
  CImage16* GetSelectionMask() override { return nullptr; }
  int GetSelectionMode() const override { return 0; }
  CLayerManager* GetLayerManager() override { return nullptr; }
  CLayerRecorder* GetLayerRecorder() override { return nullptr; }
  CWidget* GetWidget() const override { return const_cast<CWidget*>(&view); }
  float GetZoom() const override { return zoom; }
  float GetRotation() const override { return turns; }

  // About the canvas centre, which stays at the view's centre.
  tCPointF CanvasToWindow(tCPointF p) const override {
    const tCPointF centre{width / 2.0f, height / 2.0f};
    tCPointF d = p - centre;
    if (flipHorizontal) d.x = -d.x;
    if (flipVertical) d.y = -d.y;
    const float a = 6.2831855f * turns;
    const tCPointF r{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    return centre + r * zoom;
  }
  tCPointF WindowToCanvas(tCPointF p) const override {
    const tCPointF centre{width / 2.0f, height / 2.0f};
    const tCPointF d = (p - centre) / zoom;
    const float a = -6.2831855f * turns;
    tCPointF r{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    if (flipHorizontal) r.x = -r.x;
    if (flipVertical) r.y = -r.y;
    return centre + r;
  }

  int width;
  int height;
  float zoom = 1.0f;
  float turns = 0.0f;
  int flipHorizontal = 0;
  int flipVertical = 0;
  CWidget view;
};

// The manager's side, counting what the stencil asks of it.
class FakeStencilHost : public CFrisketHost {
 public:
  explicit FakeStencilHost(CLayerCanvas* canvas) : canvas(canvas) {}

  CLayerCanvas* GetStencilCanvas() override { return canvas; }
  int RebuildProtection(const tCRect& rect) override {
    protectionRects.push_back(rect);
    return 0;
  }
  int RebuildEdges(const tCRect& rect) override {
    edgeRects.push_back(rect);
    return 0;
  }
  int AnnounceChange(CFrisketWidget*) override {
    ++announcements;
    return announceAnswer;
  }
  void ForgetStencil(CFrisketWidget* stencil) override { forgotten.push_back(stencil); }
  void EndOverlayTransform() override { ++overlayEnds; }

  CLayerCanvas* canvas;
  int overlayEnds = 0;
  std::vector<tCRect> protectionRects;
  std::vector<tCRect> edgeRects;
  int announcements = 0;
  int announceAnswer = 0;
  std::vector<CFrisketWidget*> forgotten;
};

// A mask of the size whose pixels come from the function of (x, y).
template <class Value>
CImage8* MakeMask(int width, int height, Value value) {
  auto* mask = new CImage8(width, height);
  CImNav8 nav(mask);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = static_cast<uint8_t>(value(x, y));
  return mask;
}

inline CImage8* SolidMask(int width, int height, int value = 255) {
  return MakeMask(width, height, [value](int, int) { return value; });
}

// A 16-bit mask with every element's high byte set to the value and the
// low byte 0.
inline std::unique_ptr<CImage16> ProtectionMask(int width, int height, int high) {
  auto mask = std::make_unique<CImage16>(width, height);
  CImNav16 nav(mask.get());
  nav.Fill(high << 8);
  return mask;
}

inline int LowAt(CImage16* mask, int x, int y) {
  CImNav16 nav(mask);
  return nav.GetRow(y)[x] & 0xFF;
}

// Every element's high byte equals the value.
inline bool HighBytesAre(CImage16* mask, int high) {
  CImNav16 nav(mask);
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x)
      if ((nav.GetRow(y)[x] >> 8) != high) return false;
  return true;
}

// Elements with a non-zero low byte.
inline int CoveredCount(CImage16* mask) {
  CImNav16 nav(mask);
  int count = 0;
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x) count += (nav.GetRow(y)[x] & 0xFF) != 0;
  return count;
}
