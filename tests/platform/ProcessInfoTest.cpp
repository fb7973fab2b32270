#include "platform/ProcessInfo.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>
#include <vector>

TEST(ProcessInfo, ExecutablePathIsTheAbsolutePathOfThisTestProgram) {
  const std::string path = platform::ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "platform_tests");
}

// The count is the calling thread's mask, as taskset sets it for the whole
// process: the machine's other processors are not counted.
TEST(ProcessInfo, TheAllowedProcessorsFollowTheAffinityMask) {
  cpu_set_t ours;
  CPU_ZERO(&ours);
  ASSERT_EQ(sched_getaffinity(0, sizeof ours, &ours), 0);
  EXPECT_EQ(platform::AllowedProcessorCount(), CPU_COUNT(&ours));
  std::vector<int> counted;
  std::vector<int> wanted;
  // A thread of its own narrows its mask, so that the test's stays whole.
  std::thread narrowed([&] {
    cpu_set_t held;
    CPU_ZERO(&held);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&held) < 3; ++cpu) {
      if (!CPU_ISSET(cpu, &ours)) continue;
      CPU_SET(cpu, &held);
      if (sched_setaffinity(0, sizeof held, &held) != 0) return;
      wanted.push_back(CPU_COUNT(&held));
      counted.push_back(platform::AllowedProcessorCount());
    }
  });
  narrowed.join();
  ASSERT_FALSE(wanted.empty());
  EXPECT_EQ(counted, wanted);
  EXPECT_EQ(platform::AllowedProcessorCount(), CPU_COUNT(&ours));
}
