/*
 * Keeps one tablet device and the contexts opened on it, behind a Wintab-style set of calls.
 * SetTabletDevice supplies the device, WTOpenA adds a context, and PostTabletPacket scales each
 * pen packet for every enabled context, stores it in that context's ring and posts its serial to
 * the context's window. The owner then fetches it by serial with WTPacket or in bulk with
 * WTPacketsGet. All of this state sits behind a single mutex.
 */
#include "platform/TabletContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "platform/MessageQueue.h"

namespace platform {

namespace {

// The serial is the key that ties a stored packet to the message announcing it.
struct QueuedPacket {
  uint32_t serial;
  TabletPacket packet;
};

struct OpenContext {
  WindowHandle window = 0;
  TabletContextRecord record;
  bool enabled = false;
  int queueSize = kTabletMinimumQueue;
  std::deque<QueuedPacket> ring;
};

struct TabletState {
  std::mutex mutex;
  std::optional<TabletDevice> device;
  std::map<TabletContextHandle, OpenContext> contexts;
  // Handles count up from 1, so WTOpenA can return 0 for failure and a closed handle is not given
  // out again at once.
  TabletContextHandle nextHandle = 1;
  uint32_t nextSerial = 1;
};

TabletState& State() {
  static TabletState state;
  return state;
}

// Returns the size even when out is null, so a caller can ask for the size first and pass a buffer
// afterwards.
template <class T>
uint32_t Answer(const T& value, void* out) {
  if (out) std::memcpy(out, &value, sizeof(T));
  return sizeof(T);
}

uint32_t DeviceInfo(const TabletDevice& device, uint32_t index, void* out) {
  switch (index) {
    case kTabletDeviceX: return Answer(device.x, out);
    case kTabletDeviceY: return Answer(device.y, out);
    case kTabletDeviceNormalPressure: return Answer(device.pressure, out);
    case kTabletDeviceOrientation:
      if (!device.hasOrientation) return 0;
      return Answer(device.orientation, out);
    default: return 0;
  }
}

uint32_t CursorInfo(const TabletDevice& device, uint32_t index, void* out) {
  switch (index) {
    case kTabletCursorButtonMap: {
      // The map is cut at 32 bytes, and the returned length tells how many were copied or would
      // be.
      const size_t length = std::min<size_t>(device.buttonMap.size(), 32);
      if (out && length) std::memcpy(out, device.buttonMap.data(), length);
      return static_cast<uint32_t>(length);
    }
    case kTabletCursorPressureButton: return Answer(device.pressureButton, out);
    case kTabletCursorPressureMarks: {
      const uint32_t marks[2] = {device.pressureRelease, device.pressurePress};
      // The array is passed by reference, so T is the whole array: both marks are copied and 8 is
      // returned.
      return Answer(marks, out);
    }
    default: return 0;
  }
}

TabletContextRecord DefaultContext(const TabletDevice& device) {
  TabletContextRecord record;
  std::strncpy(record.name, "System", sizeof(record.name) - 1);
  record.options = kTabletOptionSystem;
  // Input and output extents both equal the full axis, so with this record ToOutput leaves the
  // scale of positions unchanged.
  record.inExtentX = record.outExtentX = device.x.maximum;
  record.inExtentY = record.outExtentY = device.y.maximum;
  return record;
}

// Device units to the context's output units.
int32_t ToOutput(int32_t value, int32_t axisMaximum, int32_t origin, int32_t extent) {
  // Without a known axis range or an extent there is no scale to apply, and the first test also
  // prevents a division by zero.
  if (axisMaximum <= 0 || extent == 0) return origin + value;
  // The product needs 64 bits: 60000 * 40000 is already beyond int32_t. For example, value 500 on
  // an axis of 1000 with origin 100 and extent 200 gives 100 + 500 * 200 / 1000 = 200.
  return origin + static_cast<int32_t>(static_cast<int64_t>(value) * std::abs(extent) /
                                       axisMaximum);
}

}  // namespace

uint32_t WTInfoA(uint32_t category, uint32_t index, void* out) {
  TabletState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // With no device set every query answers 0, the one for the interface included.
  if (!state.device) return 0;
  const TabletDevice& device = *state.device;
  if (category == kTabletInfoInterface) return 1;
  if (category == kTabletInfoDefaultSystemContext)
    return index == 0 ? Answer(DefaultContext(device), out) : 0;
  // One device and cursors 0 (tip) and 1 (eraser) share one description.
  if (category == kTabletInfoDevices) return DeviceInfo(device, index, out);
  if (category >= kTabletInfoCursors && category < kTabletInfoCursors + 2)
    return CursorInfo(device, index, out);
  return 0;
}

TabletContextHandle WTOpenA(WindowHandle window, const TabletContextRecord* record, bool enable) {
  TabletState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.device || state.device->refusesContexts || !record) return 0;
  OpenContext context;
  context.window = window;
  context.record = *record;
  context.enabled = enable;
  const TabletContextHandle handle = state.nextHandle++;
  state.contexts.emplace(handle, std::move(context));
  return handle;
}

bool WTClose(TabletContextHandle context) {
  TabletState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // The ring goes with the context, so packets not yet read are dropped.
  return state.contexts.erase(context) != 0;
}

int WTPacketsGet(TabletContextHandle context, int count, TabletPacket* out) {
  TabletState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const auto it = state.contexts.find(context);
  if (it == state.contexts.end() || count <= 0) return 0;
  std::deque<QueuedPacket>& ring = it->second.ring;
  int taken = 0;
  for (; taken < count && !ring.empty(); ++taken) {
    // A null out still removes the packets, which lets a caller empty the ring without a buffer.
    if (out) out[taken] = ring.front().packet;
    ring.pop_front();
  }
  return taken;
}

bool WTPacket(TabletContextHandle context, uint32_t serial, TabletPacket* out) {
  TabletState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const auto it = state.contexts.find(context);
  if (it == state.contexts.end()) return false;
  std::deque<QueuedPacket>& ring = it->second.ring;
  const auto found = std::find_if(ring.begin(), ring.end(), [serial](const QueuedPacket& queued) {
    return queued.serial == serial;
  });
  if (found == ring.end()) return false;
  if (out) *out = found->packet;
  // Older packets go along with the one asked for: with serials 5, 6 and 7 waiting, taking 6
  // leaves only 7, and a later request for 5 fails.
  ring.erase(ring.begin(), found + 1);
  return true;
}

bool WTEnable(TabletContextHandle context, bool enable) {
  TabletState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const auto it = state.contexts.find(context);
  if (it == state.contexts.end()) return false;
  // Disabling only stops new packets; those already in the ring can still be read.
  it->second.enabled = enable;
  return true;
}

bool WTOverlap(TabletContextHandle context, bool /*toTop*/) {
  TabletState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // No order among contexts is kept, so the answer only tells whether the handle is open.
  return state.contexts.count(context) != 0;
}

bool WTGetA(TabletContextHandle context, TabletContextRecord* out) {
  TabletState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const auto it = state.contexts.find(context);
  if (it == state.contexts.end() || !out) return false;
  *out = it->second.record;
  return true;
}

bool WTQueueSizeSet(TabletContextHandle context, int size) {
  TabletState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const auto it = state.contexts.find(context);
  if (it == state.contexts.end() || size <= 0) return false;
  // Small sizes are raised to the minimum rather than refused; only zero and negative ones fail.
  it->second.queueSize = std::max(size, kTabletMinimumQueue);
  // Packets waiting here are lost, so WTPacket returns false for serials whose messages are still
  // under way.
  it->second.ring.clear();
  return true;
}

// Copies the device, or removes it on null. Open contexts stay in either case: they get no packets
// while there is no device and resume once one is set, scaled by the new axes.
void SetTabletDevice(const TabletDevice* device) {
  TabletState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (device)
    state.device = *device;
  else
    state.device.reset();
}

bool HasTabletDevice() {
  TabletState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.device.has_value();
}

void PostTabletPacket(const TabletPacket& packet) {
  // Holds copies of what PostMessage needs, since a context may be closed between the unlock and
  // the posting.
  struct Note {
    WindowHandle window;
    uint32_t message;
    uint32_t serial;
    TabletContextHandle context;
  };
  std::vector<Note> notes;
  {
    TabletState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.device) return;
    for (auto& [handle, context] : state.contexts) {
      if (!context.enabled) continue;
      // Only the position is rewritten per context; the other fields pass through as they came.
      TabletPacket mapped = packet;
      const TabletContextRecord& record = context.record;
      mapped.x = ToOutput(packet.x, state.device->x.maximum, record.outOriginX, record.outExtentX);
      mapped.y = ToOutput(packet.y, state.device->y.maximum, record.outOriginY, record.outExtentY);
      // Serials are shared by all contexts: one packet for two enabled contexts uses up two, so
      // the numbers within a single ring can have gaps.
      const uint32_t serial = state.nextSerial++;
      // A full ring gives up its oldest packet, so a slow reader keeps the newest ones and gets
      // false from WTPacket for the dropped serial.
      if (static_cast<int>(context.ring.size()) >= context.queueSize) context.ring.pop_front();
      context.ring.push_back({serial, mapped});
      notes.push_back({context.window, record.messageBase, serial, handle});
    }
  }
  // Posted outside the lock: the owner may read the ring at once.
  for (const Note& note : notes)
    PostMessage(note.window, note.message, note.serial, static_cast<intptr_t>(note.context));
}

}  // namespace platform
