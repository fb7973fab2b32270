#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/text/widgets/RichTextWidget.h"
#include "framework/widgets/Backdrop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/app/ScriptedKeysApp.h"
#include "tests/framework/text/FontTesting.h"

inline constexpr int kRichLeft = static_cast<int>(0xFFFFFF00u);
inline constexpr int kRichRight = static_cast<int>(0xFFFFFF01u);
inline constexpr int kRichHome = static_cast<int>(0xFFFFFF04u);
inline constexpr int kRichEnd = static_cast<int>(0xFFFFFF05u);

// The application that also keeps the notifications it is sent.
class NotedKeysApp : public ScriptedKeysApp {
 public:
  int DispatchNotification(uint32_t code, tCCmdTarget* sender, int64_t value) override {
    notes.push_back(code);
    return ScriptedKeysApp::DispatchNotification(code, sender, value);
  }
  int RunTickNow() override {
    if (onTick) onTick();
    return 0;
  }
  std::vector<uint32_t> notes;
  // What one round of a drag does meanwhile.
  std::function<void()> onTick;
};

// A 200 x 100 rich-text widget at (0, 0) of a 300 x 200 backdrop, holding
// the focus, writing in the box font at size 10: letters advance 6
// pixels on lines 10 pixels high, 8 of them above the baseline; the
// margins are 4 pixels.
class RichTextWidgetTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    AddFontRecord(u"Box", BoxFontBdf());
    OpenFontFile();
    backdrop.SetSize(300, 200, 0);
    backdrop.SetVisible(1, 0);
    widget = new CRichTextWidget();
    widget->GetRichText().SetDefaultFontFace(u"Box");
    ASSERT_EQ(backdrop.AddChild(widget, 0), 0);
    ASSERT_EQ(widget->SetSize(200, 100, 0), 0);
    widget->SetVisible(1, 0);
    widget->TakeFocus(0);
    ASSERT_EQ(widget->SetFontSize(10.0f, 0), 0);
  }
  void TearDown() override {
    app.control = app.shift = 0;
    FontTest::TearDown();
  }

  // The text in the box font at size 10, paragraphs aligned as given.
  void SetText(const std::u16string& chars, std::vector<int> alignments = {}) {
    CRichText text;
    text.SetDefaultFontFace(u"Box");
    text.AppendText(tCString(chars.data(), static_cast<int>(chars.size())));
    CRichText::CCharProp style;
    style.size = 10.0f;
    ASSERT_EQ(text.AppendStyle(style, 0), 0);
    int start = 0;
    for (int alignment : alignments) {
      SRichRun run;
      run.alignment = alignment;
      run.start = start;
      ASSERT_EQ(text.AppendRun(run, 0), 0);
      start = static_cast<int>(chars.find(u'\n', static_cast<size_t>(start) + 1));
      if (start < 0) break;
    }
    ASSERT_EQ(widget->SetRichText(text, 0), 0);
  }
  bool Key(int key, bool control = false, bool shift = false) {
    app.control = control;
    app.shift = shift;
    CWidget* handled = nullptr;
    backdrop.DispatchKeyDown(&handled, key);
    app.control = app.shift = 0;
    return handled != nullptr;
  }
  void Type(const std::u16string& chars) {
    for (char16_t ch : chars) Key(ch);
  }
  // A press in widget pixels, a second after the last unless quick.
  void Press(int x, int y, int afterMilliseconds = 1000, bool shift = false) {
    headless.GetClock().AdvanceMilliseconds(afterMilliseconds);
    app.shift = shift;
    CWidget* handled = nullptr;
    backdrop.DispatchLeftDown(&handled, {x, y});
    app.shift = 0;
  }
  std::u16string Text() const {
    const tChar* chars = widget->GetText();
    return chars ? std::u16string(chars) : std::u16string();
  }
  std::u16string Selected() {
    tCString out;
    widget->GetSelectedText(out, 0);
    return std::u16string(out.View());
  }
  // The whole widget drawn onto an opaque grey image.
  CImage* Drawn(int opacity = 255) {
    drawn.Resize(200, 100);
    CImNav(&drawn).Fill(0xFF808080u);
    EXPECT_EQ(widget->OnDraw({0, 0, 200, 100}, &drawn, opacity), 0);
    return &drawn;
  }
  static uint32_t At(CImage& image, int x, int y) {
    CImNav nav(&image);
    return nav.GetRow(y)[x];
  }
  // The bold flag of each character, as '#' and '.'.
  std::string BoldMarks() {
    CRichText& text = widget->GetRichText();
    std::string marks;
    for (int i = 0; i < text.text.GetLength(); ++i) {
      const int run = text.FindStyleAt(i);
      marks += text.GetStyleAt(run)->bold ? '#' : '.';
    }
    return marks;
  }

  platform::headless::HeadlessPlatform headless;
  NotedKeysApp app;
  CBackdrop backdrop;
  CRichTextWidget* widget = nullptr;
  CImage drawn;
};
