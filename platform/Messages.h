#pragma once
#include <cstdint>

namespace platform {

// A window of the program, 0 for none. Handles are ours: they never come
// from a display system, so every backend and every test sees the same ones.
typedef uint64_t WindowHandle;

// Identifies a thread's message queue.
typedef uint32_t ThreadId;

// One queued message. Messages posted to a thread rather than a window have
// window 0.
struct Message {
  WindowHandle window = 0;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  // The clock's milliseconds when the message was posted.
  uint32_t time = 0;
};

// The customary message numbers, which the window and input code is written
// against.
inline constexpr uint32_t kMessageDestroy = 0x0002;
inline constexpr uint32_t kMessagePaint = 0x000F;
inline constexpr uint32_t kMessageClose = 0x0010;
inline constexpr uint32_t kMessageQuit = 0x0012;
inline constexpr uint32_t kMessageKeyDown = 0x0100;
inline constexpr uint32_t kMessageKeyUp = 0x0101;
inline constexpr uint32_t kMessageChar = 0x0102;
inline constexpr uint32_t kMessageTimer = 0x0113;
inline constexpr uint32_t kMessageMouseMove = 0x0200;
inline constexpr uint32_t kMessageLeftButtonDown = 0x0201;
inline constexpr uint32_t kMessageLeftButtonUp = 0x0202;
inline constexpr uint32_t kMessageRightButtonDown = 0x0204;
inline constexpr uint32_t kMessageRightButtonUp = 0x0205;
inline constexpr uint32_t kMessageMiddleButtonDown = 0x0207;
inline constexpr uint32_t kMessageMiddleButtonUp = 0x0208;
inline constexpr uint32_t kMessageMouseWheel = 0x020A;
inline constexpr uint32_t kMessageMouseFirst = 0x0200;
inline constexpr uint32_t kMessageMouseLast = 0x020E;

// Button and modifier bits of mouse messages' wParam.
inline constexpr uintptr_t kMouseLeftButton = 0x0001;
inline constexpr uintptr_t kMouseRightButton = 0x0002;
inline constexpr uintptr_t kMouseShift = 0x0004;
inline constexpr uintptr_t kMouseControl = 0x0008;
inline constexpr uintptr_t kMouseMiddleButton = 0x0010;

// The virtual-key codes of the mouse buttons, for key-state queries.
inline constexpr int kKeyLeftButton = 0x01;
inline constexpr int kKeyRightButton = 0x02;
inline constexpr int kKeyMiddleButton = 0x04;

// Mouse messages carry the client point in lParam: x in the low 16 bits and
// y in the next 16, both signed.
inline intptr_t PointParam(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<uint32_t>(x & 0xFFFF));
}
inline int PointParamX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int PointParamY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

}  // namespace platform
