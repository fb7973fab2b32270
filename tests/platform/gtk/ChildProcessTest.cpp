// A close-on-exec descriptor handed to one started program reaches that
// program alone, so that a pipe ends once its writer is done, whatever else
// was started meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/platform/gtk/ChildProcess.h"

namespace {

using tintora_test::ChildProcess;

TEST(ChildProcessTest, AHandedOverPipeReachesItsWriterAlone) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  ChildProcess before;
  ChildProcess writer;
  ChildProcess after;
  ASSERT_TRUE(before.Start({"sleep", "30"}, {}));
  ASSERT_TRUE(writer.Start({"sh", "-c", "echo 7 >&" + std::to_string(ends[1])}, {}, {}, ends[1]));
  ASSERT_TRUE(after.Start({"sleep", "30"}, {}));
  close(ends[1]);
  // The writer's line, then the end of the pipe while the others still run.
  std::string got;
  bool ended = false;
  pollfd reader = {ends[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    if (poll(&reader, 1, 100) <= 0) continue;
    char buffer[16];
    const ssize_t read = ::read(ends[0], buffer, sizeof buffer);
    if (read <= 0) ended = true;
    if (read > 0) got.append(buffer, static_cast<size_t>(read));
  }
  close(ends[0]);
  EXPECT_EQ(got, "7\n");
  EXPECT_TRUE(ended);
  EXPECT_TRUE(before.IsRunning());
  EXPECT_TRUE(after.IsRunning());
}

}  // namespace
