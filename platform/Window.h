#pragma once
#include <cstdint>
#include <string>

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

struct WindowSpec {
  int width = 0;
  int height = 0;
  std::u16string title;
};

// Makes a window owned by the calling thread and asks the display backend
// for its surface; 0 when the backend cannot make one. The user data is the
// framework's window object.
WindowHandle CreateWindowHandle(WindowProcedure procedure, void* userData, const WindowSpec& spec);
// Sends the destroy message, then forgets the window; its queued messages
// are dropped. False for an unknown handle.
bool DestroyWindowHandle(WindowHandle window);
bool IsWindowHandle(WindowHandle window);
void* GetWindowUserData(WindowHandle window);
// The size the window was made with; an empty rectangle for an unknown one.
WindowRect GetClientRect(WindowHandle window);

// A direct call of the window's procedure on the calling thread; 0 for an
// unknown handle.
intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// What a window does with a message its procedure does not handle: close
// destroys the window and paint validates it; everything else answers 0.
intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Null marks the whole client area. The invalid area is kept as the
// rectangle around every invalidated part, clipped to the client area.
void InvalidateRect(WindowHandle window, const WindowRect* rect);
void ValidateRect(WindowHandle window);
// False when nothing is invalid.
bool GetUpdateRect(WindowHandle window, WindowRect& out);

// Hands the window's 32-bit image (stride in pixels) to the backend to show.
void PresentWindow(WindowHandle window, const uint32_t* pixels, int width, int height,
                   int stride);

}  // namespace platform
