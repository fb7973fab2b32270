#pragma once

// Key codes of key presses: characters are positive; special keys negative.
inline constexpr int kKeyCodeLeft = -256;
inline constexpr int kKeyCodeRight = -255;
inline constexpr int kKeyCodeUp = -254;
inline constexpr int kKeyCodeDown = -253;
inline constexpr int kKeyCodeHome = -252;
inline constexpr int kKeyCodeEnd = -251;
inline constexpr int kKeyCodePageUp = -250;
inline constexpr int kKeyCodePageDown = -249;
// F1 to F20 are -248 to -229.
inline constexpr int kKeyCodeF1 = -248;
inline constexpr int kKeyCodeDelete = 127;
inline constexpr int kKeyCodeEscape = 27;
// The scroll messages: horizontal left/right, vertical up/down.
inline constexpr int kKeyCodeScrollLeft = -231;
inline constexpr int kKeyCodeScrollRight = -232;
inline constexpr int kKeyCodeScrollUp = -229;
inline constexpr int kKeyCodeScrollDown = -230;
// No key code: the key gives nothing.
inline constexpr int kNoKeyCode = 0;

// The modifier state a key press is read with.
struct SKeyModifiers {
  bool control = false;
  bool shift = false;
  bool alt = false;
  // A modal backdrop is open, so Alt+F4 stands for Escape.
  bool modalOpen = false;
};

// The key code of a key press without a character message of its own, or
// kNoKeyCode when it gives nothing.
int KeyCodeForVirtualKey(int virtualKey, const SKeyModifiers& modifiers);
