/*
 * Drives a progress report with a hand-set clock and a listener standing in as the application. A
 * report sends a begin notification when constructed, a show once it has lasted 200 ms, updates at
 * intervals after that and an end when destroyed. The listener's answers flow back through
 * SetFraction, and a non-zero one to begin or show cancels the report. The listener is declared
 * before the report because the report's destructor still talks to it.
 */
#include "framework/base/Progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "framework/base/Result.h"
#include "tests/framework/base/RecordingAppServices.h"

namespace {

// The clock the reports read; each test sets it before making a report.
uint32_t gNow = 0;
uint32_t FakeNow() { return gNow; }

struct Notification {
  uint32_t code;
  int64_t payload;
  bool operator==(const Notification&) const = default;
};

// Found by GoogleTest through the argument's namespace, so a failed comparison prints codes in hex
// and payloads in decimal.
void PrintTo(const Notification& n, std::ostream* os) {
  *os << std::hex << "{0x" << n.code << ", " << std::dec << n.payload << "}";
}

const Notification kBegin{kNotifyProgressBegin, 0};
const Notification kShow{kNotifyProgressShow, 0};
const Notification kEnd{kNotifyProgressEnd, 0};
// The payload runs up to 16777215: 0.25 gives 4194304, 0.5 gives 8388608 and 1.0 gives 16777215,
// each the fraction times 16777215 rounded to the nearest integer.
Notification Update(int64_t scaled) { return {kNotifyProgressUpdate, scaled}; }

// An application that records the progress notifications, answers them from
// a script (0 once the script is used up) and keeps a cursor type.
class ProgressListener : public RecordingAppServices {
 public:
  int DispatchNotification(uint32_t code, tCCmdTarget* sender, int64_t payload) override {
    notifications.push_back({code, payload});
    // Null if the sender is not a progress report, which the tests can then detect.
    senders.push_back(dynamic_cast<tCProgress*>(sender));
    if (answers.empty()) return 0;
    // Answers are used in the order of the notifications, so a script has to count begin and show
    // before the first update.
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void SaveCursorState() override { Log("SaveCursorState"); }
  void RestoreCursorState() override { Log("RestoreCursorState"); }
  int GetCursorType() override { return cursorType; }
  void SetCursorType(int type) override {
    Log("SetCursorType " + std::to_string(type));
    cursorType = type;
  }

  std::vector<Notification> notifications;
  std::vector<tCProgress*> senders;
  std::deque<int> answers;
  // Differs from the 2 that a report sets, so putting it back is visible.
  int cursorType = 3;
};

// Reports f at each time in turn and gives the answers.
std::vector<int> ReportAt(tCProgress& progress, std::vector<std::pair<uint32_t, float>> reports) {
  std::vector<int> answers;
  for (const auto& [time, fraction] : reports) {
    gNow = time;
    answers.push_back(progress.SetFraction(fraction));
  }
  return answers;
}

}  // namespace

TEST(Progress, ShowsAfter200MsThenUpdatesAtMostEvery50Ms) {
  ProgressListener app;
  gNow = 1000;
  {
    tCProgress progress(0, u"Saving", kProgressBar, FakeNow);
    ASSERT_EQ(app.notifications, std::vector<Notification>{kBegin});

    // Within the first 200 ms nothing is shown, however often it is fed.
    EXPECT_EQ(ReportAt(progress, {{1010, 0.1f}, {1100, 0.2f}, {1199, 0.3f}}),
              (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(app.notifications.size(), 1u);
    // The fraction is kept even while nothing is shown.
    EXPECT_FLOAT_EQ(progress.GetFraction(), 0.3f);

    // The report that shows also sends the first update; the next update
    // waits until more than 50 ms have passed since it.
    EXPECT_EQ(ReportAt(progress, {{1250, 0.25f}, {1280, 0.5f}, {1300, 0.6f}, {1301, 1.0f}}),
              (std::vector<int>{0, 0, 0, 0}));
  }
  // The update sent at 1250 starts the interval. 1280 is 30 ms later and 1300 exactly 50, so both
  // are dropped; 1301 is 51 ms later and goes out.
  EXPECT_EQ(app.notifications,
            (std::vector<Notification>{kBegin, kShow, Update(4194304), Update(16777215), kEnd}));
  // The report is destroyed, so these pointers may be compared but not followed.
  for (const tCProgress* sender : app.senders) EXPECT_NE(sender, nullptr);
}

TEST(Progress, ShowsAtExactly200MsAndAcrossTheClockWrap) {
  for (const uint32_t start : {0u, 0xFFFFFF00u}) {
    ProgressListener app;
    gNow = start;
    tCProgress progress(0, u"", kProgressBar, FakeNow);
    // The limit for showing is inclusive, 199 ms being too early and 200 enough, whereas an update
    // needs more than its 50 ms.
    ReportAt(progress, {{start + 199, 0.5f}});
    EXPECT_EQ(app.notifications.size(), 1u) << start;
    ReportAt(progress, {{start + 200, 0.5f}});
    EXPECT_EQ(app.notifications, (std::vector<Notification>{kBegin, kShow, Update(8388608)}))
        << start;
  }
}

TEST(Progress, ListenersReadTheReportItself) {
  ProgressListener app;
  gNow = 0;
  tCProgress progress(10, u"Opening painting", kProgressBusy, FakeNow);
  ASSERT_EQ(app.senders.size(), 1u);
  EXPECT_EQ(app.senders[0], &progress);
  // The begin notification carries a payload of 0; a listener gets the title and mode from the
  // sender.
  EXPECT_TRUE(app.senders[0]->GetTitle() == u"Opening painting");
  EXPECT_EQ(app.senders[0]->GetMode(), kProgressBusy);
}

TEST(Progress, SilentModeSendsNothingButStillShowsTheWaitCursor) {
  ProgressListener app;
  app.answers = {7, 7, 7};  // would cancel if anything were asked
  gNow = 0;
  {
    tCProgress progress(4, u"Quiet", kProgressSilent, FakeNow);
    EXPECT_EQ(app.cursorType, 2);
    // 300 and 400 are past the 200 ms limit, so a report in another mode would have asked the
    // listener and met a 7.
    EXPECT_EQ(ReportAt(progress, {{100, 0.1f}, {300, 0.5f}, {400, 0.9f}}),
              (std::vector<int>{0, 0, 0}));
    EXPECT_FLOAT_EQ(progress.GetFraction(), 0.9f);
  }
  EXPECT_TRUE(app.notifications.empty());
  EXPECT_EQ(app.cursorType, 3);
  // The old cursor type is set again before the saved state is restored, the reverse of the order
  // at the start.
  EXPECT_EQ(app.calls, (std::vector<std::string>{"SaveCursorState", "SetCursorType 2",
                                                 "SetCursorType 3", "RestoreCursorState"}));
}

TEST(Progress, AnswerToBeginCancelsFromTheStart) {
  ProgressListener app;
  app.answers = {1};
  gNow = 0;
  {
    tCProgress progress(4, u"", kProgressBar, FakeNow);
    // A cancelled report shows a fraction of -1, and later calls answer kResultCancelled without
    // changing it.
    EXPECT_FLOAT_EQ(progress.GetFraction(), -1.0f);
    EXPECT_EQ(ReportAt(progress, {{10, 0.1f}, {500, 0.5f}}),
              (std::vector<int>{kResultCancelled, kResultCancelled}));
    EXPECT_EQ(progress.Advance(1), kResultCancelled);
    EXPECT_EQ(progress.SetPosition(3, 4), kResultCancelled);
  }
  // No show is sent at 500 ms, but the destructor still sends the end, so a listener can pair each
  // begin with one.
  EXPECT_EQ(app.notifications, (std::vector<Notification>{kBegin, kEnd}));
}

TEST(Progress, AnswerToShowCancelsAndIsReturned) {
  ProgressListener app;
  app.answers = {0, 9};
  gNow = 0;
  tCProgress progress(0, u"", kProgressBar, FakeNow);
  // The report that triggers the show returns the listener's own 9 and sends no update; the ones
  // after it get kResultCancelled.
  EXPECT_EQ(ReportAt(progress, {{250, 0.5f}, {400, 0.6f}, {500, 1.0f}}),
            (std::vector<int>{9, kResultCancelled, kResultCancelled}));
  EXPECT_FLOAT_EQ(progress.GetFraction(), -1.0f);
  EXPECT_EQ(app.notifications, (std::vector<Notification>{kBegin, kShow}));
}

// A non-zero answer to an update is the operation's to judge: the report is
// not cancelled, and with the timer not restarted the next report updates
// at once.
TEST(Progress, AnswerToUpdateIsPassedBackWithoutCancelling) {
  ProgressListener app;
  app.answers = {0, 0, 12};
  gNow = 0;
  tCProgress progress(0, u"", kProgressBar, FakeNow);
  // The 12 answers the update at 250, so the interval does not start and 251 updates again. That
  // answer is 0, the script being used up, so the interval starts and 252 is dropped.
  EXPECT_EQ(ReportAt(progress, {{250, 0.25f}, {251, 0.5f}, {252, 0.75f}}),
            (std::vector<int>{12, 0, 0}));
  EXPECT_EQ(app.notifications, (std::vector<Notification>{kBegin, kShow, Update(4194304),
                                                          Update(8388608)}));
}

TEST(Progress, FinishedReportStaysFinished) {
  ProgressListener app;
  gNow = 0;
  tCProgress progress(0, u"", kProgressBar, FakeNow);
  // 100 ms after the update is long enough for another, so it is the finished state that drops the
  // 0.5.
  EXPECT_EQ(ReportAt(progress, {{300, 1.0f}, {400, 0.5f}}), (std::vector<int>{0, 0}));
  EXPECT_FLOAT_EQ(progress.GetFraction(), 1.0f);
  EXPECT_EQ(app.notifications, (std::vector<Notification>{kBegin, kShow, Update(16777215)}));
}

TEST(Progress, CountsReportCurrentOverTotal) {
  gNow = 0;
  tCProgress progress(4, u"", kProgressBar, FakeNow);
  std::vector<float> fractions;
  for (int i = 0; i < 4; ++i) {
    // Advance adds to the current count: four steps of 1 out of 4 go from 0.25 to 1.0.
    EXPECT_EQ(progress.Advance(1), 0);
    fractions.push_back(progress.GetFraction());
  }
  EXPECT_EQ(fractions, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

  tCProgress positioned(10, u"", kProgressBar, FakeNow);
  positioned.SetPosition(5, -1);  // keeps the total of 10
  EXPECT_FLOAT_EQ(positioned.GetFraction(), 0.5f);
  // A total that is not negative replaces the old one, and the fraction may go down.
  positioned.SetPosition(1, 4);
  EXPECT_FLOAT_EQ(positioned.GetFraction(), 0.25f);
  positioned.SetPosition(3, 0);  // no total: nothing to divide by
  EXPECT_FLOAT_EQ(positioned.GetFraction(), 0.0f);
}

TEST(Progress, AReportOfMinusOneIsNoCancellation) {
  gNow = 0;
  tCProgress progress(2, u"", kProgressBar, FakeNow);
  // -2 of 2 is -1.0, the same fraction a cancelled report shows. Cancellation must therefore be
  // remembered apart from the fraction: adding 3 brings the count to 1 and the fraction to 0.5.
  EXPECT_EQ(progress.Advance(-2), 0);
  EXPECT_FLOAT_EQ(progress.GetFraction(), -1.0f);
  EXPECT_EQ(progress.Advance(3), 0);
  EXPECT_FLOAT_EQ(progress.GetFraction(), 0.5f);
}

TEST(Progress, RunsWithoutAnApplication) {
  ASSERT_EQ(GetAppServices(), nullptr);
  gNow = 0;
  tCProgress progress(2, u"", kProgressBar, FakeNow);
  // 300 ms is late enough to show, but there is nobody to notify, so the report carries on and
  // answers 0.
  EXPECT_EQ(ReportAt(progress, {{300, 0.5f}, {400, 1.0f}}), (std::vector<int>{0, 0}));
}
