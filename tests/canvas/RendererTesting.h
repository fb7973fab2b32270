/*
 * Test support for rendering a canvas without the application around it. A test derives from the
 * fixture, calls MakeCanvas first, optionally lays grain or paints cells into a layer, then
 * renders and reads pixels back from the canvas's composite image. The renderer and canvas reach
 * their surroundings through the registered backbone, which hands out whatever its public fields
 * hold.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/cells/PaintCellNav.h"

// The backbone as the renderer reaches it: its renderer and the current
// paint colour; it counts the transform overlay's handle updates.
class RendererBackbone : public CLayerBackbone {
 public:
  // Registration lasts as long as the object. Destruction registers null rather than the previous
  // backbone, so two instances must not overlap.
  RendererBackbone() { SetLayerBackbone(this); }
  ~RendererBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  CTN3Renderer* GetRenderer() override { return renderer; }
  uint32_t GetPaintColour() override { return paintColour; }
  float GetMetallicValue() override { return metallic; }
  void UpdateTransformHandles() override { ++handleUpdates; }
  CLayerCanvas* GetLayerCanvas() override { return canvas; }

  CTN3Renderer* renderer = nullptr;
  // Stays null unless a test assigns it; MakeCanvas fills in only the renderer.
  CLayerCanvas* canvas = nullptr;
  int handleUpdates = 0;
  uint32_t paintColour = 0xFF000000u;
  float metallic = 0.0f;
};

// Sets the job group's processors and switch for one test.
class ThreadingScope {
 public:
  // The old values are read in the initialiser list, before the body overwrites them. The
  // destructor puts them back even when a failed ASSERT returns early from the test, and nested
  // scopes unwind correctly in reverse order.
  ThreadingScope(int processors, int multithreading)
      : m_processors(ProcessorCount.load()), m_multithreading(MultithreadingEnabled.load()) {
    ProcessorCount = processors;
    MultithreadingEnabled = multithreading;
  }
  ~ThreadingScope() {
    ProcessorCount = m_processors;
    MultithreadingEnabled = m_multithreading;
  }

 private:
  int m_processors;
  int m_multithreading;
};

// A canvas of a painting's size with its renderer set up (no reflection
// map: the tests have no resource file), white opaque paper without grain.
class RendererFixture : public ::testing::Test {
 protected:
  // A failed ASSERT returns from this function only, so the calling test carries on unless it
  // checks HasFatalFailure().
  void MakeCanvas(int width, int height) {
    ASSERT_EQ(canvas.Init(), 0);
    CProjectInfo description;
    description.width = width;
    description.height = height;
    ASSERT_EQ(canvas.SetUpForSize(description), 0);
    ASSERT_EQ(renderer.SetUp(), 0);
    backbone.renderer = &renderer;
    SetPaper(0xFFFFFFFFu, 255, 0.0f);
  }
  void SetPaper(uint32_t colour, int opacity, float grainDepth) {
    CCanvasInfo info;
    info.colour = colour;
    info.opacity = opacity;
    info.grainDepth = grainDepth;
    info.shine = 0.0f;
    info.reflect = 0.0f;
    canvas.GetLayerManager()->ExchangeCanvasInfo(&info, 1);
  }
  // A 32 x 32 grain of a fixed pattern.
  void LayPatternedGrain() {
    CImNav8 nav(&patternedGrain);
    // The low byte is kept: x = 20, y = 10 gives 400 + 70 = 470, stored as 214.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) nav.GetRow(y)[x] = static_cast<uint8_t>((x * x + y * 7) & 0xFF);
    canvas.GetLayerManager()->SetGrainImage(&patternedGrain);
  }
  // Null when the layer at the index is not a CLayer.
  CLayer* Layer(int index) {
    return dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetLayer(index));
  }
  // Writes the cell over the rectangle of the layer.
  static void Paint(CLayer* layer, const tCRect& r, const CPaintCell& cell) {
    // Right and bottom are exclusive: left 2, right 5 writes columns 2, 3 and 4.
    CPaintCellNav nav(layer->GetPaintCellMap());
    for (int y = r.top; y < r.bottom; ++y) {
      nav.Seek(r.left, y, 1);
      for (int x = r.left; x < r.right; ++x) *nav.NextCell(1) = cell;
    }
  }
  static CPaintCell Cell(uint32_t colour, int depth = 0, int shine = 0, int metal = 0) {
    CPaintCell c{};
    c.colour = colour;
    // Narrowing wraps silently: a depth of 65536 or a shine of 256 becomes 0.
    c.depth = static_cast<uint16_t>(depth);
    c.wetShine = static_cast<uint8_t>(shine);
    c.metallic = static_cast<uint8_t>(metal);
    return c;
  }
  int RenderWhole(int selector = -2, int paper = 0) {
    return renderer.RenderRegion(canvas.GetCompositeImage(), &canvas, 1, paper, selector, nullptr,
                                 0);
  }
  PixelARGB Pixel(int x, int y) {
    CImNav nav(canvas.GetCompositeImage());
    return nav.GetRow(y)[x];
  }
  // Row by row from the top, so pixel (x, y) is at y * width + x.
  std::vector<PixelARGB> Pixels() {
    CImNav nav(canvas.GetCompositeImage());
    std::vector<PixelARGB> out;
    for (int y = 0; y < nav.GetHeight(); ++y)
      out.insert(out.end(), nav.GetRow(y), nav.GetRow(y) + nav.GetWidth());
    return out;
  }
  // Sum of the three colour channels, not their mean, ignoring alpha: 0 to 765, with 0xFF102030
  // giving 16 + 32 + 48 = 96.
  static int Grey(PixelARGB p) {
    return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
  }

  // Declaration order matters: members are destroyed in reverse, so the backbone and the grain
  // image outlive the canvas and renderer that use them.
  RendererBackbone backbone;
  CImage8 patternedGrain{32, 32};
  CCanvas canvas;
  CTN3Renderer renderer;
};
