#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Property snapshots of a text layer taken before each change of its text:
// undo and redo give every text back whether the text part took as many
// 10012-byte steps then as now or not, and the records after a snapshot
// written again at another length stay readable.
TEST_F(ReplayTest, TextSnapshotsGiveTheTextBackAndForthAcrossTheFixedFormsSteps) {
  const std::u16string shortText = u"short";
  const std::u16string longText(30000, u'x');
  const std::u16string longer(45000, u'y');
  const std::vector<std::u16string> cases[] = {{shortText, u"other", u"third"},
                                               {shortText, longText, u"third"},
                                               {longText, shortText, longer},
                                               {shortText, longText, longer}};
  for (const auto& texts : cases) {
    Build({CLayerBase::kKindPaint, CLayerBase::kKindText});
    auto* text = dynamic_cast<CTextLayer*>(Stack().GetLayer(1));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->SetText(PlainText(texts[0])), 0);
    for (size_t i = 1; i < texts.size(); ++i) {
      Stack().RecordLayerSnapshot(1);
      ASSERT_EQ(text->SetText(PlainText(texts[i])), 0);
    }
    for (size_t i = texts.size() - 1; i > 0; --i) {
      undo.Replay(1);
      EXPECT_EQ(TextOf(Stack().GetLayer(1)), texts[i - 1]) << texts[1].size();
    }
    for (size_t i = 1; i < texts.size(); ++i) {
      undo.Replay(0);
      EXPECT_EQ(TextOf(Stack().GetLayer(1)), texts[i]) << texts[1].size();
    }
    EXPECT_EQ(undo.CanRedo(), 0);
    undo.Replay(1);
    EXPECT_EQ(TextOf(Stack().GetLayer(1)), texts[texts.size() - 2]);
    while (Stack().GetLayerCount() > 0) Stack().DeleteLayer(0);
  }
}

}  // namespace
