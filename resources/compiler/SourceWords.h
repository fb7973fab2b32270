#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Splits a source line into words and quoted texts (UTF-8, a backslash
// keeping the next character as it is).
class tCSourceWords {
 public:
  explicit tCSourceWords(std::string_view text) : m_text(text) {}

  bool AtEnd();
  // The next unquoted word; empty at the end.
  std::string_view Word();
  // Decimal, negative decimal or "0x" hexadecimal using all 32 bits.
  bool Number(int32_t& value);
  bool Real(float& value);
  bool Quoted(std::string& text);

 private:
  void SkipBlanks();
  std::string_view m_text;
};
