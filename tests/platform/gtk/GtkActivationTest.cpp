/*
 * Feeds a focus-in to the activation object, whose callback posts to a real window's queue, then
 * drains that queue to see what was sent and in which order.
 */
#include "platform/gtk/GtkActivation.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/MessageQueue.h"
#include "platform/Window.h"

namespace {

using platform::gtk::GtkActivation;

TEST(GtkActivationTest, TheProgramHearsItBecameActiveBeforeItsWindowDoes) {
  const platform::WindowHandle window =
      platform::CreateWindowHandle(platform::DefWindowProc, nullptr, {40, 30, u"test"});
  ASSERT_NE(window, 0u);
  GtkActivation activation([window](uint32_t message, uintptr_t wParam) {
    platform::PostMessage(window, message, wParam, 0);
  });
  activation.OnFocusIn(window);
  std::vector<uint32_t> heard;
  platform::Message message;
  while (platform::PeekMessage(message, {}, true)) heard.push_back(message.message);
  // Comparing the whole list fails on a swapped order and on an extra message alike.
  EXPECT_EQ(heard, (std::vector<uint32_t>{platform::kMessageActivateApp,
                                          platform::kMessageNcActivate}));
  platform::DestroyWindowHandle(window);
  platform::SetActiveWindow(0);
}

}  // namespace
