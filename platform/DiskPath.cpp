#include "platform/DiskPath.h"

#include <utility>

#include "platform/TextCodec.h"

namespace platform {

namespace {

constexpr char32_t kByteUnitBase = 0xDC00;

// Only bytes from 0x80 up can fall outside UTF-8.
bool IsByteUnit(char32_t code) {
  return code >= kByteUnitBase + 0x80 && code <= kByteUnitBase + 0xFF;
}

}  // namespace

bool ToDiskPath(std::u16string_view path, std::string& out) {
  out.clear();
  std::string bytes;
  bytes.reserve(path.size());
  bool hasByteUnits = false;
  for (size_t i = 0; i < path.size();) {
    const char32_t code = TakeCodePoint(path, i);
    if (IsByteUnit(code)) {
      bytes += static_cast<char>(code - kByteUnitBase);
      hasByteUnits = true;
    } else if (code == 0 || IsSurrogate(code)) {
      return false;
    } else {
      AppendUtf8(bytes, code);
    }
  }
  // Byte units spelling UTF-8 (U+DCC3 U+DCA9) would reach the file of the
  // text they spell ("é"): one file has one name here. Without byte units
  // the bytes are plain UTF-8, which always reads back as the path.
  if (bytes.empty() || (hasByteUnits && FromDiskPath(bytes) != path)) return false;
  out = std::move(bytes);
  return true;
}

std::u16string FromDiskPath(std::string_view path) {
  std::u16string out;
  out.reserve(path.size());
  while (!path.empty()) {
    char32_t code;
    int length = DecodeUtf8Sequence(path, code);
    if (length == 0) {
      code = kByteUnitBase + static_cast<unsigned char>(path.front());
      length = 1;
    }
    AppendUtf16(out, code);
    path.remove_prefix(static_cast<size_t>(length));
  }
  return out;
}

}  // namespace platform
