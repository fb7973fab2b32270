/*
 * Reads four-part network addresses strictly: the text is split at its full stops, each part is
 * converted on its own, and the bytes are packed into one word. The test and the conversion share
 * one parser, so they accept the same texts.
 */
#include "framework/net/DottedAddress.h"

#include <string_view>

namespace {

constexpr int kPartCount = 4;

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// 0 to 255, or -1: decimal digits, or hexadecimal digits after "0x".
int PartValue(std::u16string_view part) {
  int base = 10;
  // The length test leaves a bare "0x" to the decimal path, where the x is refused. A leading 0
  // alone doesn't mean octal: "010" is 10.
  if (part.size() > 2 && part[0] == u'0' && (part[1] == u'x' || part[1] == u'X')) {
    base = 16;
    part.remove_prefix(2);
  }
  if (part.empty()) return -1;
  int value = 0;
  for (const char16_t c : part) {
    const int digit = HexValue(c);
    if (digit < 0 || digit >= base) return -1;
    value = value * base + digit;
    // Checked after each digit, so a long run of digits can't overflow value.
    if (value > 255) return -1;
  }
  return value;
}

// The address in network byte order, or false.
bool ParseParts(const tCString& text, uint32_t* address) {
  std::u16string_view rest = text.View();
  uint32_t result = 0;
  for (int part = 0; part < kPartCount; ++part) {
    const size_t stop = rest.find(u'.');
    // A stop must follow each part but the last: "1.2.3" fails at its third part and "1.2.3.4." at
    // its fourth.
    if ((stop == std::u16string_view::npos) != (part == kPartCount - 1)) return false;
    const int value = PartValue(rest.substr(0, stop));
    if (value < 0) return false;
    result |= static_cast<uint32_t>(value) << (8 * part);
    rest.remove_prefix(stop == std::u16string_view::npos ? rest.size() : stop + 1);
  }
  *address = result;
  return true;
}

}  // namespace

int IsDottedAddress(const tCString& text) {
  uint32_t address = 0;
  return ParseParts(text, &address) ? 1 : 0;
}

uint32_t ParseDottedAddress(const tCString& text) {
  uint32_t address = 0;
  return ParseParts(text, &address) ? address : 0;
}
