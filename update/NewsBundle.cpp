#include "update/NewsBundle.h"

#include <string>
#include <string_view>
#include <vector>

#include "framework/base/CmdTarget.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "update/UpdateMessages.h"

namespace {

constexpr std::string_view kResultsMarker = "Results:[";
constexpr std::string_view kResultsEnd = "%%]";
constexpr std::string_view kNewsMarker = "News:[";
constexpr uint16_t kByteOrderMark = 0xFEFF;
constexpr uint16_t kSwappedByteOrderMark = 0xFFFE;
// The unit of two "%" that closes a UTF-16 item.
constexpr uint16_t kWideItemEnd = 0x2525;

tCString Decoded(std::string_view bytes) {
  tCString text;
  text.AssignNarrowBytes(bytes.data(), static_cast<int>(bytes.size()));
  return text;
}

struct SResults {
  tCString upToDate;
  tCString latestVersion;
};

// The pairs "key:value" between the commas; a later pair of a key wins.
// 16 for an empty list.
int ReadResults(std::string_view list, SResults* results) {
  if (list.empty()) return kResultReadWriteFailed;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    const std::string_view pair =
        list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const size_t colon = pair.find(':');
    tCString key = Decoded(pair.substr(0, colon));
    key.MakeUpper();
    const tCString value =
        colon == std::string_view::npos ? tCString() : Decoded(pair.substr(colon + 1));
    if (key == u"UPTODATE") results->upToDate = value;
    if (key == u"LATESTVER") results->latestVersion = value;
    // "UPDATEURL" is sent as well; nothing uses it.
    if (comma == std::string_view::npos) return kResultSuccess;
    start = comma + 1;
  }
}

int ReadWideItem(tCStream& stream, int swap, tCString* item) {
  std::u16string units;
  while (!stream.IsEOF()) {
    uint16_t unit = 0;
    if (const int result = stream.ReadUInt16(&unit)) return result;
    if (unit == kWideItemEnd) break;
    if (swap) unit = static_cast<uint16_t>(unit << 8 | unit >> 8);
    units += static_cast<tChar>(unit);
  }
  return item->Assign(units.data(), static_cast<int>(units.size()));
}

// Bytes up to and including "%%", which is not part of the item. An item
// that runs to the end of the body loses its last two characters instead.
int ReadNarrowItem(tCStream& stream, tCString* item) {
  std::string bytes;
  bool closed = false;
  while (!stream.IsEOF() && !closed) {
    char byte = 0;
    if (const int result = stream.Read(&byte, 1)) return result;
    bytes += byte;
    closed = bytes.ends_with("%%");
  }
  if (closed) bytes.resize(bytes.size() - 2);
  *item = Decoded(bytes);
  if (!closed) {
    if (item->GetLength() <= 2)
      item->Empty();
    else
      item->Delete(item->GetLength() - 2, 2);
  }
  return kResultSuccess;
}

// The items from `position` on, each replacing the one before; "]" after an
// item or the end of the body ends the list.
int ReadNewsItems(tCStream& stream, int64_t position, tCString* last) {
  for (;;) {
    if (const int result = stream.SetPosition(position)) return result;
    if (stream.IsEOF()) break;
    uint16_t first = 0;
    if (const int result = stream.ReadUInt16(&first)) return result;
    tCString item;
    if (first == kByteOrderMark || first == kSwappedByteOrderMark) {
      if (const int result = ReadWideItem(stream, first == kSwappedByteOrderMark, &item))
        return result;
    } else {
      if (const int result = stream.SetPosition(position)) return result;
      if (const int result = ReadNarrowItem(stream, &item)) return result;
    }
    *last = item;
    position = stream.GetPosition();
    if (stream.IsEOF()) break;
    char next = 0;
    if (const int result = stream.Read(&next, 1)) return result;
    if (next == ']') break;
  }
  return kResultSuccess;
}

}  // namespace

CTN3NewsBundle::CTN3NewsBundle(int available, const tCString& version, const tCString& news)
    : updateAvailable(available), latestVersion(version), newsText(news) {}

int CTN3NewsBundle::Read(tCStream& stream, CTN3NewsBundle* out) {
  if (const int result = stream.SeekToStart()) return result;
  const int64_t length = stream.GetLength();
  if (length > kLargestReply) return kResultReadWriteFailed;
  std::vector<char> body(static_cast<size_t>(length));
  if (length > 0) {
    if (const int result = stream.Read(body.data(), static_cast<int>(length))) return result;
  }
  // The sections are single-byte text, up to the first zero byte; the
  // markers are found by byte, so positions in it are stream positions.
  std::string_view text(body.data(), body.size());
  text = text.substr(0, text.find('\0'));

  const size_t results = text.find(kResultsMarker);
  if (results == std::string_view::npos) return kResultReadWriteFailed;
  const size_t listStart = results + kResultsMarker.size();
  const size_t listEnd = text.find(kResultsEnd, listStart);
  if (listEnd == std::string_view::npos) return kResultReadWriteFailed;
  SResults values;
  if (const int result = ReadResults(text.substr(listStart, listEnd - listStart), &values))
    return result;

  const size_t news = text.find(kNewsMarker);
  if (news == std::string_view::npos) return kResultReadWriteFailed;
  tCString newsText;
  if (const int result =
          ReadNewsItems(stream, static_cast<int64_t>(news + kNewsMarker.size()), &newsText))
    return result;

  tCString upToDate = values.upToDate;
  upToDate.MakeUpper();
  out->updateAvailable = upToDate == u"NO" ? 1 : 0;
  out->latestVersion = values.latestVersion;
  out->newsText = newsText;
  return kResultSuccess;
}

int CTN3NewsBundle::Parse(tCCmdTarget* sender, tCStream& stream) {
  CTN3NewsBundle bundle;
  if (const int result = Read(stream, &bundle)) return result;
  return tCCmdTarget().SendToBackbone(kMessageUpdateResult, sender, PayloadOf(&bundle));
}
