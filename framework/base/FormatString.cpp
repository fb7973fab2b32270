/*
 * Formats in narrow characters, then widens the result into the caller's buffer. The arguments are
 * walked twice, to measure and to write, each time with only the calling thread switched to the
 * "C" locale.
 */
#include "framework/base/FormatString.h"

#include <locale.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Switches the calling thread to the "C" locale for its lifetime.
class CLocaleScope {
 public:
  CLocaleScope() {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    // Keeps the replaced locale for the destructor; when newlocale failed, m_previous stays null
    // and nothing is restored.
    if (cLocale) m_previous = uselocale(cLocale);
  }
  ~CLocaleScope() {
    if (m_previous) uselocale(m_previous);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t m_previous = locale_t{};
};

}  // namespace

int FormatString(tChar* buffer, int size, const tChar* format, ...) {
  if (!buffer || size <= 0) return -1;
  // Every later failure before the copy thus leaves an empty string.
  buffer[0] = 0;
  if (!format) return -1;
  const std::string narrowFormat = tCString(format).ToNarrow();

  va_list values;
  va_start(values, format);
  va_list measuring;
  // The measuring pass uses up its list, so values stays unread for the writing pass.
  va_copy(measuring, values);
  int bytes;
  {
    const CLocaleScope cLocale;
    bytes = std::vsnprintf(nullptr, 0, narrowFormat.c_str(), measuring);
  }
  va_end(measuring);
  std::string narrow;
  if (bytes >= 0) {
    narrow.resize(static_cast<size_t>(bytes) + 1);
    const CLocaleScope cLocale;
    std::vsnprintf(narrow.data(), narrow.size(), narrowFormat.c_str(), values);
    narrow.resize(static_cast<size_t>(bytes));
  }
  va_end(values);
  if (bytes < 0) return -1;

  tCString wide;
  if (wide.AssignNarrowBytes(narrow.data(), bytes) != 0) return -1;
  // With size 4, "12345" gives 3: "123" and the zero are stored, and -1 is returned.
  const int fitting = std::min(wide.GetLength(), size - 1);
  std::char_traits<tChar>::copy(buffer, wide.GetText(), static_cast<size_t>(fitting));
  buffer[fitting] = 0;
  return fitting == wide.GetLength() ? fitting : -1;
}
