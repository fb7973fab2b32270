/*
 * Empties the pending mouse messages in a bounded loop, collecting the button releases on the way,
 * and posts those back once the loop has ended.
 */
#include "ui/kit/QueuedClicks.h"

#include <vector>

#include "platform/MessageQueue.h"

namespace {

constexpr int kMaxDropped = 100;

bool IsButtonRelease(uint32_t message) {
  return message == platform::kMessageLeftButtonUp || message == platform::kMessageRightButtonUp ||
         message == platform::kMessageMiddleButtonUp;
}

}  // namespace

void DropQueuedClicks() {
  std::vector<platform::Message> releases;
  platform::Message message;
  for (int i = 0; i < kMaxDropped; ++i) {
    if (!platform::PeekMessage(
            message, {0, platform::kMessageMouseFirst, platform::kMessageMouseLast}, true))
      break;
    if (IsButtonRelease(message.message)) releases.push_back(message);
  }
  // Posted only now, since a release put back inside the loop could be peeked again and use up the
  // remaining passes.
  for (const platform::Message& release : releases)
    platform::PostMessage(release.window, release.message, release.wParam, release.lParam);
}
