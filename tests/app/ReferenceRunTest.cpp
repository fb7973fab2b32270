// Reference pictures in the running program on the headless display: two
// pictures come through the stream command, show as framed pictures over
// the main window, travel in the saved painting and come back with their
// zoom, pan and tilt when the painting is opened from the command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "content/references/ReferenceManager.h"
#include "content/references/ReferenceWindow.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/File.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/RotaterWidget.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr uint32_t kCreateReferenceFromStream = 0xB2DFA188u;
// Ticks of 50 ms: the opening transitions have long ended by then.
constexpr int kSettledTick = 30;

// Stripes of two colours, a different pair for each picture.
std::unique_ptr<CImage> StripedPicture(int width, int height, PixelARGB a, PixelARGB b) {
  // The buffer is filled through CImNav, so the image has to stay alive while nav is in use; nav
  // works on the raw pointer and the caller gets the ownership.
  auto image = std::make_unique<CImage>(width, height);
  CImNav nav(image.get());
  // Whole 40-pixel cells alternate in both directions: (50, 10) gives 1 + 0, odd, so a; (50, 50)
  // gives 1 + 1, even, so b.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = ((x / 40 + y / 40) % 2) ? a : b;
  return image;
}

// What one window showed: its view and the window pixels of its picture's
// middle.
struct SShown {
  float zoom = 0.0f;
  tCPointF pan;
  float tilt = 0.0f;
  // Frame of the reference's own widget; its top left is the offset that turns the picture's frame
  // into window coordinates.
  tCRect pane;
  // Row by row from the top. Pixels outside the window are left out, so the length depends on how
  // much of the picture lies inside it.
  std::vector<uint32_t> middle;
};

// One run, steered by the fields set before it starts: load adds the pictures on tick 3, and on
// the settled tick the views are noted, a non-empty shotTo gets the window as a PNG and a
// non-empty saveTo gets the painting. The results stay in loaded, saved and shown for the test to
// read once the run has ended.
class ReferenceApp : public CDWKApp {
 public:
  explicit ReferenceApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    // Asking for the next tick every time keeps the count rising without any input; the quit hangs
    // on reaching kSettledTick.
    TickDemand().RequestTick();
    m_headless.GetClock().AdvanceMilliseconds(50);
    ++ticks;
    if (ticks == 3 && load) LoadPictures();
    // Pictures added on tick 3 have had 27 more ticks, 1350 ms of the fake clock. Noting comes
    // before saving, so what the test compares is the view as it stood when the painting was
    // written.
    if (ticks == kSettledTick) {
      Note();
      if (!saveTo.empty()) {
        CProjectInfo request;
        request.file = tCFRef(tCString(std::filesystem::path(saveTo).u16string().c_str()));
        saved = SendToBackbone(CDWKBackbone::kMessageSavePainting, this, PayloadOf(&request));
      }
      QuitWithoutSaving(*this);
    }
    return result;
  }

  bool load = false;
  std::string saveTo;
  std::string shotTo;
  int ticks = 0;
  // Stays -1 unless the save is reached, so a run that never saved cannot pass for the 0 of
  // success.
  int saved = -1;
  std::vector<int> loaded;
  // In the manager's index order, which the test relies on when it pairs the entries of two runs.
  std::vector<SShown> shown;

 private:
  // Null when there is no UI manager yet or the manager found is not a CTN3ReferenceManager, so
  // callers check before use.
  CTN3ReferenceManager* References() {
    CTN3UIManager* ui = GetUIManager();
    return ui ? dynamic_cast<CTN3ReferenceManager*>(ui->GetManager(InterfaceManager::kReferences))
              : nullptr;
  }
  void LoadPictures() {
    // The elements of an initializer list are const, so the unique_ptrs cannot be moved out; the
    // loop borrows each picture and the list frees them at the end.
    const auto pictures = {StripedPicture(640, 400, 0xFFD04030u, 0xFFF0E0A0u),
                           StripedPicture(300, 460, 0xFF3050C0u, 0xFFA0E0F0u)};
    for (const auto& picture : pictures) {
      tCMemFile png;
      SaveImageToStream(&png, picture.get(), tCString(u"PNG"), ImageSaveOptions());
      // Writing leaves the position at the end of the stream; without the rewind the command would
      // start reading past the PNG's data.
      png.SeekToStart();
      loaded.push_back(GetUIManager()->ExecuteCommand(
          kCreateReferenceFromStream, CommandParameter::Record<tCStream>(&png), nullptr));
    }
    // The second one zoomed, panned and moved, as a user leaves it.
    if (CTN2Reference* second = References() ? References()->GetReference(1) : nullptr) {
      CRotaterWidget* picture = second->GetImageWidget();
      // The picture's present angle is handed back in, so this step asks for a new zoom of 1.6 and
      // a new place but no new tilt.
      second->ApplyTransform({0.62f, 0.45f},
                             {static_cast<float>(picture->GetWidth()),
                              static_cast<float>(picture->GetHeight())},
                             1.6f, picture->GetAngle(), {30.0f, 12.0f});
    }
  }
  void Note() {
    WindowImage window;
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), window);
    if (!shotTo.empty()) SaveShot(window);
    CTN3ReferenceManager* references = References();
    for (int i = 0; references && i < references->GetCount(); ++i) {
      CTN2Reference* reference = references->GetReference(i);
      SShown s;
      s.zoom = reference->GetZoom();
      s.pan = reference->GetPan();
      s.tilt = reference->GetImageWidget()->GetAngle();
      s.pane = reference->GetWidget()->GetFrame();
      tCRect picture = reference->GetImageWidget()->GetFrame() + s.pane.TopLeft();
      // The inset on all four sides is three eighths of the width. A picture 200 wide and 200 high
      // loses 75 at each edge and leaves 50 by 50 pixels, clear of the frame. One no taller than
      // twice the inset, 150 here, leaves middle empty.
      const int w = picture.right - picture.left;
      for (int y = picture.top + w * 3 / 8; y < picture.bottom - w * 3 / 8; ++y)
        for (int x = picture.left + w * 3 / 8; x < picture.right - w * 3 / 8; ++x)
          if (x >= 0 && y >= 0 && x < window.width && y < window.height)
            s.middle.push_back(window.pixels[static_cast<size_t>(y) * window.width + x]);
      shown.push_back(s);
    }
  }
  void SaveShot(const WindowImage& window) {
    CImage image(window.width, window.height);
    CImNav nav(&image);
    for (int y = 0; y < window.height; ++y)
      for (int x = 0; x < window.width; ++x)
        nav.GetRow(y)[x] = window.pixels[static_cast<size_t>(y) * window.width + x] | 0xFF000000u;
    tCMemFile png;
    SaveImageToStream(&png, &image, tCString(u"PNG"), ImageSaveOptions());
    tCFile file;
    const tCFRef reference(tCString(std::filesystem::path(shotTo).u16string().c_str()));
    // A shot that cannot be opened for writing is skipped without a word, since no check depends
    // on it.
    if (file.Open(&reference, kFileReadWrite) == 0) {
      file.Write(png.GetData(), static_cast<int>(png.GetLength()));
      file.Close();
    }
  }

  // Not owned: the platform must outlive the app.
  platform::headless::HeadlessPlatform& m_headless;
};

class ReferenceRunTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    WriteProgramStrings();
  }
  // Where a person may look at what the window showed, when asked for.
  static std::string ShotPath(const char* name) {
    const char* folder = std::getenv("TINTORA_SHOT_FOLDER");
    // An unset variable gives an empty string, which both the app and the test take as "keep
    // nothing".
    return folder ? (std::filesystem::path(folder) / name).string() : std::string();
  }
};

}  // namespace

TEST_F(ReferenceRunTest, PicturesComeBackWithThePainting) {
  const std::string painting = scratch.Path("with references.ptg");
  std::vector<SShown> before;
  {
    ReferenceApp app(headless);
    app.load = true;
    app.saveTo = painting;
    app.shotTo = ShotPath("references-added.png");
    ASSERT_EQ(RunWithArguments(app, {}), 0);
    EXPECT_EQ(app.loaded, (std::vector<int>{0, 0}));
    ASSERT_EQ(app.saved, 0);
    // Copied out because the app ends with this block, before the second run starts on the same
    // platform.
    before = app.shown;
  }
  ASSERT_EQ(before.size(), 2u);
  if (const std::string kept = ShotPath("with references.ptg"); !kept.empty())
    std::filesystem::copy_file(painting, kept, std::filesystem::copy_options::overwrite_existing);
  EXPECT_FLOAT_EQ(before[1].zoom, 1.6f);
  // Two empty lists would compare equal further down, so the first picture has to have given some
  // pixels.
  EXPECT_FALSE(before[0].middle.empty());

  // With load left false and saveTo empty, this run adds no pictures itself; whatever it shows
  // came from the painting.
  ReferenceApp reopened(headless);
  reopened.shotTo = ShotPath("references-reopened.png");
  ASSERT_EQ(RunWithArguments(reopened, {painting}), 0);
  ASSERT_EQ(reopened.shown.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const SShown& was = before[i];
    const SShown& now = reopened.shown[i];
    // Exact comparison, with no tolerance: the saved view must come back as the same float values.
    EXPECT_EQ(now.zoom, was.zoom);
    EXPECT_EQ(now.pan.x, was.pan.x);
    EXPECT_EQ(now.pan.y, was.pan.y);
    EXPECT_EQ(now.tilt, was.tilt);
    EXPECT_EQ(now.pane, was.pane);
    EXPECT_TRUE(now.middle == was.middle) << "the pixels inside the frame";
  }
}
