#include <gtest/gtest.h>

#include <string>

#include "paint/textlayer/TextLayer.h"
#include "tests/framework/text/widgets/RichTextWidgetTesting.h"

namespace {

// Clicks into a text layer's widget in box coordinates, on the fake clock
// of the headless application; the box font's letters advance 6 cells and
// the widget has no margins.
class TextLayerClickTest : public RichTextWidgetTest {
 protected:
  void SetUp() override {
    RichTextWidgetTest::SetUp();
    layer.Resize(200, 100);
    CRichText text;
    text.SetDefaultFontFace(u"Box");
    text.AppendText(u"one two\nthree");
    SRichFontEntry entry;
    entry.name.Assign(u"Box");
    text.AddFontEntry(entry);
    CRichText::CCharProp style;
    style.size = 10.0f;
    text.AppendStyle(style, 0);
    ASSERT_EQ(layer.SetText(text), 0);
  }
  void Click(int column, int line, int afterMilliseconds) {
    headless.GetClock().AdvanceMilliseconds(afterMilliseconds);
    CWidget* captured = nullptr;
    auto& widget = layer.GetWidget();
    widget.OnLeftDown(&captured, {6 * column + 3, (widget.GetLineTop(line) + widget.GetLineBottom(line)) / 2});
    EXPECT_EQ(captured, &widget);
  }
  std::u16string SelectedText() {
    tCString out;
    layer.GetWidget().GetSelectedText(out, 0);
    return std::u16string(out.View());
  }

  CTextLayer layer;
};

TEST_F(TextLayerClickTest, RepeatedClicksSelectTheWordTheLineAndEverythingThenStartAgain) {
  Click(1, 0, 1000);
  EXPECT_EQ(SelectedText(), u"");
  Click(1, 0, 100);
  EXPECT_EQ(SelectedText(), u"one");
  Click(1, 0, 100);
  EXPECT_EQ(SelectedText(), u"one two");
  Click(1, 0, 100);
  EXPECT_EQ(SelectedText(), u"one two\nthree");
  Click(1, 0, 100);
  EXPECT_EQ(layer.GetWidget().GetClickCount(), 0);
  EXPECT_EQ(SelectedText(), u"");
  // Past the interval, or on another line, a click is single again.
  Click(1, 0, 250);
  EXPECT_EQ(layer.GetWidget().GetClickCount(), 0);
  Click(1, 1, 100);
  EXPECT_EQ(layer.GetWidget().GetClickCount(), 0);
}

TEST_F(TextLayerClickTest, AQuickClickAtAnotherColumnOfTheLineKeepsTheCount) {
  Click(1, 0, 1000);
  Click(1, 0, 100);
  ASSERT_EQ(layer.GetWidget().GetClickCount(), 1);
  Click(5, 0, 100);
  EXPECT_EQ(layer.GetWidget().GetClickCount(), 1);
}

}  // namespace
