/*
 * Opens the icon pane over a headless main window and checks which pixels reach the object that
 * asked for the icon. The fixture paints the window so that a pixel's colour tells its position,
 * moves the viewfinder to a known point and closes the pane. The event loop must run before the
 * result is read, because the tests look at the pictures the owner noted from the pane's message.
 * OK sends one picture; cancel and Esc send none.
 */
#include "ui/dialogs/CustomPresetIconCreator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/imaging/Image.h"
#include "framework/widgets/XFormWidget.h"
#include "tests/ui/dialogs/DialogPaneTesting.h"
#include "ui/manager/UIBaseObject.h"

namespace {

using Creator = CTN3CustomPresetIconCreator;
constexpr uint32_t kGetCustomPresetIcon = 0xB2DFA182u;

// The pitch counts bytes, so the row offset is added to the byte pointer before the cast to 32-bit
// pixels. The point is not checked against the image's size.
uint32_t PixelAt(CImage& image, int x, int y) {
  uint8_t* pixels = nullptr;
  image.LockAllPixels(&pixels);
  image.UnlockAllPixels();
  return reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * image.GetPitchBytes())[x];
}

// Keeps a corner and the size of each picture it is handed.
class IconOwner : public CTN3UIBaseObject {
 public:
  // The payload is the address of the picture. Size and corner colours are copied out here, so the
  // tests never need the picture after the message.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code != Creator::kMessageIconMade) return 0;
    CImage& picture = *PointerOf<CImage>(payload);
    pictures.push_back({picture.GetWidth(), picture.GetHeight(), PixelAt(picture, 0, 0),
                        PixelAt(picture, picture.GetWidth() - 1, picture.GetHeight() - 1)});
    return 0;
  }
  struct SPicture {
    int width;
    int height;
    uint32_t first;
    uint32_t last;
  };
  std::vector<SPicture> pictures;
};

class CustomPresetIconCreatorTest : public DialogPaneTest {
 protected:
  // What the main window shows: red x, green y, as its background, which
  // the window image the program presents is drawn over.
  void PaintWindow() {
    auto* picture = new CImage(800, 600);
    uint8_t* pixels = nullptr;
    ASSERT_EQ(picture->LockAllPixels(&pixels), 0);
    // The masks make the colours repeat after 256 pixels, so a place is told apart only within 256
    // of the left and top edges.
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * picture->GetPitchBytes())[x] =
            0xFF000000u | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8;
    picture->UnlockAllPixels();
    backdrop->SetBackgroundImage(picture);
  }
  Creator* Open() {
    manager.ExecuteCommand(kGetCustomPresetIcon, CommandParameter(), &owner);
    Creator* creator = Find<Creator>(Creator::kPaneId);
    EXPECT_TRUE(creator && creator->IsOpen());
    return creator;
  }
  // The viewfinder's window to the point of the main window.
  static void PlaceWindowAt(Creator* creator, int x, int y) {
    // The window is moved by a distance, not to a point: with the viewfinder's left edge at 300,
    // an x of 10 moves it by -290.
    const tCRect window = creator->GetCaptureRect();
    creator->MoveWindowBy(x - window.left, y - window.top);
  }
  void SetUp() override {
    DialogPaneTest::SetUp();
    manager.RegisterObject(&owner);
  }
  void TearDown() override {
    manager.UnregisterObject(&owner);
    // The base class closes only panes with the two ids it lists, and this must happen before it
    // shuts the manager down.
    if (Creator* open = Find<Creator>(Creator::kPaneId)) open->Close(0, 0, 0, 0);
    DialogPaneTest::TearDown();
  }

  IconOwner owner;
  CTN3PaneClassRegistration creator{Creator::kPaneId, ConstructPane<Creator>};
};

TEST_F(CustomPresetIconCreatorTest, OkHandsTheOwnerTheWindowsPixelsUnderTheViewfinder) {
  Creator* creator = Open();
  ASSERT_NE(creator, nullptr);
  const tCRect window = creator->GetCaptureRect();
  EXPECT_EQ(window.right - window.left, 128);
  EXPECT_EQ(window.bottom - window.top, 128);
  PaintWindow();
  PlaceWindowAt(creator, 10, 10);
  ASSERT_EQ(creator->GetCaptureRect().left, 10);
  creator->Close(0, 1, Creator::kOkButton, 0);
  platform::headless::RunUntilIdle(100);
  ASSERT_EQ(owner.pictures.size(), 1u);
  const IconOwner::SPicture& picture = owner.pictures[0];
  EXPECT_EQ(picture.first, 0xFF0A0A00u);
  // The far corner is worked out from the delivered size: a width of 128 gives 10 + 128 - 1 = 137,
  // still below 256.
  const uint32_t right = static_cast<uint32_t>(10 + picture.width - 1);
  const uint32_t bottom = static_cast<uint32_t>(10 + picture.height - 1);
  EXPECT_EQ(picture.last, 0xFF000000u | right << 16 | bottom << 8);
}

TEST_F(CustomPresetIconCreatorTest, HalfOffTheWindowTheOutsideIsClearAndCancelSendsNothing) {
  Creator* creator = Open();
  ASSERT_NE(creator, nullptr);
  PaintWindow();
  // A 128-pixel viewfinder here covers x from -20 to 107 and y from 560 to 687, so its first pixel
  // is left of the window and its last one below row 599.
  PlaceWindowAt(creator, -20, 560);
  creator->Close(0, 1, Creator::kOkButton, 0);
  platform::headless::RunUntilIdle(100);
  ASSERT_EQ(owner.pictures.size(), 1u);
  EXPECT_EQ(owner.pictures[0].first, 0u) << "left of the main window";
  EXPECT_EQ(owner.pictures[0].last, 0u) << "below the main window";
  // The same pane serves the next request; cancel and Esc hand nothing.
  for (int key : {0, kEscape}) {
    ASSERT_EQ(Open(), creator);
    // Key 0 stands for the Cancel button, which is no key press.
    if (key)
      PressAtPane(creator, key);
    else
      creator->Close(0, 1, Creator::kCancelButton, 0);
    platform::headless::RunUntilIdle(1000);
    // The one picture is still that of the first OK.
    EXPECT_EQ(owner.pictures.size(), 1u);
  }
}

}  // namespace
