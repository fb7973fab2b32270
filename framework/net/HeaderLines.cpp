/*
 * Turns a header block into parallel lists of names and values and back, and splits a host from
 * its port. An index ties a name to its value across the two lists. The two directions are not
 * mirror images: joining writes each name as it stands, so the caller supplies the colon, while
 * splitting removes the colon and upper-cases the name.
 */
#include "framework/net/HeaderLines.h"

#include "framework/base/Result.h"

namespace {

const tChar* const kLineEnd = u"\r\n";
const tChar* const kTrimmed = u"\t \n\r";

}  // namespace

void SplitHostPort(const tCString& text, tCString* host, uint16_t* port) {
  const int colon = static_cast<int>(text.View().find(u':'));
  if (colon < 0) {
    *host = text;
    *port = 0;
    return;
  }
  tCString portText = text.Tail(colon + 1);
  *host = text.Left(colon);
  *port = static_cast<uint16_t>(portText.ToInt());
}

int JoinHeaderLines(const tCArray<tCString>& names, const tCArray<tCString>& values,
                    tCString* text) {
  if (names.GetCount() != values.GetCount()) return kResultFailure;
  int failed = 0;
  for (int i = 0; i < names.GetCount(); ++i) {
    failed |= text->Append(names[i]);
    if (!values[i].IsEmpty()) {
      failed |= text->Append(u" ");
      failed |= text->Append(values[i]);
    }
    failed |= text->Append(kLineEnd);
  }
  failed |= text->Append(kLineEnd);
  return failed ? kResultOutOfMemory : kResultSuccess;
}

int SplitHeaderLines(const tCString& text, tCString* firstLine, tCArray<tCString>* names,
                     tCArray<tCString>* values) {
  const std::u16string_view all = text.View();
  size_t lineStart = all.find(kLineEnd);
  if (lineStart == std::u16string_view::npos) return kResultFailure;
  *firstLine = text.Left(static_cast<int>(lineStart));
  for (;;) {
    // Steps over the CR LF that ended the previous line; lineStart is on a line end at every entry
    // to the loop.
    lineStart += 2;
    const size_t lineEnd = all.find(kLineEnd, lineStart);
    if (lineEnd == std::u16string_view::npos) return kResultFailure;
    if (lineEnd == lineStart) return kResultSuccess;
    const tCString line =
        text.Mid(static_cast<int>(lineStart), static_cast<int>(lineEnd - lineStart));
    const int colon = static_cast<int>(line.View().find(u':'));
    // A line without a colon is kept whole as a name with an empty value, so both lists stay
    // equally long.
    tCString name = colon < 0 ? line : line.Left(colon);
    tCString value = colon < 0 ? tCString() : line.Tail(colon + 1);
    name.Trim(kTrimmed);
    name.MakeUpper();
    value.Trim(kTrimmed);
    if (const int failed = names->Add(name)) return failed;
    if (const int failed = values->Add(value)) return failed;
    lineStart = lineEnd;
  }
}
