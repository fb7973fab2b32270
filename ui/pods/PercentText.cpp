/*
 * Reads a typed number by narrowing it to ASCII, trimming blanks and tabs, and accepting it when
 * from_chars consumes all that remains.
 */
#include "ui/pods/PercentText.h"

#include <charconv>
#include <cmath>
#include <string>

bool ReadPercentText(const tCString& text, double* percent) {
  std::string narrow;
  for (char16_t unit : text.View()) {
    if (unit > 0x7F) return false;
    narrow.push_back(static_cast<char>(unit));
  }
  const size_t first = narrow.find_first_not_of(" \t");
  const size_t last = narrow.find_last_not_of(" \t");
  if (first == std::string::npos) return false;
  const char* begin = narrow.data() + first;
  const char* end = narrow.data() + last + 1;
  double value = 0.0;
  // from_chars takes no leading plus and stops at the first foreign character, so +5 and 50% are
  // both refused.
  const std::from_chars_result read = std::from_chars(begin, end, value);
  if (read.ec == std::errc::result_out_of_range) {
    value = *begin == '-' ? -HUGE_VAL : HUGE_VAL;
  } else if (read.ec != std::errc() || read.ptr != end || std::isnan(value)) {
    return false;
  }
  *percent = value;
  return true;
}
