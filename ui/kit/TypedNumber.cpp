/*
 * Reads the number at the start of a text, skipping leading blanks and tabs and ignoring what
 * follows it, so " +12.5 Hz" gives 12.5.
 */
#include "ui/kit/TypedNumber.h"

#include <charconv>
#include <cmath>
#include <string>

float LeadingNumber(const tCString& text) {
  const std::string narrow = text.ToNarrow();
  const char* first = narrow.data();
  const char* last = first + narrow.size();
  while (first != last && (*first == ' ' || *first == '\t')) ++first;
  // from_chars takes a minus sign only.
  if (first != last && *first == '+') ++first;
  float value = 0.0f;
  const std::from_chars_result read = std::from_chars(first, last, value);
  // An overflow arrives as an error code, while "inf" parses without one and needs the finite
  // test.
  if (read.ec != std::errc() || !std::isfinite(value)) return 0.0f;
  return value;
}
