#include "tools/InkStampReaches.h"

#include <cstring>

namespace {

// 16 MB of rows at most for one stroke; a longer one measures the rest.
constexpr size_t kMostKeptRows = size_t{4} << 20;

// Word for word, so that no float compares equal to another that differs.
bool SameNib(const CInkStampReaches::SNib& a, const CInkStampReaches::SNib& b) {
  static_assert(sizeof(CInkStampReaches::SNib) == sizeof(tCRect) + 10 * 4 + sizeof(void*),
                "no padding between the words");
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void CInkStampReaches::Clear() {
  m_stamps.clear();
  m_rows.clear();
}

int* CInkStampReaches::Keep(int index, const SNib& nib) {
  const size_t rows = static_cast<size_t>(nib.rect.bottom - nib.rect.top);
  if (index < 0 || m_rows.size() + 2 * rows > kMostKeptRows) return nullptr;
  if (m_stamps.size() <= static_cast<size_t>(index))
    m_stamps.resize(static_cast<size_t>(index) + 1);
  SStamp& stamp = m_stamps[static_cast<size_t>(index)];
  stamp = {nib, true, m_rows.size()};
  m_rows.resize(m_rows.size() + 2 * rows);
  return m_rows.data() + stamp.at;
}

const int* CInkStampReaches::Find(int index, const SNib& nib) const {
  if (index < 0 || static_cast<size_t>(index) >= m_stamps.size()) return nullptr;
  const SStamp& stamp = m_stamps[static_cast<size_t>(index)];
  return stamp.kept && SameNib(stamp.nib, nib) ? m_rows.data() + stamp.at : nullptr;
}
