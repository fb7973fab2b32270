#pragma once

namespace platform {

// The customary virtual-key codes that key messages carry in wParam and that
// key-state queries take. A backend maps its own key values to these; letters
// and digits are their upper-case ASCII codes ('A' 0x41, '0' 0x30).
inline constexpr int kKeyBack = 0x08;
inline constexpr int kKeyTab = 0x09;
inline constexpr int kKeyReturn = 0x0D;
inline constexpr int kKeyShift = 0x10;
inline constexpr int kKeyControl = 0x11;
// Alt.
inline constexpr int kKeyMenu = 0x12;
inline constexpr int kKeyEscape = 0x1B;
inline constexpr int kKeySpace = 0x20;
inline constexpr int kKeyPageUp = 0x21;
inline constexpr int kKeyPageDown = 0x22;
inline constexpr int kKeyEnd = 0x23;
inline constexpr int kKeyHome = 0x24;
inline constexpr int kKeyLeft = 0x25;
inline constexpr int kKeyUp = 0x26;
inline constexpr int kKeyRight = 0x27;
inline constexpr int kKeyDown = 0x28;
inline constexpr int kKeyInsert = 0x2D;
inline constexpr int kKeyDelete = 0x2E;
inline constexpr int kKeyDigit0 = 0x30;
inline constexpr int kKeyDigit9 = 0x39;
inline constexpr int kKeyLetterA = 0x41;
inline constexpr int kKeyLetterZ = 0x5A;
// The context-menu key.
inline constexpr int kKeyApps = 0x5D;
// Numeric keypad 0 to 9 are 0x60 to 0x69; then multiply and add.
inline constexpr int kKeyNumpad0 = 0x60;
inline constexpr int kKeyNumpadMultiply = 0x6A;
inline constexpr int kKeyNumpadAdd = 0x6B;
inline constexpr int kKeyNumpadSubtract = 0x6D;
inline constexpr int kKeyNumpadDecimal = 0x6E;
inline constexpr int kKeyNumpadDivide = 0x6F;
// F1 to F24 are 0x70 to 0x87.
inline constexpr int kKeyF1 = 0x70;
inline constexpr int kKeyF4 = 0x73;
inline constexpr int kKeyF20 = 0x83;
inline constexpr int kKeyF24 = 0x87;
// The US layout's punctuation keys.
inline constexpr int kKeyOemSemicolon = 0xBA;
inline constexpr int kKeyOemPlus = 0xBB;
inline constexpr int kKeyOemComma = 0xBC;
inline constexpr int kKeyOemMinus = 0xBD;
inline constexpr int kKeyOemPeriod = 0xBE;
inline constexpr int kKeyOemSlash = 0xBF;
// The key left of 1.
inline constexpr int kKeyOemBackquote = 0xC0;
inline constexpr int kKeyOemOpenBracket = 0xDB;
inline constexpr int kKeyOemBackslash = 0xDC;
inline constexpr int kKeyOemCloseBracket = 0xDD;
inline constexpr int kKeyOemQuote = 0xDE;

}  // namespace platform
