/*
 * A cursor over one line of text: each read skips leading blanks, takes what it needs and moves
 * m_text past it. The object holds only a view, so the text must outlive it, and a copy reads on
 * independently.
 */
#include "resources/compiler/SourceWords.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kBlanks = " \t";

}  // namespace

void tCSourceWords::SkipBlanks() {
  const size_t start = m_text.find_first_not_of(kBlanks);
  m_text.remove_prefix(start == std::string_view::npos ? m_text.size() : start);
}

bool tCSourceWords::AtEnd() {
  SkipBlanks();
  return m_text.empty();
}

std::string_view tCSourceWords::Word() {
  SkipBlanks();
  // Without a further blank the search gives npos, which min turns into the remaining length;
  // remove_prefix needs a length within the view.
  const size_t end = std::min(m_text.find_first_of(kBlanks), m_text.size());
  const std::string_view word = m_text.substr(0, end);
  m_text.remove_prefix(end);
  return word;
}

// The word is consumed even when it is no number. The whole word must parse, so "12x" fails.
bool tCSourceWords::Number(int32_t& value) {
  std::string_view word = Word();
  int base = 10;
  if (word.starts_with("0x")) {
    word.remove_prefix(2);
    base = 16;
  }
  const char* end = word.data() + word.size();
  if (word.starts_with("-")) {
    const auto [stop, failure] = std::from_chars(word.data(), end, value, base);
    return !word.empty() && failure == std::errc() && stop == end;
  }
  // Read unsigned so that values above the int32 range fit and keep their bits: "0xFFFFFFFF" and
  // "4294967295" both give -1. One more overflows and fails.
  uint32_t unsignedValue = 0;
  const auto [stop, failure] = std::from_chars(word.data(), end, unsignedValue, base);
  value = static_cast<int32_t>(unsignedValue);
  return !word.empty() && failure == std::errc() && stop == end;
}

bool tCSourceWords::Real(float& value) {
  const std::string_view word = Word();
  const auto [stop, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
  return !word.empty() && failure == std::errc() && stop == word.data() + word.size();
}

// Moves the cursor only on success; without a closing quote, text is left holding what was read so
// far.
bool tCSourceWords::Quoted(std::string& text) {
  SkipBlanks();
  if (!m_text.starts_with('"')) return false;
  text.clear();
  for (size_t i = 1; i < m_text.size(); ++i) {
    if (m_text[i] == '\\' && i + 1 < m_text.size()) {
      text += m_text[++i];
    } else if (m_text[i] == '"') {
      m_text.remove_prefix(i + 1);
      return true;
    } else {
      text += m_text[i];
    }
  }
  return false;
}
