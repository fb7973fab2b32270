#pragma once
#include <memory>

#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "document/project/ProjectInfo.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "tests/content/stencils/StencilTesting.h"
#include "tests/paint/MessageLog.h"

// A stencil manager over a real canvas of the size, whose view widget and
// stencil container lie at the window's origin as large as the canvas, so
// that canvas cells land one to one on window pixels; the backbone and the
// backdrop keep every message.
class StencilManagerTest : public ::testing::Test {
 public:
  explicit StencilManagerTest(int width = 200, int height = 160) : width(width), height(height) {}

  void SetUp() override {
    ASSERT_EQ(canvas.Init(), 0);
    CProjectInfo painting;
    painting.width = width;
    painting.height = height;
    ASSERT_EQ(canvas.SetUpForSize(painting), 0);
    view.SetSize(static_cast<float>(width), static_cast<float>(height), 0);
    container.SetSize(static_cast<float>(width), static_cast<float>(height), 0);
    container.SetVisible(1, 0);
    canvas.SetWidget(&view);
    manager.SetCanvas(&canvas);
    manager.SetContainer(&container);
    backbone.messages.clear();
  }

  // A stencil of the mask (a bitmap) or of the shape, in the mode, placed
  // with its centre at the canvas point.
  CFrisketWidget* Add(CImage8* mask, int shape, int mode, tCPointF centre, float rotation = 0.0f) {
    auto* stencil = new CFrisketWidget;
    stencil->SetHost(&manager);
    if (mask)
      stencil->SetMaskImage(mask);
    else
      stencil->SetShape(shape);
    stencil->SetMode(mode, 0);
    const tCPointF position = centre - tCPointF{width / 2.0f, height / 2.0f};
    if (manager.AddStencil(stencil, 1.0f, rotation, position) != 0) {
      delete stencil;
      return nullptr;
    }
    return stencil;
  }

  int Low(int x, int y) { return LowAt(canvas.GetSelectionMask(), x, y); }
  int Edge(int x, int y) {
    CImNav8 nav(manager.GetEdgeImage());
    return nav.GetRow(y)[x];
  }
  int EdgeCount() {
    CImNav8 nav(manager.GetEdgeImage());
    int count = 0;
    for (int y = 0; y < nav.GetHeight(); ++y)
      for (int x = 0; x < nav.GetWidth(); ++x) count += nav.GetRow(y)[x] != 0;
    return count;
  }

  int width;
  int height;
  MessageLog backbone{MessageLog::Role::kBackbone};
  MessageLog backdrop{MessageLog::Role::kBackdrop};
  CCanvas canvas;
  CWidget view;
  CWidget container;
  // Last: it goes before the stencils' container.
  CTN3FrisketManager manager;
};
