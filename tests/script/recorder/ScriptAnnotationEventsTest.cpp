/*
 * Checks that note boxes and canvas highlights are recorded as call statements, each behind its
 * wait. The first test calls the manager's record methods directly; the second reaches them
 * through the global highlight recorder, which it registers and clears itself.
 */
#include <string>
#include <vector>

#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tools/base/HighlightRecorder.h"

namespace {

class ScriptAnnotationEventsTest : public ScriptRecordingTest {};

TEST_F(ScriptAnnotationEventsTest, EachAnnotationIsOneCallStatement) {
  // The text holds a tab, quotes, a backslash and a percent sign, and each must be escaped in the
  // written string: 5% becomes 5\%.
  ASSERT_EQ(manager->RecordNoteBox(u"a\t\"b\"\\ 5%", {200, 100}, {12.5f, -3}, 2, 0.75f, -1), 0);
  ASSERT_EQ(manager->RecordDismissNoteBox(4), 0);
  // The colour is written as 0x0 and eight hex digits, so 0xFF000000 becomes 0x0FF000000.
  ASSERT_EQ(manager->RecordCanvasHighlight({512, 384}, 100, 0xFF000000u), 0);
  ASSERT_EQ(manager->RecordDismissCanvasHighlight(), 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::u16string>{
                u"Wait: 0.000s\tNoteBox(\"a\\t\\\"b\\\"\\\\ 5\\%\", 200, 100, 12.5, -3, 2, "
                u"0.75, -1)",
                u"Wait: 0.000s\tDismissNoteBox(4)",
                u"Wait: 0.000s\tCanvasHighlight(512, 384, 100, 0x0FF000000)",
                u"Wait: 0.000s\tDismissCanvasHighlight()",
            }));
}

// The canvas highlight reaches the writers through the recorder the
// manager's owner registers, which records only in recording mode.
TEST_F(ScriptAnnotationEventsTest, TheRegisteredManagerTakesTheHighlightsDown) {
  SetApplicationScriptManager(manager.get());
  CHighlightRecorder* recorder = GetHighlightRecorder();
  ASSERT_EQ(recorder, static_cast<CHighlightRecorder*>(manager.get()));
  EXPECT_TRUE(recorder->IsRecordingHighlights());
  EXPECT_EQ(recorder->RecordHighlight({40.5f, 20}, 30, 0xFFFFFFFFu), 0);
  EXPECT_EQ(recorder->RecordHighlightDismissed(), 0);
  // A paused recording counts as not recording, although the manager is still registered.
  manager->SetMode(kScriptRecordingPaused);
  EXPECT_FALSE(recorder->IsRecordingHighlights());
  SetApplicationScriptManager(nullptr);
  EXPECT_EQ(GetHighlightRecorder(), nullptr);
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{
                         u"Wait: 0.000s\tCanvasHighlight(40.5, 20, 30, 0x0FFFFFFFF)",
                         u"Wait: 0.000s\tDismissCanvasHighlight()",
                     }));
}

}  // namespace
