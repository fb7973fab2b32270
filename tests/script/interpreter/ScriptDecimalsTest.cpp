#include "script/interpreter/ScriptDecimals.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <random>
#include <string>

namespace {

// What the library makes of the whole text, or none where it stops short.
std::optional<double> LibraryValue(const std::string& text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void ExpectTheLibrarysValue(const std::string& text) {
  const std::u16string wide(text.begin(), text.end());
  const std::optional<double> read = ReadPlainDecimal(wide);
  const std::optional<double> library = LibraryValue(text);
  ASSERT_EQ(read.has_value(), library.has_value()) << text;
  if (!read) return;
  // Bit for bit: the same double, not one a rounding away.
  EXPECT_EQ(std::memcmp(&*read, &*library, sizeof(double)), 0) << text << " " << *read;
}

// Numbers as the recorder writes them and as hand-written scripts may:
// a point at either end, leading zeros, and on both sides of the fifteen
// digits that a double holds exactly.
TEST(ScriptDecimals, ReadEveryNumberToTheLibrarysDouble) {
  for (const char* text :
       {"0", "5.", ".5", "0.016", "100.8", "0.1", "0.3", "2.675", "123456789012345",
        "1234567890123456", "12345678901234567890", "0.000000000000001", "0.0000000000000001",
        "000000000000001.5", "99999999999999.9", "999999999999999.9", "9007199254740993",
        "1.7976931348623157", "3.14159265358979323846"}) {
    ExpectTheLibrarysValue(text);
  }
  std::mt19937 random(153);
  for (int i = 0; i < 20000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 18);
    const int point = static_cast<int>(random() % (digits + 1));
    std::string text;
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    ExpectTheLibrarysValue(text);
  }
}

// What follows the number: a unit or a comma ends it, an exponent or
// hexadecimal digits leave it to the library, and so does a number of more
// than forty characters.
TEST(ScriptDecimals, TheNumberEndsWhereTheLibraryWouldStopShort) {
  const std::string forty(40, '7');
  struct Case {
    std::string text;
    std::optional<std::string> number;  // the part read, none for no value
  } const cases[] = {
      {"0.016s", "0.016"},
      {"12,5", "12"},
      {"1.2.3", "1.2"},
      {"100.8)", "100.8"},
      {"5 e", "5"},
      {"1e5", std::nullopt},
      {"0x1F", std::nullopt},
      {"2.5E3", std::nullopt},
      {"3p", std::nullopt},
      {"7P", std::nullopt},
      {"5X", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"s1", std::nullopt},
      {forty, forty},
      {forty + "s", forty},
      {forty + "7", std::nullopt},
      {forty.substr(0, 20) + "." + forty.substr(0, 19),
       forty.substr(0, 20) + "." + forty.substr(0, 19)},
      {"1234567890123456.5s", "1234567890123456.5"},
  };
  for (const Case& c : cases) {
    const std::u16string wide(c.text.begin(), c.text.end());
    const std::optional<double> read = ReadPlainDecimal(wide);
    ASSERT_EQ(read.has_value(), c.number.has_value()) << c.text;
    if (!read) continue;
    const std::optional<double> library = LibraryValue(*c.number);
    ASSERT_TRUE(library) << c.text;
    EXPECT_EQ(std::memcmp(&*read, &*library, sizeof(double)), 0) << c.text;
  }
}

}  // namespace
