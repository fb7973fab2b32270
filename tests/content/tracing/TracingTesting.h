#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "canvas/Canvas.h"
#include "content/tracing/TracingManager.h"
#include "document/project/ProjectInfo.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "tests/canvas/RendererTesting.h"

// A canvas that counts its view redraws.
class CountingCanvas : public CCanvas {
 public:
  void RedrawView(int present) override {
    ++redraws;
    CCanvas::RedrawView(present);
  }
  int redraws = 0;
};

// The backbone as the tracing manager reaches it: every message it is
// sent is kept and handed on to the canvas, as the real one does.
class TracingBackboneTarget : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    sent.push_back(code);
    const int handed = canvas ? canvas->OnMessage(code, sender, payload, set) : 0;
    return code == CTracingManager::kMessageSetImage && refuseImage ? refuseImage : handed;
  }
  int Count(uint32_t code) const {
    int n = 0;
    for (const uint32_t c : sent) n += c == code;
    return n;
  }
  CCanvas* canvas = nullptr;
  std::vector<uint32_t> sent;
  // A later receiver that answers the picture's hand-round with this.
  int refuseImage = 0;
};

// Registers the tracing manager's creator for the canvases made while it
// lives.
struct TracingCreatorScope {
  TracingCreatorScope() { RegisterTracingManagerCreator(); }
  ~TracingCreatorScope() { SetCanvasTracingCreator(nullptr); }
};

// A canvas of the size shown at the origin of a window-sized widget at zoom
// 1, so that window and canvas points agree; its tracing manager is real
// and the backbone routes back to the canvas.
class TracingFixture : public ::testing::Test {
 protected:
  void MakeCanvas(int width, int height, int windowWidth = 0, int windowHeight = 0) {
    parent.SetSize(windowWidth ? windowWidth : width, windowHeight ? windowHeight : height, 0);
    shown = new CWidget();
    shown->SetSize(parent.GetWidth(), parent.GetHeight(), 0);
    parent.AddChild(shown, 0);
    canvas.SetWidget(shown);
    ASSERT_EQ(canvas.Init(), 0);
    CProjectInfo description;
    description.width = width;
    description.height = height;
    ASSERT_EQ(canvas.SetUpForSize(description), 0);
    canvas.SetViewOrigin(0, 0, 0);
    target.canvas = &canvas;
    tCCmdTarget::SetBackboneTarget(&target);
    target.sent.clear();
    canvas.redraws = 0;
  }
  void TearDown() override { tCCmdTarget::SetBackboneTarget(nullptr); }
  CTracingManager& Tracing() { return *dynamic_cast<CTracingManager*>(canvas.GetTracing()); }
  // A picture whose pixel (x, y) is the function's.
  template <class F>
  static CImage* Picture(int width, int height, F colour) {
    auto* image = new CImage(width, height, 0);
    CImNav nav(image);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = colour(x, y);
    return image;
  }
  int Send(uint32_t code, int64_t payload, int set = 1) {
    return canvas.OnMessage(code, nullptr, payload, set);
  }

  TracingCreatorScope creator;
  RendererBackbone backbone;
  TracingBackboneTarget target;
  CWidget parent;
  CWidget* shown = nullptr;
  CountingCanvas canvas;
};
