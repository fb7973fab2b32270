/*
 * Converts between raw bytes and their "%" form, working on bytes rather than characters, so a
 * character of several UTF-8 bytes becomes several escapes. The two encoders differ only in which
 * bytes they let through.
 */
#include "framework/net/PercentCoding.h"

#include <string>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendEscaped(std::u16string& encoded, unsigned char code) {
  encoded += u'%';
  encoded += static_cast<tChar>(kHex[code >> 4]);
  encoded += static_cast<tChar>(kHex[code & 15]);
}

bool IsUnreserved(unsigned char code) {
  return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
         (code >= '0' && code <= '9') || code == '-' || code == '.' || code == '_' || code == '~';
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string PercentDecode(std::string_view coded) {
  std::string decoded;
  decoded.reserve(coded.size());
  for (size_t i = 0; i < coded.size(); ++i) {
    // Both digits must lie inside the text; otherwise the "%" is copied as it is, as in a text
    // ending in "%4".
    const int high = i + 2 < coded.size() ? HexDigitValue(coded[i + 1]) : -1;
    const int low = high >= 0 ? HexDigitValue(coded[i + 2]) : -1;
    if (coded[i] == '%' && low >= 0) {
      // For "%41" this is 4 * 16 + 1 = 65, the letter "A".
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += coded[i];
    }
  }
  return decoded;
}

tCString PercentEncodePath(const tCString& path) {
  std::u16string encoded;
  for (const char byte : path.ToNarrow()) {
    const auto code = static_cast<unsigned char>(byte);
    // "%" itself passes through, so a path that is already coded, such as "a%20b", is not coded
    // twice.
    if (code <= 0x20 || code >= 0x7F)
      AppendEscaped(encoded, code);
    else
      encoded += static_cast<tChar>(code);
  }
  return tCString(encoded.data(), static_cast<int>(encoded.size()));
}

tCString PercentEncodeQueryValue(const tCString& value) {
  std::u16string encoded;
  for (const char byte : value.ToNarrow()) {
    const auto code = static_cast<unsigned char>(byte);
    if (IsUnreserved(code))
      encoded += static_cast<tChar>(code);
    else
      AppendEscaped(encoded, code);
  }
  return tCString(encoded.data(), static_cast<int>(encoded.size()));
}
