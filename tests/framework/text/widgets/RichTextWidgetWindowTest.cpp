#include <gtest/gtest.h>

#include <string>

#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/text/widgets/RichTextWidget.h"
#include "framework/widgets/Backdrop.h"
#include "platform/Clipboard.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/text/FontTesting.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

// Two rich-text widgets of 200 x 60 in a main window of 300 x 200, the
// first at the top holding the focus, the second below it; the box font at
// size 10 (letters 6 pixels apart, lines 10 high, margins 4).
class RichTextInAWindow : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    AddFontRecord(u"Box", BoxFontBdf());
    OpenFontFile();
    backend().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 300, 200, "Text", 1), 0);
    for (int i = 0; i < 2; ++i) {
      widgets[i] = new CRichTextWidget();
      widgets[i]->GetRichText().SetDefaultFontFace(u"Box");
      ASSERT_EQ(backdrop->AddChild(widgets[i], 0), 0);
      ASSERT_EQ(widgets[i]->SetPosition(0.0f, 100.0f * i, 0), 0);
      ASSERT_EQ(widgets[i]->SetSize(200, 60, 0), 0);
      ASSERT_EQ(widgets[i]->SetColour(0xFFFFFFFFu, 0), 0);
      ASSERT_EQ(widgets[i]->SetShadowOn(0, 0), 0);
      widgets[i]->SetCaretBlinkPeriod(0);
      widgets[i]->SetVisible(1, 0);
      ASSERT_EQ(widgets[i]->SetFontSize(10.0f, 0), 0);
    }
    backdrop->SetReady();
    widgets[0]->TakeFocus(0);
    handle = GetMainWindow()->GetHandle();
  }
  void TearDown() override {
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    FontTest::TearDown();
  }
  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }

  void Type(const std::u16string& chars) {
    for (char16_t ch : chars) backend().InjectChar(handle, ch);
    platform::headless::RunUntilIdle(200);
  }
  // A control character typed with Ctrl held, as the keyboard gives it.
  void Control(char16_t ch) {
    backend().InjectKey(handle, platform::kKeyControl, true);
    backend().InjectChar(handle, ch);
    platform::headless::RunUntilIdle(200);
    backend().InjectKey(handle, platform::kKeyControl, false);
    platform::headless::RunUntilIdle(200);
  }
  uint32_t Shown(int x, int y) {
    backdrop->Invalidate(0);
    backdrop->Present();
    platform::headless::RunUntilIdle(200);
    platform::headless::HeadlessBackend::WindowImage image;
    EXPECT_TRUE(backend().GetWindowImage(handle, image));
    return image.pixels[static_cast<size_t>(y) * image.width + x];
  }
  std::string Held(const char* format) {
    const auto formats = headless.GetClipboard().GetFormats();
    const auto found = formats.find(format);
    return found == formats.end() ? "" : std::string(found->second.begin(), found->second.end());
  }
  // The runs that cover characters.
  static std::string Runs(CRichText& text) {
    std::string out;
    for (int i = 0; i < text.styles.GetCount() && text.styles[i].start < text.text.GetLength(); ++i)
      out += std::to_string(text.styles[i].start) + (text.styles[i].bold ? "b " : " ");
    for (int i = 0; i < text.runs.GetCount(); ++i)
      out += "|" + std::to_string(text.runs[i].start) + "a" + std::to_string(text.runs[i].alignment);
    return out;
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  CBackdrop* backdrop = nullptr;
  CRichTextWidget* widgets[2] = {};
  platform::WindowHandle handle = 0;
};

TEST_F(RichTextInAWindow, TypedStyledAndSelectedTextIsCopiedAndPastedWithItsRuns) {
  Type(u"one two");
  backend().InjectKey(handle, platform::kKeyReturn, true);
  backend().InjectChar(handle, u'\r');
  platform::headless::RunUntilIdle(200);
  Control(2);  // bold from here on
  Type(u"bold");
  CRichTextWidget& first = *widgets[0];
  ASSERT_EQ(std::u16string(first.GetText()), u"one two\nbold");
  ASSERT_EQ(first.SetAlignment(1, 1), 0);
  ASSERT_EQ(first.GetLineCount(), 2);

  // The caret after "bold" on the centred second line: an inverted bar on
  // white, 2 pixels left of the place after the last letter.
  const int caretX = first.GetCaretXs()[4];
  // The window's ticks sample the blink.
  for (int i = 0; i < 16; ++i) backdrop->DispatchTick();
  EXPECT_EQ(Shown(caretX - 1, 18), 0xFF000000u);
  EXPECT_EQ(Shown(caretX + 3, 18), 0xFFFFFFFFu);

  // A drag from column 4 of line 0 ("two") to the end of "bo" on line 1.
  const int fromX = 4 + 6 * 4 + 1;
  const int toX = first.GetCaretXs()[2] + 1;
  backend().ScriptInput(handle, {Step::Button(0, true, fromX, 8), Step::Move(fromX + 20, 10),
                                 Step::Move(toX, 18), Step::Button(0, false, toX, 18)});
  platform::headless::RunUntilIdle(1000);
  EXPECT_EQ(first.GetAnchorIndex(), 4);
  EXPECT_EQ(first.GetCaretIndex(), 10);
  // The band: selected white is the selection colour; "t" is inked in
  // the complement; past the band on line 1 stays white.
  EXPECT_EQ(Shown(fromX + 18, 7), first.GetSelectionColour());
  EXPECT_EQ(Shown(caretX + 10, 18), 0xFFFFFFFFu);

  Control(3);
  EXPECT_EQ(Held(platform::kClipboardUtf8Text), "two\nbo");
  EXPECT_NE(Held(platform::kClipboardRichText).find("\\b"), std::string::npos);

  // Pasted into the second widget, the runs come back the same.
  widgets[1]->TakeFocus(0);
  Control(22);
  CRichTextWidget& second = *widgets[1];
  EXPECT_EQ(std::u16string(second.GetText()), u"two\nbo");
  CRichText expected;
  expected.AssignContent(first.GetRichText());
  expected.DeleteRange(10, 11);
  expected.DeleteRange(0, 3);
  EXPECT_EQ(Runs(second.GetRichText()), Runs(expected));
  EXPECT_EQ(second.GetCaretIndex(), 6);
}

}  // namespace
