#pragma once
#include "platform/Messages.h"

namespace platform {

// The standard cursor shapes, by their customary ids.
inline constexpr int kCursorArrow = 32512;
inline constexpr int kCursorIBeam = 32513;
inline constexpr int kCursorWait = 32514;
inline constexpr int kCursorCross = 32515;
inline constexpr int kCursorNo = 32648;
inline constexpr int kCursorHand = 32649;

// The pointer in screen pixels; false (and the point untouched) when the
// backend cannot tell.
bool GetCursorPos(int& x, int& y);
bool SetCursorPos(int x, int y);

// The display counter of the cursor: it starts at 0, every show adds one and
// every hide takes one away, and the cursor is shown while it is 0 or more.
// Answers the new count.
int ShowCursor(bool show);
int GetCursorDisplayCount();

// Shows one of the standard shapes over the program's windows; false for an
// id that is none of them.
bool SetStandardCursor(int cursorId);
int GetStandardCursor();

// Whether the user swapped the primary and secondary mouse buttons. Key
// state queries report the physical buttons: the primary button is then the
// right one (virtual key 2).
bool AreMouseButtonsSwapped();

// The window that takes every pointer event while a drag holds it, or 0.
// Capturing another window moves the capture there.
void SetCapture(WindowHandle window);
void ReleaseCapture();
WindowHandle GetCapture();

}  // namespace platform
