/*
 * Turns the stored bytes of the extra folder list into paths and back, one little-endian 16-bit
 * word at a time.
 */
#include "plugins/PluginFolderList.h"

namespace {

uint32_t Word(std::span<const uint8_t> bytes, size_t at) {
  return bytes[at] | uint32_t{bytes[at + 1]} << 8;
}

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

std::vector<tCString> ReadFolderListPayload(std::span<const uint8_t> payload) {
  std::vector<tCString> paths;
  if (payload.size() < 4) return paths;
  // A negative count reads no path. One that is too large does no harm, since nothing is reserved
  // from it and the loop ends with the bytes.
  const int32_t count = static_cast<int32_t>(Word(payload, 0) | Word(payload, 2) << 16);
  size_t at = 4;
  for (int32_t i = 0; i < count; ++i) {
    std::u16string text;
    bool ended = false;
    // Needs two whole bytes, so an odd last byte is never read.
    for (; at + 1 < payload.size(); at += 2) {
      const char16_t c = static_cast<char16_t>(Word(payload, at));
      if (c == 0) {
        ended = true;
        at += 2;
        break;
      }
      text.push_back(c);
    }
    if (!ended) break;
    tCString path(text.data(), static_cast<int>(text.size()));
    path.Trim(u"\t \n\r");
    paths.push_back(path);
  }
  return paths;
}

std::vector<uint8_t> WriteFolderListPayload(const std::vector<tCString>& paths) {
  std::vector<uint8_t> out;
  const auto count = static_cast<uint32_t>(paths.size());
  PutWord(out, count & 0xFFFF);
  PutWord(out, count >> 16);
  for (const tCString& path : paths) {
    // No length is stored: the zero after each path is the only mark the reader has.
    for (const char16_t c : path.View()) PutWord(out, c);
    PutWord(out, 0);
  }
  return out;
}
