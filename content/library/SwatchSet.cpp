/*
 * Turns a list of swatches into the bytes of a swatch set and back. Both directions rely on the
 * stream's position alone, so the parts must be read in exactly the order they are written.
 * Reading fills a local vector and moves it to the caller at the end, or early when a name is cut
 * short; on other failures the caller's entries stay empty. Names are read only when the marker
 * gives version 2 or more.
 */
#include "content/library/SwatchSet.h"

#include <new>
#include <string>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"

namespace {

constexpr int64_t kColourSize = 4;
constexpr tChar kMarkerTrim[] = u"\t \n\r";

int WriteTerminated(tCStream* stream, const tCString& text) {
  if (!text.IsEmpty()) {
    if (const int result = stream->Write(text.GetText(), 2 * text.GetLength())) return result;
  }
  return stream->WriteUInt16(0);
}

// UTF-16 units up to a zero unit that lies before end: 0 with the text
// (the zero taken), 16 when none does.
int ReadTerminated(tCStream* stream, int64_t end, tCString& text) {
  std::u16string units;
  // A unit is read only when both its bytes lie before the end. From 10 with the end at 13, the
  // unit at 10 is read and the odd byte at 12 is not.
  for (int64_t at = stream->GetPosition(); at + 2 <= end; at += 2) {
    uint16_t unit = 0;
    if (const int result = stream->ReadExactValue(&unit)) return result;
    if (unit == 0) return text.Assign(units.data(), static_cast<int>(units.size()));
    units.push_back(static_cast<char16_t>(unit));
  }
  return kResultReadWriteFailed;
}

// The version a marker gives: its text, trimmed, is the marker text and
// more, the more being the number. 1 for anything else.
int VersionOfMarker(tCString text, const tCString& marker) {
  text.Trim(kMarkerTrim);
  // The text must be longer than the marker, so that a number can follow: with the marker "ABC",
  // "ABC3" gives 3 and "ABC" alone gives 1.
  if (marker.IsEmpty() || text.GetLength() <= marker.GetLength() ||
      !text.View().starts_with(marker.View()))
    return 1;
  return text.Tail(marker.GetLength()).ToInt();
}

}  // namespace

int WriteSwatchSetPayload(tCStream* stream, const tCArray<CTN3SwatchInfo*>& swatches,
                          const tCString& marker) {
  if (const int result = stream->WriteInt32(swatches.GetCount())) return result;
  for (int i = 0; i < swatches.GetCount(); ++i)
    if (const int result = stream->WriteUInt32(swatches[i]->colour)) return result;
  if (marker.IsEmpty()) return kResultSuccess;
  if (const int result = WriteTerminated(stream, marker + kSwatchSetVersion)) return result;
  for (int i = 0; i < swatches.GetCount(); ++i) {
    const tCString& name = swatches[i]->name;
    if (const int result =
            WriteTerminated(stream, name.IsEmpty() ? tCString(CTN3SwatchInfo::kNoName) : name))
      return result;
  }
  return kResultSuccess;
}

int ReadSwatchSetPayload(tCStream* stream, int64_t end, const tCString& marker,
                         std::vector<SSwatchEntry>& entries) {
  entries.clear();
  const int64_t start = stream->GetPosition();
  if (start < 0) return kResultReadWriteFailed;
  if (start >= end) return kResultSuccess;
  int32_t count = 0;
  if (const int result = stream->ReadExactValue(&count)) return result;
  // Worked out in 64 bits, so no count can wrap it. From 0 with the end at 20, a count of 4 ends
  // at 20 and passes, while 5 would need 24 and is refused.
  const int64_t coloursEnd = start + 4 + kColourSize * count;
  if (count < 0 || count > kMostSwatchesInSet || coloursEnd > end) return kResultInvalidFile;

  std::vector<SSwatchEntry> read;
  try {
    read.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return kResultOutOfMemory;
  }
  for (SSwatchEntry& entry : read)
    if (const int result = stream->ReadExactValue(&entry.colour)) return result;
  int version = 1;
  if (coloursEnd < end) {
    tCString text;
    // An unreadable marker is no failure: the version stays 1 and the colours are kept with their
    // default names.
    if (ReadTerminated(stream, end, text) == 0) version = VersionOfMarker(text, marker);
  }
  if (version >= 2) {
    // A payload that ends between two names is accepted, and the remaining swatches keep the
    // default name.
    for (size_t i = 0; i < read.size() && stream->GetPosition() < end; ++i) {
      if (const int result = ReadTerminated(stream, end, read[i].name)) {
        // The name at i is incomplete, so only the i swatches before it are handed over: 2 of 5
        // when the third name is cut short.
        read.resize(i);
        entries = std::move(read);
        return result;
      }
    }
  }
  entries = std::move(read);
  return kResultSuccess;
}
