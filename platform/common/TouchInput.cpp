/*
 * Routes touch contacts reported for a window either straight to the stylus plug-in attached to it
 * or, for a window registered for touch, into a posted touch message. The message carries just a
 * count and a handle; the records wait in a shared table under that handle until the receiver
 * reads them and closes it. A plug-in takes precedence over registration, and a contact for a
 * window with neither is dropped. One mutex guards the shared tables, and it is released before a
 * plug-in is called or a message posted.
 */
#include "platform/TouchInput.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/MessageQueue.h"
#include "platform/StylusInput.h"
#include "platform/Window.h"

namespace platform {

namespace {

// The status word of a touch packet: nothing set.
constexpr int32_t kTouchStatus = 0;

struct TouchState {
  std::mutex mutex;
  // Borrowed pointers: an entry stays until AttachStylusPlugin is called with null for its window.
  std::map<WindowHandle, StylusSyncPlugin*> plugins;
  std::set<WindowHandle> touchWindows;
  // The contacts down on each touch window, by id, in screen hundredths.
  std::map<WindowHandle, std::map<uint32_t, TouchRecord>> contacts;
  // The records of each touch message, kept until CloseTouchInputHandle is called for its handle.
  std::map<uintptr_t, std::vector<TouchRecord>> inputs;
  // Starts at 1 because DeliverTouch uses 0 to mean that no message was made.
  uintptr_t nextHandle = 1;
};

TouchState& State() {
  static TouchState state;
  return state;
}

void DeliverToPlugin(StylusSyncPlugin& plugin, uint32_t id, TouchPhase phase, int32_t x,
                     int32_t y) {
  const StylusInfo info{id, false};
  // Multiplying before dividing keeps the fraction of a pixel: 250 is two and a half pixels, and
  // dividing first would leave just two.
  const int32_t packet[3] = {x * kInkUnitsPerPixel / 100, y * kInkUnitsPerPixel / 100,
                             kTouchStatus};
  switch (phase) {
    case TouchPhase::kDown: plugin.StylusDown(info, 3, packet); break;
    case TouchPhase::kMove: plugin.Packets(info, 1, 3, packet); break;
    case TouchPhase::kUp: plugin.StylusUp(info); break;
  }
}

uint32_t FlagsOf(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::kDown: return kTouchDown;
    case TouchPhase::kMove: return kTouchMove;
    case TouchPhase::kUp: return kTouchUp;
  }
  return 0;
}

// Like the desktop's touch message, every message carries all contacts
// down: the one that changed with its flag, the others as moves.
std::vector<TouchRecord> TouchMessageRecords(std::map<uint32_t, TouchRecord>& down,
                                             WindowHandle window, uint32_t id, TouchPhase phase,
                                             int32_t clientX100, int32_t clientY100) {
  const WindowRect screen = GetClientScreenRect(window);
  TouchRecord changed;
  // With the client area at screen x 10, a contact at 250 hundredths becomes 250 + 1000 = 1250.
  changed.x = clientX100 + screen.left * 100;
  changed.y = clientY100 + screen.top * 100;
  changed.id = id;
  changed.flags = FlagsOf(phase);
  down[id] = changed;
  std::vector<TouchRecord> records;
  for (auto& [contactId, record] : down) {
    if (contactId != id) record.flags = kTouchMove;
    records.push_back(record);
  }
  // A lifted contact is dropped after the copy, so that this message still reports it with its up
  // flag and the next one leaves it out.
  if (phase == TouchPhase::kUp) down.erase(id);
  return records;
}

}  // namespace

void AttachStylusPlugin(WindowHandle window, StylusSyncPlugin* plugin) {
  TouchState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (plugin)
    state.plugins[window] = plugin;
  else
    state.plugins.erase(window);
}

bool RegisterTouchWindow(WindowHandle window) {
  if (!IsWindowHandle(window)) return false;
  TouchState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.touchWindows.insert(window);
  return true;
}

bool UnregisterTouchWindow(WindowHandle window) {
  TouchState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Forgets the contacts still down, so that a later registration does not begin with stale ones.
  state.contacts.erase(window);
  return state.touchWindows.erase(window) != 0;
}

bool IsTouchWindow(WindowHandle window) {
  TouchState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.touchWindows.count(window) != 0;
}

bool GetTouchInputInfo(uintptr_t handle, int count, TouchRecord* out) {
  TouchState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const auto it = state.inputs.find(handle);
  // The count must match the stored size exactly; on a mismatch nothing is written to the output.
  if (it == state.inputs.end() || !out || count != static_cast<int>(it->second.size()))
    return false;
  for (int i = 0; i < count; ++i) out[i] = it->second[i];
  return true;
}

bool CloseTouchInputHandle(uintptr_t handle) {
  TouchState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.inputs.erase(handle) != 0;
}

void DeliverTouch(WindowHandle window, uint32_t id, TouchPhase phase, int32_t clientX100,
                  int32_t clientY100) {
  StylusSyncPlugin* plugin = nullptr;
  uintptr_t handle = 0;
  {
    TouchState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.plugins.find(window);
    if (found != state.plugins.end()) {
      plugin = found->second;
    } else if (state.touchWindows.count(window)) {
      handle = state.nextHandle++;
      state.inputs[handle] = TouchMessageRecords(state.contacts[window], window, id, phase,
                                                 clientX100, clientY100);
    }
  }
  // The plug-in takes its own lock; it is called outside this one.
  if (plugin) DeliverToPlugin(*plugin, id, phase, clientX100, clientY100);
  if (!handle) return;
  int count = 0;
  {
    TouchState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The receiver has to pass this same count to GetTouchInputInfo.
    count = static_cast<int>(state.inputs[handle].size());
  }
  // When the post is refused no receiver will learn of the handle, so its records are released
  // here.
  if (!PostUserInput(window, kMessageTouch, static_cast<uintptr_t>(count),
                     static_cast<intptr_t>(handle)))
    CloseTouchInputHandle(handle);
}

}  // namespace platform
