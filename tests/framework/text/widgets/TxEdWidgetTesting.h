#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "framework/imaging/Image.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/app/ScriptedKeysApp.h"
#include "tests/framework/text/FontTesting.h"

inline constexpr int kKeyLeft = static_cast<int>(0xFFFFFF00u);
inline constexpr int kKeyRight = static_cast<int>(0xFFFFFF01u);
inline constexpr int kKeyHome = static_cast<int>(0xFFFFFF04u);
inline constexpr int kKeyEnd = static_cast<int>(0xFFFFFF05u);

inline uint32_t PixelAt(CImage& image, int x, int y) {
  uint8_t* pixels = nullptr;
  EXPECT_EQ(image.LockAllPixels(&pixels), 0);
  const uint32_t value =
      reinterpret_cast<uint32_t*>(pixels)[static_cast<size_t>(y) * image.GetPitchElements() + x];
  image.UnlockAllPixels();
  return value;
}

// An opaque white image, so that an inverted pixel reads as black.
inline CImage* WhiteImage(int width, int height) {
  auto* image = new CImage(width, height);
  uint8_t* pixels = nullptr;
  if (image->LockAllPixels(&pixels) == 0) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        reinterpret_cast<uint32_t*>(pixels)[y * image->GetPitchElements() + x] = 0xFFFFFFFFu;
    image->UnlockAllPixels();
  }
  return image;
}

// A 60 x 20 field at (10, 10) of a 200 x 100 backdrop, in the box font
// (every letter and the space 6 pixels wide), holding the focus, inside
// the headless application.
class EditFieldTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    AddFontRecord(u"Box", BoxFontBdf());
    OpenFontFile();
    backdrop.SetSize(200, 100, 0);
    backdrop.SetVisible(1, 0);
    field = new CTxEdWidget();
    ASSERT_EQ(backdrop.AddChild(field, 0), 0);
    ASSERT_EQ(field->SetImage(WhiteImage(60, 20), 1, 0), 0);
    ASSERT_EQ(field->SetPosition(10.0f, 10.0f, 0), 0);
    ASSERT_EQ(field->SetFontName(u"Box", 0, 0), 0);
    ASSERT_EQ(field->SetPixelSize(10, 1, 0), 0);
    field->SetVisible(1, 0);
    field->TakeFocus(0);
  }
  void TearDown() override {
    SetKeys(false, false);
    FontTest::TearDown();
  }

  void SetKeys(bool control, bool shift) {
    app.control = control;
    app.shift = shift;
  }
  // A key through the backdrop's focus path: whether it was taken.
  bool Key(int key, bool control = false, bool shift = false) {
    SetKeys(control, shift);
    CWidget* handled = nullptr;
    backdrop.DispatchKeyDown(&handled, key);
    SetKeys(false, false);
    return handled != nullptr;
  }
  void Type(const char16_t* text) {
    for (; *text; ++text) Key(*text);
  }
  // A press at x pixels into the field's text, well after any earlier one
  // unless quick.
  void Press(int x, bool quick = false) {
    if (!quick) headless.GetClock().AdvanceMilliseconds(1000);
    CWidget* handled = nullptr;
    const tCPoint point{10 + field->GetLabel().GetFrame().left + x, 15};
    backdrop.DispatchLeftDown(&handled, point);
  }
  tCString Text() const { return field->GetText(); }
  void Select(int anchor, int caret) {
    ASSERT_EQ(field->SetCaretIndex(anchor, 0, 0), 0);
    ASSERT_EQ(field->SetCaretIndex(caret, 1, 0), 0);
  }

  platform::headless::HeadlessPlatform headless;
  ScriptedKeysApp app;
  CBackdrop backdrop;
  CTxEdWidget* field = nullptr;
};
