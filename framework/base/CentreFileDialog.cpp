/*
 * Once the dialog has finished initialising, centres its rectangle over the owner, or over the
 * screen when there is none, then shifts it back towards the screen; other notifications change
 * nothing.
 */
#include "framework/base/FileDialogs.h"

namespace {

// Moves the start of a span of `size` back so that it lies on [0, limit).
int KeptOnScreen(int start, int size, int limit) {
  if (start < 0) start = 0;
  if (start + size > limit) start = limit - size;
  return start;
}

}  // namespace

intptr_t CentreFileDialog(int notification, platform::FileDialogFrame& frame) {
  if (notification != platform::kFileDialogInitDone) return 0;
  const platform::WindowRect owner =
      frame.hasOwner ? frame.owner : platform::WindowRect{0, 0, frame.screenWidth, frame.screenHeight};
  const int width = frame.dialog.right - frame.dialog.left;
  const int height = frame.dialog.bottom - frame.dialog.top;
  // An owner from 100 to 900 and a width of 400 give 100 + (800 - 400) / 2 = 300.
  int x = owner.left + (owner.right - owner.left - width) / 2;
  int y = owner.top + (owner.bottom - owner.top - height) / 2;
  x = KeptOnScreen(x, width, frame.screenWidth);
  y = KeptOnScreen(y, height, frame.screenHeight);
  frame.dialog = {x, y, x + width, y + height};
  return 0;
}
