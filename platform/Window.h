#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Messages.h"

namespace platform {

// The program's own window procedure receives every message of a window.
typedef intptr_t (*WindowProcedure)(WindowHandle window, uint32_t message, uintptr_t wParam,
                                    intptr_t lParam);

struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool IsEmpty() const { return right <= left || bottom <= top; }
};

// Frame styles, the customary bits. Only the caption, the sizing border and
// the maximised bit change what a backend shows; the rest are kept as given.
inline constexpr uint32_t kWindowStyleCaption = 0x00C00000;
inline constexpr uint32_t kWindowStyleSysMenu = 0x00080000;
inline constexpr uint32_t kWindowStyleSizeBorder = 0x00040000;
inline constexpr uint32_t kWindowStyleMinimizeBox = 0x00020000;
inline constexpr uint32_t kWindowStyleMaximizeBox = 0x00010000;
inline constexpr uint32_t kWindowStyleMaximized = 0x01000000;
// A borderless popup beside the program's main window (tool windows),
// with per-pixel alpha where the display has it.
inline constexpr uint32_t kWindowStylePopup = 0x80000000;

// What the frame of a style adds around the client area, in pixels.
struct FrameInsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct WindowSpec {
  // The client size.
  int width = 0;
  int height = 0;
  std::u16string title;
  // The screen position of the client area's top-left corner.
  int x = 0;
  int y = 0;
  uint32_t style = 0;
  // The window this one belongs to: it stays in front of its owner and
  // goes with it. 0 for none.
  WindowHandle owner = 0;
};

// Show commands.
inline constexpr int kShowHide = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;
inline constexpr int kShowRestore = 9;

// Flags of SetWindowPos.
inline constexpr uint32_t kPlaceNoSize = 0x0001;
inline constexpr uint32_t kPlaceNoMove = 0x0002;
inline constexpr uint32_t kPlaceNoZOrder = 0x0004;
inline constexpr uint32_t kPlaceNoRedraw = 0x0008;
inline constexpr uint32_t kPlaceFrameChanged = 0x0020;

// Makes a window owned by the calling thread and asks the display backend
// for its surface; 0 when the backend cannot make one. The user data is the
// framework's window object.
WindowHandle CreateWindowHandle(WindowProcedure procedure, void* userData,
                                const WindowSpec& windowSpec);
// Sends the destroy message and then the non-client destroy message, then
// forgets the window; its queued messages are dropped. False for an unknown
// handle, or one whose destruction is already under way.
bool DestroyWindowHandle(WindowHandle window);
bool IsWindowHandle(WindowHandle window);
void* GetWindowUserData(WindowHandle window);
// (0, 0, client width, client height); an empty rectangle for an unknown one.
WindowRect GetClientRect(WindowHandle window);
// The client area in screen pixels.
WindowRect GetClientScreenRect(WindowHandle window);
// The outer rectangle, frame included, in screen pixels.
WindowRect GetWindowRect(WindowHandle window);

// The client rectangle grown by the frame that the style gives (the
// backend's insets; none without a backend).
WindowRect AdjustWindowRect(const WindowRect& client, uint32_t style);
uint32_t GetWindowStyle(WindowHandle window);
// Takes effect in the frame at the next SetWindowPos (as with the frame-
// changed flag); the client area keeps its place until then.
void SetWindowStyle(WindowHandle window, uint32_t style);
// Places the outer rectangle (screen pixels), keeping the position or the
// size by the flags. False when the window is unknown or the backend refuses
// the placement; nothing changes then. A new client size sends the size
// message (wParam 2 while the style has the maximised bit, else 0), and
// the whole client area is invalidated unless the no-redraw flag is given.
bool SetWindowPos(WindowHandle window, const WindowRect& outer, uint32_t flags);

// For backends: the display moved or resized the window by itself (the
// user dragged its frame, the window manager maximised it). Posts the move
// and size messages for what changed; sizeKind is their wParam.
void ReportWindowPlaced(WindowHandle window, const WindowRect& clientScreen, uintptr_t sizeKind);

// Answers whether the window was visible before. Minimised windows count as
// visible; kShowRestore and kShowNormal bring them back.
bool ShowWindow(WindowHandle window, int showCommand);
bool IsWindowVisible(WindowHandle window);
bool IsWindowMinimized(WindowHandle window);

// A disabled window takes no mouse, keyboard or dropped files from the user
// while other windows (a modal dialog) run; what the program itself posts or
// sends still arrives. Answers whether the window was enabled before.
bool EnableWindow(WindowHandle window, bool enable);
bool IsWindowEnabled(WindowHandle window);
// How backends queue what the user did in a window: like PostMessage, but
// mouse and keyboard messages for a disabled window are dropped. False when
// nothing was queued. Key messages carry the key state of the modifiers as
// the user held them (kKeyStateKnown and its bits), when the backend knows.
bool PostUserInput(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                   uint32_t keyState = 0);
// Where the left button came up, in screen pixels, when the newest mouse
// input queued is that release; false otherwise. A loop that sees the
// button up may not have taken the release yet, and the pointer itself may
// have moved on since.
bool GetLeftButtonReleasePos(int& x, int& y);

bool SetWindowText(WindowHandle window, std::u16string_view text);
std::u16string GetWindowText(WindowHandle window);

// A change of a window's place as the window position changing message
// hands it over: the outer rectangle in screen pixels and the flags of
// SetWindowPos.
struct WindowPosition {
  WindowHandle window = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  uint32_t flags = 0;
};

// Moves the window above every other window of the program, unless its
// procedure adds the no-z-order flag to the window position changing
// message that comes first.
void BringWindowToTop(WindowHandle window);
// Draws the user's attention (a taskbar flash or urgency hint) until the
// window is activated.
void FlashWindow(WindowHandle window);

// The window that takes key messages; 0 for none. Setting it to an unknown
// window clears it.
void SetFocus(WindowHandle window);
WindowHandle GetFocus();

// Makes the window the active one: the window that was active is sent the
// non-client activate message with wParam 0 and lParam the new window, then
// the new one with wParam 1 and lParam the old one. Nothing when it already
// is active. 0 deactivates.
void SetActiveWindow(WindowHandle window);
WindowHandle GetActiveWindow();
// For backends: the display activated a window (or, with 0, another
// program); the same two messages are posted instead of sent.
void ReportActiveWindow(WindowHandle window);

// The visible, not minimised window of the program whose outer rectangle
// holds the screen point, the one brought to the top last first; 0 when
// none does.
WindowHandle WindowFromPoint(int x, int y);

// A direct call of the window's procedure on the calling thread; 0 for an
// unknown handle.
intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// What a window does with a message its procedure does not handle: close
// destroys the window and paint validates it; everything else answers 0.
// Alt+F4 (system key down, F4) sends the close message; set cursor sets the
// arrow; non-client activate answers 1.
intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Null marks the whole client area. The invalid area is kept as the
// rectangle around every invalidated part, clipped to the client area.
void InvalidateRect(WindowHandle window, const WindowRect* rect);
void ValidateRect(WindowHandle window);
// False when nothing is invalid.
bool GetUpdateRect(WindowHandle window, WindowRect& out);

// The parts of the window that take the pointer: mask bytes non-zero, one
// a pixel of the client area; clicks elsewhere reach what lies below. Null
// makes the whole window take it again.
void SetWindowInputShape(WindowHandle window, const uint8_t* mask, int width, int height);
// Whether the text typed into the window is a number (true) or free text.
void SetWindowInputPurpose(WindowHandle window, bool numeric);

// Hands the window's 32-bit image (stride in pixels) to the backend to show.
void PresentWindow(WindowHandle window, const uint32_t* pixels, int width, int height,
                   int stride);

// A window keeps the pixels it shows (its front image); PresentWindow
// replaces all of them, the three calls below change parts. Images are
// straight-alpha 0xAARRGGBB words unless said otherwise.

// Copies the rectangles (client pixels, clipped to the image) of the image
// into the front image, which takes the image's size.
void PresentWindowRects(WindowHandle window, const uint32_t* pixels, int width, int height,
                        int stride, const WindowRect* rects, int count);
// Moves the front image's pixels of the source rectangle by (dx, dy) within
// the window; what would leave the window is dropped.
void ScrollWindowPixels(WindowHandle window, const WindowRect& source, int dx, int dy);
// For a window shown while the program is busy and runs no message loop
// (the splash, the progress popups): returns once the window shows what was
// presented to it, or after a short wait. Input that arrives meanwhile is
// queued, not dispatched.
void DrawPresentedNow(WindowHandle window);
// A layered window shows the whole image over what lies behind it, through
// each pixel's alpha and then the constant alpha (0 to 255). The colour is
// premultiplied by the pixel's alpha already.
void PresentLayeredWindow(WindowHandle window, const uint32_t* premultiplied, int width,
                          int height, int stride, int constantAlpha);

}  // namespace platform
