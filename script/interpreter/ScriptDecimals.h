#pragma once
#include <optional>
#include <string_view>

// The value of the decimal number at the front of the text (digits with at
// most one point, at least one digit), read as the C library reads it;
// none when the text begins otherwise or the number goes on as one the
// library reads further (an exponent, hexadecimal digits), which leaves
// those to the library's own reading.
std::optional<double> ReadPlainDecimal(std::u16string_view text);
