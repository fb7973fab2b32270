// The main of every test executable: GoogleTest and GoogleMock with a watchdog
// that ends the process, naming the test, when one test runs too long. The test
// runner runs each executable in a few shards, so without it a hanging test
// would only show as a shard that timed out.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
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
