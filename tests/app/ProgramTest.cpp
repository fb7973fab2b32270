#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/platform/ScratchFolder.h"

namespace {

// Runs the program with its output and error streams caught; the exit
// status, or -1 when it did not end normally.
int RunTintora(const std::string& environment, std::string& output) {
  const std::string command = environment + " '" TINTORA_PROGRAM "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
