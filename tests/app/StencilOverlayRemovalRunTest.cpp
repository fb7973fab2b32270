// A stencil removed while the transform overlay is on it, in the program on
// the headless display: the overlay is opened on the stencil as a click of
// the move tool opens it, the painting's replacement removes every stencil without
// presenting, and the overlay's end brings the window up to date at once.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/widgets/Widget.h"
#include "tests/app/ProgramRunTesting.h"
#include "tools/base/XFormOverlayManager.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr uint32_t kLoadStencilFromStream = 0xB2DFA18Cu;
constexpr int kTickLimit = 200;

class OverlayRemovalApp : public CDWKApp {
 public:
  explicit OverlayRemovalApp(platform::headless::HeadlessPlatform& headless)
      : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CTN3FrisketManager* stencils = GetUIManager()->GetFrisketManager();
    if (ticks == 1) {
      placed = PlaceSolidStencil();
    } else if (ticks == 2 && stencils->GetCount() == 1) {
      // Placed stencils land at a random spot, which a pane may cover; the
      // canvas centre lies in the open.
      stencils->GetAt(0)->SetCanvasPosition({0.0f, 0.0f}, 1);
      // As a click of the move tool on the stencil does.
      opened = stencils->BeginOverlayTransform(0);
      centre = WindowPixelOf(stencils->GetAt(0)->GetCanvasCentre());
    } else if (ticks == 5) {
      CXFormOverlayManager& overlay = GetBackbone()->GetTransformOverlay();
      overlayOnStencil = overlay.IsActive() && overlay.GetTarget() == stencils;
      shown = PixelAt(centre);
      stencils->OnMessage(CTN3FrisketManager::kMessageRemoveQuietly, nullptr, 0, 1);
      // Read before the next tick could draw anything.
      atRemoval = PixelAt(centre);
      overlayAfter = overlay.IsActive();
      removed = true;
    } else if (removed && ++m_settling > 3) {
      settled = PixelAt(centre);
      QuitWithoutSaving(*this);
    }
    if (ticks >= kTickLimit && !IsQuitting()) QuitWithoutSaving(*this);
    return result;
  }

  int ticks = 0;
  int placed = -1;
  int opened = -1;
  bool removed = false;
  bool overlayOnStencil = false;
  int overlayAfter = -1;
  tCPoint centre;
  // The window pixel at the stencil's centre with the stencil shown, right
  // after the removal, and once the program has run on.
  uint32_t shown = 0, atRemoval = 0, settled = 0;

 private:
  int PlaceSolidStencil() {
    CImage8 square(96, 96);
    CImNav8(&square).Fill(255);
    tCMemFile png;
    SaveImageToStream(&png, &square, tCString(u"PNG"), ImageSaveOptions());
    png.SeekToStart();
    return GetUIManager()->ExecuteCommand(kLoadStencilFromStream,
                                          CommandParameter::Record<tCStream>(&png), nullptr);
  }

  tCPoint WindowPixelOf(tCPointF cell) const {
    CCanvas* canvas = GetBackbone()->GetCanvas();
    const tCPointF at = canvas->CanvasToWindow(cell);
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::floor(at.x)),
            widget.y + static_cast<int>(std::floor(at.y))};
  }

  uint32_t PixelAt(tCPoint p) const {
    WindowImage image;
    if (!m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), image)) return 0;
    if (p.x < 0 || p.y < 0 || p.x >= image.width || p.y >= image.height) return 0;
    return image.pixels[static_cast<size_t>(p.y * image.width + p.x)] & 0xFFFFFFu;
  }

  platform::headless::HeadlessPlatform& m_headless;
  int m_settling = 0;
};

using StencilOverlayRemovalRunTest =
    ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(StencilOverlayRemovalRunTest, TheWindowShowsTheCanvasAsSoonAsTheTransformedStencilGoes) {
  WriteProgramStrings();
  OverlayRemovalApp app(headless);
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit);
  ASSERT_EQ(app.placed, 0);
  ASSERT_TRUE(app.removed);
  ASSERT_EQ(app.opened, 0);
  ASSERT_TRUE(app.overlayOnStencil);
  EXPECT_EQ(app.overlayAfter, 0);
  // Nothing else draws that part of the window again: without the
  // overlay's present the stencil would stay on screen.
  EXPECT_NE(app.atRemoval, app.shown) << "the stencil leaves the window as it goes";
  EXPECT_EQ(app.settled, app.atRemoval);
}

}  // namespace
