#pragma once
#include <span>
#include <string_view>

// Numbers as text exactly as the C library prints and reads them in the "C"
// locale, whatever locale the process runs in (files and scripts must not
// change with the user's decimal separator).

namespace platform {

// Each writes at most out.size() characters, no terminator, and returns the
// count written; longer text is cut as snprintf cuts it.
int PrintInt(std::span<char16_t> out, int value);                     // "%d"
int PrintUnsigned(std::span<char16_t> out, unsigned value);           // "%u"
int PrintGeneral(std::span<char16_t> out, double value);              // "%g"
int PrintFixed(std::span<char16_t> out, double value, int decimals);  // "%.<decimals>f"
// The fewest digits that read back as the same float, never with an
// exponent (1e-05 prints "0.00001"); at most kMaxRoundTripChars.
inline constexpr int kMaxRoundTripChars = 48;
int PrintRoundTrip(std::span<char16_t> out, float value);

// The leading decimal number of a narrow text as atof reads it (0 when the
// text, or the pointer, holds none).
double ParseLeadingReal(const char* text);
// The same for UTF-16 text, read where it is: a character outside ASCII
// ends the number as any other character that is not part of it.
double ParseLeadingReal(std::u16string_view text);

}  // namespace platform
