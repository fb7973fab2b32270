#include <gtest/gtest.h>

#include "app/DWKBackdrop.h"
#include "framework/imaging/ImNav.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

TEST(DWKBackdrop, EachSizeBringsABlankOutlineBitmapOfThatSize) {
  CDWKBackdrop backdrop;
  for (const tCPoint size : {tCPoint{100, 40}, tCPoint{64, 30}, tCPoint{65, 2}}) {
    SCOPED_TRACE(size.x);
    backdrop.SetSelectionOutlineRectangle({1, 2, 3, 4});
    backdrop.SetSelectionOutlineValid(1);
    ASSERT_EQ(backdrop.SetSize(static_cast<float>(size.x), static_cast<float>(size.y), 0), 0);
    CImage* bitmap = backdrop.GetSelectionOutlineBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), (size.x + 31) / 32);
    EXPECT_EQ(bitmap->GetHeight(), size.y);
    EXPECT_EQ(backdrop.GetSelectionOutlineRectangle(), tCRect());
    EXPECT_EQ(backdrop.GetSelectionOutlineValid(), 0) << "a blank bitmap is not built";
    CImNavT<uint32_t> bits(bitmap);
    for (int y = 0; y < bits.GetHeight(); ++y)
      for (int x = 0; x < bits.GetWidth(); ++x) ASSERT_EQ(bits.GetRow(y)[x], 0u);
    // Bits left from before the next size must not survive it.
    bits.GetRow(0)[0] = ~0u;
  }
}

TEST(DWKBackdrop, AClickDismissesTheOverlayOnlyWhileOneShows) {
  platform::headless::HeadlessPlatform headless;
  CDWKBackdrop backdrop;
  headless.GetClock().AdvanceMilliseconds(500);
  backdrop.DismissOverlay();
  EXPECT_GE(backdrop.GetOverlayTimer().GetElapsedMilliseconds(), 500u) << "not restarted";
  EXPECT_EQ(backdrop.GetOverlayState(), 0);

  ASSERT_EQ(backdrop.HandleMessage(CDWKBackdrop::kMessageOverlayState, nullptr, 2), 0);
  EXPECT_EQ(backdrop.GetOverlayState(), 2);
  backdrop.DismissOverlay();
  EXPECT_EQ(backdrop.GetOverlayState(), 0);
  EXPECT_EQ(backdrop.GetOverlayTimer().GetElapsedMilliseconds(), 0u);
  // A second click finds nothing to dismiss.
  headless.GetClock().AdvanceMilliseconds(300);
  backdrop.DismissOverlay();
  EXPECT_GE(backdrop.GetOverlayTimer().GetElapsedMilliseconds(), 300u);
}

}  // namespace
