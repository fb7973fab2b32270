/*
 * Recognises swatch files for a collection's file filter: ReadSwatchFileSignature rewinds the
 * stream and gathers the trimmed first line, which IsSwatchFile compares as a whole with the
 * signature text.
 */
#include "content/library/SwatchFile.h"

#include <string>

#include "content/library/ImmutableTexts.h"
#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/WideString.h"

namespace {

constexpr tChar kLineTrim[] = u"\t \n\r";

}  // namespace

// Disk files end the line with CR LF; the settings copy adds a zero unit.
// Both, and a bare LF or zero, end the line here.
int ReadSwatchFileSignature(tCStream* stream, tCString& line) {
  if (const int result = stream->SeekToStart()) return result;
  std::u16string units;
  for (;;) {
    uint16_t unit = 0;
    if (const int result = stream->ReadExactValue(&unit)) return result;
    if (unit == 0 || unit == u'\n') break;
    if (unit == u'\r') {
      const int64_t after = stream->GetPosition();
      uint16_t next = 0;
      // A CR without LF, or one that ends the file, closes the line as well; going back leaves the
      // unit just looked at for the next reader.
      if (stream->ReadExactValue(&next) || next != u'\n') {
        if (const int result = stream->SetPosition(after)) return result;
        break;
      }
      const int64_t afterLine = stream->GetPosition();
      // Only a zero unit belongs to the line end. Anything else is already the content after it
      // and must stay unread.
      if (stream->ReadExactValue(&next) || next != 0) {
        if (const int result = stream->SetPosition(afterLine)) return result;
      }
      break;
    }
    if (units.size() >= static_cast<size_t>(kLongestSignatureLine)) return kResultInvalidFile;
    units.push_back(static_cast<char16_t>(unit));
  }
  if (const int result = line.Assign(units.data(), static_cast<int>(units.size()))) return result;
  line.Trim(kLineTrim);
  return kResultSuccess;
}

int IsSwatchFile(tCFile* file, CTN3ResourceCategory*) {
  if (!file) return 0;
  const tCString signature = ImmutableText(kSwatchFileSignatureString);
  tCString line;
  // An empty signature is refused first, because a blank first line would equal it.
  return !signature.IsEmpty() && ReadSwatchFileSignature(file, line) == 0 && line == signature;
}
