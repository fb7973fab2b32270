// A test that never finishes, run only to see the watchdog stop it by name.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

TEST(WatchdogProbe, NeverFinishes) { std::this_thread::sleep_for(std::chrono::hours(1)); }
