#include "framework/base/ResourceLine.h"

#include <climits>
#include <iterator>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/StreamUnitReader.h"

int ReadResourceLine(tCStream* stream, tCString* line) {
  if (!stream) return kResultBadParameter;
  // The wide line reader is ReadLine in memory and ReadString on disk; the
  // other of the two stops at a zero unit or a lone CR instead.
  const int result = stream->IsMemory() ? stream->ReadLine(line) : stream->ReadString(line);
  if (result) return result;
  // The reader turns every line end into one LF and keeps none inside.
  if (line->IsEmpty() || line->View().back() != u'\n') return kResultReadWriteFailed;
  line->Delete(line->GetLength() - 1, 1);
  return kResultSuccess;
}

bool IsResourceLine(const tCString& text) {
  constexpr char16_t kUnreadable[] = {u'\r', u'\n', 0, kByteOrderMark, kSwappedByteOrderMark};
  return text.View().find_first_of(std::u16string_view(kUnreadable, std::size(kUnreadable))) ==
             std::u16string_view::npos &&
         text.GetLength() <= INT_MAX / 2;
}

int WriteResourceLine(tCStream* stream, const tCString& text) {
  if (!stream || !IsResourceLine(text)) return kResultBadParameter;
  if (const int result = stream->Write(text.GetText(), text.GetLength() * 2)) return result;
  return stream->Write(u"\r\n", 4);
}
