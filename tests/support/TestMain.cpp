// The main of every test executable: GoogleTest and GoogleMock with a watchdog
// that ends the process, naming the test, when one test runs too long. The test
// runner runs each executable in a few shards, so without it a hanging test
// would only show as a shard that timed out.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

std::chrono::seconds TimeLimit() {
  if (const char* text = std::getenv("TINTORA_TEST_TIME_LIMIT")) {
    const long seconds = std::strtol(text, nullptr, 10);
    if (seconds > 0) return std::chrono::seconds(seconds);
  }
  return std::chrono::seconds(120);
}

// The programs a stopped test had started end with it: left running they
// would hold the runner's output pipe open, and the runner would wait on it.
void StopChildProcesses() {
  const pid_t self = getpid();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The fields after the command's closing parenthesis: state, then parent.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
      kill(static_cast<pid_t>(std::stol(name)), SIGKILL);
  }
}

class Watchdog : public testing::EmptyTestEventListener {
public:
  Watchdog() : m_limit(TimeLimit()), m_thread([this] { Watch(); }) {}

  ~Watchdog() override {
    {
      std::lock_guard lock(m_mutex);
      m_finished = true;
    }
    m_changed.notify_one();
    m_thread.join();
  }

  void OnTestStart(const testing::TestInfo& test) override {
    std::lock_guard lock(m_mutex);
    m_running = std::string(test.test_suite_name()) + "." + test.name();
    m_deadline = std::chrono::steady_clock::now() + m_limit;
    m_changed.notify_one();
  }

  void OnTestEnd(const testing::TestInfo&) override {
    std::lock_guard lock(m_mutex);
    m_running.clear();
    m_changed.notify_one();
  }

private:
  void Watch() {
    std::unique_lock lock(m_mutex);
    while (!m_finished) {
      if (m_running.empty()) {
        m_changed.wait(lock);
      } else if (m_changed.wait_until(lock, m_deadline) == std::cv_status::timeout &&
                 !m_running.empty() && std::chrono::steady_clock::now() >= m_deadline) {
        std::fprintf(stderr, "\n%s did not finish within %lld s: stopped.\n", m_running.c_str(),
                     static_cast<long long>(m_limit.count()));
        std::fflush(stderr);
        StopChildProcesses();
        std::_Exit(124);
      }
    }
  }

  const std::chrono::seconds m_limit;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::string m_running;
  std::chrono::steady_clock::time_point m_deadline;
  bool m_finished = false;
  std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv) {
  // Every application object opens the audio output: tests play into
  // nothing unless a test chooses a driver of its own.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleMock(&argc, argv);
  // Death tests fork: the watchdog thread must not be running in the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
  return RUN_ALL_TESTS();
}
