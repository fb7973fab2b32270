#include <gtest/gtest.h>

#include "app/DWKCanvasCommands.h"
#include "canvas/input/CanvasPointerInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "ui/manager/UIManager.h"

namespace {

// Notes what the executor of the parameter commands was given and what it
// answered.
class NotingDispatcher : public CTN3UIManager {
 public:
  int ExecuteParamCommand(uint32_t id, const CommandParameter& parameter,
                          tCCmdTarget* requester) override {
    ran = id;
    value = parameter.GetInteger();
    answer = CTN3UIManager::ExecuteParamCommand(id, parameter, requester);
    return answer;
  }
  uint32_t ran = 0;
  int64_t value = 0;
  int answer = -1;
};

TEST(DWKCanvasCommands, TheFloatingColourOfACanvasPressRunsWithTheColourAsItsInteger) {
  platform::headless::HeadlessPlatform headless;
  NotingDispatcher dispatcher;
  CDWKCanvasCommands commands;
  EXPECT_EQ(commands.ExecuteCommand(CCanvasPointerInput::kCommandFloatingColour, nullptr, 1), 0);
  EXPECT_EQ(dispatcher.ran, 0u) << "no dispatcher, no command";

  commands.SetDispatcher(&dispatcher);
  EXPECT_EQ(commands.ExecuteCommand(CCanvasPointerInput::kCommandFloatingColour, nullptr,
                                    0xFF123456),
            0);
  EXPECT_EQ(dispatcher.ran, CCanvasPointerInput::kCommandFloatingColour);
  EXPECT_EQ(dispatcher.value, 0xFF123456);
  // The command takes the colour: an integer is not refused as a mismatch.
  EXPECT_EQ(dispatcher.answer, 0);
}

}  // namespace
