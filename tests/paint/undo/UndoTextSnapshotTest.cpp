#include <gtest/gtest.h>

#include <string>

#include "paint/textlayer/TextLayer.h"
#include "tests/paint/undo/ReplayTesting.h"

namespace {

CRichText PlainText(const std::u16string& chars) {
  CRichText text;
  text.AppendText(tCString(chars.data(), static_cast<int>(chars.size())));
  return text;
}

std::u16string TextOf(CLayerBase* layer) {
  auto* text = dynamic_cast<CTextLayer*>(layer);
  return text ? std::u16string(text->GetWidget().GetRichText().text.View()) : u"<none>";
}

// A property snapshot of a text layer taken before its text changed: undo
// gives the text back whether the text part took as many 10012-byte steps
// then as now or not.
TEST_F(ReplayTest, ATextSnapshotGivesTheTextBackAcrossTheFixedFormsSteps) {
  const std::u16string shortText = u"short";
  const std::u16string longText(30000, u'x');
  const struct {
    std::u16string before;
    std::u16string after;
  } cases[] = {{shortText, u"other"}, {shortText, longText}, {longText, shortText}};
  for (const auto& c : cases) {
    Build({CLayerBase::kKindPaint, CLayerBase::kKindText});
    auto* text = dynamic_cast<CTextLayer*>(Stack().GetLayer(1));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->SetText(PlainText(c.before)), 0);
    Stack().RecordLayerSnapshot(1);
    ASSERT_EQ(text->SetText(PlainText(c.after)), 0);
    undo.Replay(1);
    EXPECT_EQ(TextOf(Stack().GetLayer(1)), c.before) << c.after.size();
    // A record of the same length takes the text it replaced: redo brings
    // it again. One of another length stays as it was (see the swap).
    undo.Replay(0);
    if (c.after.size() == c.before.size()) EXPECT_EQ(TextOf(Stack().GetLayer(1)), c.after);
    while (Stack().GetLayerCount() > 0) Stack().DeleteLayer(0);
  }
}

}  // namespace
