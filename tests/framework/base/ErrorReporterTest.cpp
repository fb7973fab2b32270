/*
 * Checks how an error code becomes a message box, with recorders in place of the real box and the
 * application services. Each test has a RecordingMessageBox in place before it reports, then reads
 * back what the box was asked to show. The recorder's onShow callback runs while the box counts as
 * open, so a test can report again or look at cursor and tick state in the middle of a report.
 */
#include "framework/base/ErrorReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/base/RecordingAppServices.h"
#include "tests/framework/base/RecordingMessageBox.h"

TEST(ErrorReporter, ShowsTheCodeTextAndDetailInAnErrorBox) {
  const struct {
    tCResult code;
    const char16_t* detail;
    const char16_t* text;
  } cases[] = {
      {kResultOutOfMemory, u"", u"Not enough memory to perform action."},
      {kResultOpenFailed, u"picture.ptg",
       u"An error occurred opening the requested file.\npicture.ptg"},
      {kResultSuccess, u"", u"Success!"},
      {40, u"", u"Generic Failure."},
      {-3, u"x", u"Generic Failure.\nx"},
  };
  // Codes without a text of their own, here 40 and -3, fall back to the generic text. A detail
  // that is not empty follows after a line break, so -3 with "x" gives "Generic Failure.\nx".
  for (const auto& c : cases) {
    RecordingMessageBox box;
    ReportError(c.code, c.detail);
    ASSERT_EQ(box.boxes.size(), 1u) << c.code;
    EXPECT_EQ(box.boxes[0].text, c.text);
    EXPECT_EQ(box.boxes[0].caption, u"Error.");
    EXPECT_EQ(box.boxes[0].style, platform::kMessageBoxOk);
    EXPECT_EQ(box.boxes[0].owner, 0u);
  }
}

TEST(ErrorReporter, ReportErrorCodeShowsTheTextAlone) {
  RecordingMessageBox box;
  ReportErrorCode(kResultCancelled);
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].text, u"User has cancelled operation.");
}

TEST(ErrorReporter, DropsAReportMadeWhileItsBoxIsOpen) {
  RecordingMessageBox box;
  // The nested report has its own code and detail, so a second box, or a replaced text, would show
  // up below.
  box.onShow = [] { ReportError(kResultBadParameter, u"from a timer"); };
  ReportErrorCode(kResultFailure);
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].text, u"Generic Failure.");

  // Once the first box has closed, reports must show again: the block lasts no longer than the
  // box.
  box.onShow = nullptr;
  ReportErrorCode(kResultBadParameter);
  ASSERT_EQ(box.boxes.size(), 2u);
  EXPECT_EQ(box.boxes[1].text, u"Bad parameter has been passed.");
}

// The custom cursor is showing and tick work is on: both are put away for the
// box, the system cursor shows while it is open, and everything comes back.
TEST(ErrorReporter, BracketsTheBoxWithCursorAndTickGuardsAndKillsTheTimers) {
  RecordingAppServices app;
  app.mainWindow = 77;
  app.systemCursorVisible = 0;
  app.customCursorVisible = 1;
  RecordingMessageBox box;
  box.onShow = [&app] {
    app.Log("box");
    EXPECT_EQ(app.systemCursorVisible, 1);
    EXPECT_EQ(app.tickReady, 0);
  };

  ReportErrorCode(kResultFailure);

  std::vector<std::string> expected = {
      "IsSystemCursorVisible", "IsCustomCursorVisible", "HideAllCursors",
      "IsSystemCursorVisible", "ShowSystemCursor",      "IsTickReady",
      "ClearTickReady",        "GetMainWindowHandle",
  };
  // Timers 0 to 31 are killed in ascending order, before the box opens. The restoring calls after
  // "box" undo the earlier ones in reverse: ticks first, then the cursors.
  for (int id = 0; id < 32; ++id) expected.push_back("KillMainWindowTimer " + std::to_string(id));
  for (const char* call : {"GetMainWindowHandle", "box", "SetTickReady", "HideSystemCursor",
                           "ShowCustomCursor"})
    expected.push_back(call);
  EXPECT_EQ(app.calls, expected);
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].owner, 77u);
  EXPECT_EQ(app.systemCursorVisible, 0);
  EXPECT_EQ(app.customCursorVisible, 1);
  EXPECT_EQ(app.tickReady, 1);
}

// The window handle keeps the recorder's default here. The box must still appear, only without the
// timer calls.
TEST(ErrorReporter, KillsNoTimersWithoutAMainWindow) {
  RecordingAppServices app;
  RecordingMessageBox box;
  ReportErrorCode(kResultFailure);
  for (const std::string& call : app.calls) EXPECT_EQ(call.find("KillMainWindowTimer"), std::string::npos);
  EXPECT_EQ(box.boxes.size(), 1u);
}
