#include "framework/base/ModalGuards.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/framework/base/RecordingAppServices.h"

namespace {

// The bracket every modal box and dialog puts around itself.
void RunAsModalBox(const std::function<void()>& whileOpen) {
  CursorStateSaver saver;
  saver.Save();
  CursorShowGuard shown;
  shown.Begin();
  AppFlagSuspender ticks;
  ticks.Begin();
  whileOpen();
  ticks.End();
  shown.End();
  saver.Restore();
}

}  // namespace

// Every state the application can be in: the system cursor, the custom
// cursor or neither showing, with tick work on or off.
TEST(ModalGuards, ShowTheSystemCursorAndHoldTicksForTheBoxThenPutBothBack) {
  const struct {
    int system;
    int custom;
  } cursors[] = {{1, 0}, {0, 1}, {0, 0}};
  for (const auto& c : cursors) {
    for (int tickReady : {0, 1}) {
      RecordingAppServices app;
      app.systemCursorVisible = c.system;
      app.customCursorVisible = c.custom;
      app.tickReady = tickReady;

      RunAsModalBox([&app] {
        EXPECT_EQ(app.systemCursorVisible, 1);
        EXPECT_EQ(app.customCursorVisible, 0);
        EXPECT_EQ(app.tickReady, 0);
      });

      EXPECT_EQ(app.systemCursorVisible, c.system) << c.system << c.custom << tickReady;
      EXPECT_EQ(app.customCursorVisible, c.custom) << c.system << c.custom << tickReady;
      EXPECT_EQ(app.tickReady, tickReady);
    }
  }
}

TEST(ModalGuards, DoNothingWithoutAnApplication) {
  bool ran = false;
  RunAsModalBox([&ran] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(GetAppServices(), nullptr);
}
