#pragma once
#include <string>

// Bodies of update server replies, built as the server writes them.

inline std::string Reply(const std::string& results, const std::string& news) {
  return "Results:[" + results + "%%]News:[" + news;
}

// One news item in UTF-16 with its byte-order mark and closing "%%".
inline std::string Utf16Item(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes + "%%";
}

// A whole HTTP answer: status line, header lines (each ending in CR LF),
// then the body.
inline std::string Answer(const std::string& status, const std::string& headers,
                          const std::string& body) {
  return "HTTP/1.0 " + status + "\r\n" + headers + "\r\n" + body;
}
