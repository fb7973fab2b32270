#include "framework/app/SessionEndInput.h"

#include "platform/MessageQueue.h"
#include "platform/TabletContext.h"

namespace {

// Only the UI thread runs window procedures. Set while the end waits
// behind the input, so that a painter who keeps moving cannot hold it off.
bool g_postedBehind = false;

constexpr platform::MessageFilter kMouseMessages{0, platform::kMessageMouseFirst,
                                                 platform::kMessageMouseLast};
constexpr platform::MessageFilter kPenPackets{0, platform::kMessageTabletPacket,
                                              platform::kMessageTabletPacket};

bool IsPointerInputQueued() {
  platform::Message queued;
  return platform::PeekMessage(queued, kMouseMessages, false) ||
         platform::PeekMessage(queued, kPenPackets, false);
}

}  // namespace

bool PostBehindQueuedPointerInput(const platform::Message& message) {
  if (g_postedBehind) {
    g_postedBehind = false;
    return false;
  }
  if (!IsPointerInputQueued()) return false;
  g_postedBehind =
      platform::PostMessage(message.window, message.message, message.wParam, message.lParam);
  return g_postedBehind;
}
