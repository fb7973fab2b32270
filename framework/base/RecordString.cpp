/*
 * Reads and writes zero-ended UTF-16 strings within a record, taking units in one by one so that
 * reading stops at the zero or the record's end.
 */
#include "framework/base/RecordString.h"

#include <string>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/WideString.h"

int ReadRecordString(tCStream* stream, int64_t recordEnd, tCString* text) {
  if (!stream || !text) return kResultBadParameter;
  std::u16string units;
  // A unit needs two whole bytes: at position 10 with recordEnd 11 nothing more is read, and text
  // stays unassigned.
  for (int64_t position = stream->GetPosition(); position >= 0 && recordEnd - position >= 2;
       position += 2) {
    uint16_t unit = 0;
    if (const int result = stream->ReadExactValue(&unit)) return result;
    if (unit == 0) return text->Assign(units.data(), static_cast<int>(units.size()));
    units.push_back(static_cast<char16_t>(unit));
  }
  return kResultReadWriteFailed;
}

int WriteRecordString(tCStream* stream, const tCString& text) {
  if (!stream) return kResultBadParameter;
  if (text.GetLength() > 0)
    if (const int result = stream->Write(text.GetText(), text.GetLength() * 2)) return result;
  return stream->WriteUInt16(0);
}
