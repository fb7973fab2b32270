#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/platform/CommandOutput.h"
#include "tests/platform/ScratchFolder.h"

namespace {

// Runs the program with its output and error streams caught.
int RunTintora(const std::string& environment, std::string& output) {
  return RunCommand(environment + " '" TINTORA_PROGRAM "'", output);
}

TEST(Program, WithoutItsResourcesItReportsTheMissingFileAndEndsWithAFailure) {
  ScratchFolder scratch;
  ASSERT_TRUE(scratch.IsReady());
  std::string output;
  const int status =
      RunTintora("TINTORA_PLATFORM=headless TINTORA_HOME='" + scratch.ProgramFolder() + "'", output);
  EXPECT_EQ(status, 24) << output;
  EXPECT_NE(output.find("Tintora failed to load in the ImmutableStrings resource file"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("Error.: "), std::string::npos) << output;
}

// A display named but not served, as DISPLAY or (for a display the program
// cannot use) only WAYLAND_DISPLAY, is named on stderr and ends the start.
TEST(Program, ANamedDisplayThatDoesNotOpenIsReportedAndEndsTheStartWithAFailure) {
  if (std::filesystem::exists("/tmp/.X11-unix/X987")) GTEST_SKIP() << "a server serves :987";
  ScratchFolder scratch;
  ASSERT_TRUE(scratch.IsReady());
  const struct {
    const char* displays;
    const char* reason;
  } cases[] = {
      {"-u WAYLAND_DISPLAY DISPLAY=:987", "cannot open the display \":987\""},
      {"-u DISPLAY WAYLAND_DISPLAY=wayland-987", "DISPLAY is not set"},
  };
  for (const auto& c : cases) {
    std::string output;
    // Bounded, as a program that went on without a window would never end.
    const int status = RunTintora(std::string("timeout 20 env -u TINTORA_PLATFORM ") + c.displays +
                                      " TINTORA_HOME='" TINTORA_BUILD_FOLDER "'",
                                  output);
    EXPECT_EQ(status, 24) << c.displays << "\n" << output;
    EXPECT_NE(output.find(c.reason), std::string::npos) << c.displays << "\n" << output;
  }
}

}  // namespace
