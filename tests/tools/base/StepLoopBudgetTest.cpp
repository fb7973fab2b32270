// The step loop's time budgets decide where each call stops: the same clock
// readings must stop it at the same steps, across the wrap of the
// millisecond clock too.
#include <gtest/gtest.h>

#include <string>

#include "platform/Clock.h"
#include "tests/tools/base/StrokeTesting.h"

namespace {

struct SBudgetCase {
  const char* name;
  int pieceMilliseconds;
  int played;
  int64_t startMicroseconds;
  // The pieces painted by each call, then by the stroke's end.
  const char* piecesPerCall;
};

class StepLoopBudgetTest : public StrokeTest, public ::testing::WithParamInterface<SBudgetCase> {
 protected:
  void SetUp() override { platform::SetClock(&clock); }
  void TearDown() override { platform::SetClock(&headless.GetClock()); }

  // Far samples, each worth more steps than a slow engine paints within a
  // budget, so that the backlog grows into catching up.
  std::string PiecesPerCall(const SBudgetCase& c) {
    tool.fixedSpacing = 2.0f;
    tool.clock = &clock;
    tool.pieceMilliseconds = c.pieceMilliseconds;
    std::string counts;
    size_t before = 0;
    auto note = [&] {
      counts += std::to_string(tool.pieces.size() - before) + " ";
      before = tool.pieces.size();
    };
    tool.StrokeStart(&canvas, target, PenAt(10, 10));
    for (int i = 1; i <= 12; ++i) {
      clock.AdvanceMilliseconds(20);
      SStrokePoint p = PenAt(10.0f + 40.0f * i, 10.0f + 3.0f * i);
      if (c.played) {
        tool.PlayStrokePoint(&canvas, target, &p, 0);
      } else {
        tool.StrokePoint(&canvas, target, &p, 1);
      }
      note();
    }
    tool.StrokeEnd(&canvas, target, PenAt(490, 46));
    note();
    return counts;
  }

  platform::headless::FakeClock clock{GetParam().startMicroseconds};
};

constexpr int64_t kBeforeWrap = (int64_t{1} << 32) * 1000 - 95'000;

TEST_P(StepLoopBudgetTest, EachCallStopsAtTheSameSteps) {
  EXPECT_EQ(PiecesPerCall(GetParam()), GetParam().piecesPerCall);
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, StepLoopBudgetTest,
    ::testing::Values(
        SBudgetCase{"InstantLive", 0, 0, 0, "0 0 40 20 20 20 20 20 20 20 20 20 22 "},
        SBudgetCase{"SlowLive", 7, 0, 0, "0 0 5 5 9 9 9 9 9 9 9 9 160 "},
        SBudgetCase{"AtTheBudgetLive", 15, 0, 0, "0 0 3 3 5 5 5 5 5 5 5 5 196 "},
        SBudgetCase{"AtTheCatchUpBudgetLive", 30, 0, 0, "0 0 2 2 3 3 3 3 3 3 3 3 214 "},
        SBudgetCase{"OverTheBudgetLive", 31, 0, 0, "0 0 1 1 2 2 2 2 2 2 2 2 224 "},
        SBudgetCase{"OverCatchUpLive", 61, 0, 0, "0 0 1 1 1 1 1 1 1 1 1 1 232 "},
        SBudgetCase{"SlowLiveAcrossTheWrap", 7, 0, kBeforeWrap, "0 0 5 5 9 9 9 9 9 9 9 9 160 "},
        SBudgetCase{"InstantPlayed", 0, 1, 0, "0 0 40 20 20 20 20 20 20 20 20 20 22 "},
        SBudgetCase{"SlowPlayed", 7, 1, 0, "0 0 5 5 9 9 9 9 9 9 9 9 160 "},
        SBudgetCase{"AtTheBudgetPlayed", 15, 1, 0, "0 0 3 3 5 5 5 5 5 5 5 5 196 "},
        SBudgetCase{"AtTheCatchUpBudgetPlayed", 30, 1, 0, "0 0 2 2 3 3 3 3 3 3 3 3 214 "},
        SBudgetCase{"OverTheBudgetPlayed", 31, 1, 0, "0 0 1 1 2 2 2 2 2 2 2 2 224 "},
        SBudgetCase{"SlowPlayedAcrossTheWrap", 7, 1, kBeforeWrap, "0 0 5 5 9 9 9 9 9 9 9 9 160 "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
