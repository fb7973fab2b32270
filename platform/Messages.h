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
  // Key messages from the user: the modifier keys held as the key went down
  // or up (kKeyStateKnown with the bits below); 0 when the poster did not say.
  uint32_t keyState = 0;
};

inline constexpr uint32_t kKeyStateShift = 1;
inline constexpr uint32_t kKeyStateControl = 2;
inline constexpr uint32_t kKeyStateAlt = 4;
inline constexpr uint32_t kKeyStateKnown = 0x80;

// The customary message numbers, which the window and input code is written
// against.
inline constexpr uint32_t kMessageDestroy = 0x0002;
inline constexpr uint32_t kMessageMove = 0x0003;
// wParam one of the size kinds below, lParam the new client size as a point.
inline constexpr uint32_t kMessageSize = 0x0005;
inline constexpr uint32_t kMessagePaint = 0x000F;
inline constexpr uint32_t kMessageClose = 0x0010;
inline constexpr uint32_t kMessageQueryEndSession = 0x0011;
inline constexpr uint32_t kMessageQuit = 0x0012;
inline constexpr uint32_t kMessageEraseBackground = 0x0014;
// lParam bit 0: the session ends so that the program can be restarted.
inline constexpr uint32_t kMessageEndSession = 0x0016;
// wParam 1 when the program becomes the active one, 0 when it stops being.
inline constexpr uint32_t kMessageActivateApp = 0x001C;
// Sent when the pointer moves over a window: the window sets its cursor.
inline constexpr uint32_t kMessageSetCursor = 0x0020;
// Sent before the window changes its place; lParam points at the change
// (WindowPosition, Window.h), which the window may still amend.
inline constexpr uint32_t kMessageWindowPosChanging = 0x0046;
// The monitors changed (added, removed, resized).
inline constexpr uint32_t kMessageDisplayChange = 0x007E;
// The last message a window receives; it follows the destroy message.
inline constexpr uint32_t kMessageNcDestroy = 0x0082;
// wParam 1 when this window becomes active, 0 when it stops being active;
// lParam the window on the other side of the change, or 0.
inline constexpr uint32_t kMessageNcActivate = 0x0086;
inline constexpr uint32_t kMessageKeyDown = 0x0100;
inline constexpr uint32_t kMessageKeyUp = 0x0101;
// wParam one UTF-16 code unit; lParam as for the key messages.
inline constexpr uint32_t kMessageChar = 0x0102;
// A key pressed while Alt is held (and F10): wParam the virtual key.
inline constexpr uint32_t kMessageSysKeyDown = 0x0104;
inline constexpr uint32_t kMessageSysKeyUp = 0x0105;
inline constexpr uint32_t kMessageCommand = 0x0111;
inline constexpr uint32_t kMessageTimer = 0x0113;
inline constexpr uint32_t kMessageHScroll = 0x0114;
inline constexpr uint32_t kMessageVScroll = 0x0115;
inline constexpr uint32_t kMessageMenuChar = 0x0120;
inline constexpr uint32_t kMessageUninitMenuPopup = 0x0125;
inline constexpr uint32_t kMessageMouseMove = 0x0200;
inline constexpr uint32_t kMessageLeftButtonDown = 0x0201;
inline constexpr uint32_t kMessageLeftButtonUp = 0x0202;
inline constexpr uint32_t kMessageLeftButtonDoubleClick = 0x0203;
inline constexpr uint32_t kMessageRightButtonDown = 0x0204;
inline constexpr uint32_t kMessageRightButtonUp = 0x0205;
inline constexpr uint32_t kMessageRightButtonDoubleClick = 0x0206;
inline constexpr uint32_t kMessageMiddleButtonDown = 0x0207;
inline constexpr uint32_t kMessageMiddleButtonUp = 0x0208;
inline constexpr uint32_t kMessageMiddleButtonDoubleClick = 0x0209;
// wParam: the signed delta in the high 16 bits (120 a notch, positive away
// from the user), the button bits in the low 16; lParam the SCREEN point.
inline constexpr uint32_t kMessageMouseWheel = 0x020A;
inline constexpr uint32_t kMessageMouseHWheel = 0x020E;
// The pointer grab of the window was taken away (another program grabbed
// it, or the program lost the focus while the pointer was outside its
// windows): a held button's release will not come.
inline constexpr uint32_t kMessageCaptureLost = 0x0215;
// The pointer left the window for another one or the desktop; not while a
// press holds it.
inline constexpr uint32_t kMessageMouseLeave = 0x02A3;
inline constexpr uint32_t kMessageMouseFirst = 0x0200;
inline constexpr uint32_t kMessageMouseLast = 0x020E;
// wParam a drop handle (platform/FileDrop.h), which the receiver finishes.
inline constexpr uint32_t kMessageDropFiles = 0x0233;
inline constexpr uint32_t kMessageTouch = 0x0240;
inline constexpr uint32_t kMessageTabletQuerySystemGesture = 0x02CC;
// The first number of the program's own range.
inline constexpr uint32_t kMessageApp = 0x8000;
// Pen down on a stylus or ink path, wParam 1.
inline constexpr uint32_t kMessagePenPress = kMessageApp + 100;

// wParam of the size message.
inline constexpr uintptr_t kSizeRestored = 0;
inline constexpr uintptr_t kSizeMinimized = 1;
inline constexpr uintptr_t kSizeMaximized = 2;

// lParam bit of the key and character messages: an extended key (the right
// Alt and Ctrl, the arrows and editing keys outside the numeric keypad).
inline constexpr intptr_t kKeyExtendedBit = intptr_t{1} << 24;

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
