#include "platform/ProcessInfo.h"

#include <gtest/gtest.h>

TEST(ProcessInfo, ExecutablePathIsTheAbsolutePathOfThisTestProgram) {
  const std::string path = platform::ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "platform_tests");
}
