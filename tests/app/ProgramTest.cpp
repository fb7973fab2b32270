#include <gtest/gtest.h>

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

}  // namespace
