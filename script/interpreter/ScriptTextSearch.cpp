#include "script/interpreter/ScriptTextSearch.h"

#include <emmintrin.h>

namespace {

// Whether the key follows its first character, found at `at`: keys are a
// few characters long, shorter than a call to compare them.
bool RestOfKeyAt(const char16_t* at, std::u16string_view key) {
  for (size_t i = 1; i < key.size(); ++i)
    if (at[i] != key[i]) return false;
  return true;
}

}  // namespace

size_t FindScriptText(std::u16string_view text, std::u16string_view key, size_t from) {
  const size_t size = text.size();
  if (key.empty()) return from <= size ? from : std::u16string_view::npos;
  if (from >= size || key.size() > size - from) return std::u16string_view::npos;
  const char16_t* const data = text.data();
  // The key can begin no later than here.
  const size_t last = size - key.size();
  const __m128i first = _mm_set1_epi16(static_cast<short>(key[0]));
  size_t at = from;
  for (; at + 7 <= last; at += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    // The mask has two bits for each unit that matches.
    for (unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, first)));
         hits; hits &= hits - 1, hits &= hits - 1) {
      const size_t candidate = at + static_cast<size_t>(__builtin_ctz(hits)) / 2;
      if (RestOfKeyAt(data + candidate, key)) return candidate;
    }
  }
  for (; at <= last; ++at)
    if (data[at] == key[0] && RestOfKeyAt(data + at, key)) return at;
  return std::u16string_view::npos;
}
