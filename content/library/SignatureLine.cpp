/*
 * Reads the signature line of a UTF-16 content file unit by unit, leaving the stream just behind
 * the line end, with SkipUnit looking ahead so that a unit after CR is taken only when it belongs
 * to that end.
 */
#include "content/library/SignatureLine.h"

#include <string>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/WideString.h"

namespace {

// Takes the unit when it follows, else leaves the stream where it was.
int SkipUnit(tCStream* stream, uint16_t expected, int* taken) {
  *taken = 0;
  const int64_t before = stream->GetPosition();
  uint16_t unit = 0;
  if (stream->ReadExactValue(&unit) == 0 && unit == expected) {
    *taken = 1;
    return kResultSuccess;
  }
  // A failed read counts as a mismatch too, so a CR that ends the file still ends the line.
  return stream->SetPosition(before);
}

}  // namespace

int ReadSignatureLine(tCStream* stream, tCString& line) {
  std::u16string units;
  for (;;) {
    uint16_t unit = 0;
    if (const int result = stream->ReadExactValue(&unit)) return result;
    if (unit == 0 || unit == u'\n') break;
    if (unit == u'\r') {
      int taken = 0;
      if (const int result = SkipUnit(stream, u'\n', &taken)) return result;
      if (taken) {
        if (const int result = SkipUnit(stream, 0, &taken)) return result;
      }
      break;
    }
    // Tested before the append: 256 units pass, a 257th does not.
    if (units.size() >= static_cast<size_t>(kLongestSignatureLine)) return kResultInvalidFile;
    units.push_back(static_cast<char16_t>(unit));
  }
  return line.Assign(units.data(), static_cast<int>(units.size()));
}
