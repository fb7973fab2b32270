#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "framework/app/App.h"
#include "framework/app/PressureCurve.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "paint/LayerBackbone.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/base/ToolBase.h"
#include "ui/kit/CursorManager.h"
#include "ui/manager/UIManager.h"

// A tool whose nib the test sets: its outline is nib cells across at every
// size factor (times the factor when scaled), or none.
class OutlineTool : public CToolBase {
 public:
  explicit OutlineTool(int id) : CToolBase(id) {}
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 100.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  bool GetNibOutline(float sizeFactor, SNibOutline* outline) override {
    factors.push_back(sizeFactor);
    if (!hasOutline) return false;
    outline->size = scaled ? nib * sizeFactor : nib;
    outline->aspect = aspect;
    outline->secondForm = secondForm;
    return true;
  }
  float GetProperty(int id) override { return id == propertyId ? propertyValue : 0.0f; }
  // The head where the pen hovers, in canvas cells, moving along dir.
  void Hover(float x, float y, tCPointF dir = {1.0f, 0.0f}, float tilt = 1.0f) {
    SPenSample sample;
    sample.x = x;
    sample.y = y;
    sample.tilt = tilt;
    SetCurrentSample(sample);
    NewHd.dir = dir;
  }

  bool hasOutline = true;
  bool scaled = false;
  float nib = 40.0f;
  float aspect = 1.0f;
  int secondForm = 0;
  int propertyId = 0;
  float propertyValue = 0.0f;
  std::vector<float> factors;
};

// The backbone's stand-in: it owns the renderer, lit by its two lights.
class LightingBackbone : public CLayerBackbone {
 public:
  LightingBackbone() { renderer.SetUp(); }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  CTN3Renderer* GetRenderer() override { return &renderer; }
  CTN3Renderer renderer;
};

// The canvas's view: it keeps every rectangle it is asked to repaint, in
// its own pixels.
class RecordingView : public CWidget {
 public:
  int32_t GetTypeCode() const override { return 0x56494557; }
  void InvalidateRectInFrame(const tCRect& rect, int present) override {
    rects.push_back(rect);
    CWidget::InvalidateRectInFrame(rect, present);
  }
  std::vector<tCRect> rects;
};

// The main window of 400 x 300 on the headless display whose view shows a
// canvas of 200 x 150 cells at zoom 1 from the view's top-left, the cursor
// manager over it with a tool of the test's own as the current tool.
class CursorTest : public testing::Test {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  void SetUp() override {
    SetUIManager(&ui);
    tCCmdTarget::SetBackdropTarget(&ui);
    SetLayerBackbone(&backbone);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, kWidth, kHeight, "Cursors", 1), 0);
    ui.SetBackdrop(backdrop);
    view = new RecordingView();
    view->SetSize(kWidth, kHeight, 0);
    view->SetVisible(1, 0);
    ASSERT_EQ(backdrop->AddChild(view, 0), 0);
    backdrop->SetReady();
    canvas.SetWidget(view);
    canvas.SetViewOrigin(0, 0, 0);
    canvas.SetCurrentTool(&tool);
    cursors = std::make_unique<CTN2CursorManager>();
    cursors->SetCanvas(&canvas);
    ResetPressureCurve();
    view->rects.clear();
  }
  void TearDown() override {
    cursors.reset();
    canvas.SetWidget(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    SetLayerBackbone(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    SetUIManager(nullptr);
    ResetPressureCurve();
  }

  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }
  void Key(int virtualKey, bool down) {
    backend().InjectKey(GetMainWindow()->GetHandle(), virtualKey, down);
    platform::headless::RunUntilIdle(1000);
  }
  // The pointer's image for the view as the canvas asks for it.
  CursorCode CodeOverCanvas() {
    cursors->UpdateCursor(view, nullptr, 0);
    return cursors->GetCursorCode();
  }
  // Every pixel that the invalidated rectangles cover.
  std::vector<bool> Invalidated() const {
    std::vector<bool> covered(kWidth * kHeight, false);
    for (const tCRect& r : view->rects)
      for (int y = std::max(0, r.top); y < std::min(kHeight, r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(kWidth, r.right); ++x)
          covered[y * kWidth + x] = true;
    return covered;
  }
  // A window image of the view's size in one colour.
  static std::unique_ptr<CImage> Plain(PixelARGB colour, int width = kWidth, int height = kHeight) {
    auto image = std::make_unique<CImage>();
    EXPECT_EQ(image->Resize(width, height), 0);
    CImNav nav(image.get());
    for (int y = 0; y < nav.GetHeight(); ++y)
      std::fill(nav.GetRow(y), nav.GetRow(y) + nav.GetWidth(), colour);
    return image;
  }
  static std::vector<PixelARGB> Pixels(CImage* image) {
    CImNav nav(image);
    std::vector<PixelARGB> pixels;
    for (int y = 0; y < nav.GetHeight(); ++y)
      pixels.insert(pixels.end(), nav.GetRow(y), nav.GetRow(y) + nav.GetWidth());
    return pixels;
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  CTN3UIManager ui;
  LightingBackbone backbone;
  CBackdrop* backdrop = nullptr;
  RecordingView* view = nullptr;
  CCanvas canvas{200, 150};
  OutlineTool tool{tool_id::kEraser};
  std::unique_ptr<CTN2CursorManager> cursors;
};
