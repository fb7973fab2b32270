#pragma once
#include <cstdint>

// The RTF reader's units over a stretch of memory: bytes, or little-endian
// 16-bit units (a trailing half unit is not read). Any unit ahead can be
// looked at, and the last one taken put back.
class RtfInput {
 public:
  RtfInput(const unsigned char* data, int64_t begin, int64_t end, bool narrow)
      : m_data(data), m_position(begin), m_unitBytes(narrow ? 1 : 2) {
    m_end = begin + (end - begin) / m_unitBytes * m_unitBytes;
  }

  // False at the end of the data.
  bool Next(char16_t* unit) {
    if (!Peek(unit, 0)) return false;
    m_position += m_unitBytes;
    return true;
  }
  bool Peek(char16_t* unit, int ahead) const {
    const int64_t at = m_position + int64_t{ahead} * m_unitBytes;
    if (at + m_unitBytes > m_end) return false;
    *unit = m_unitBytes == 1 ? char16_t{m_data[at]}
                             : static_cast<char16_t>(m_data[at] | (m_data[at + 1] << 8));
    return true;
  }
  void Skip() { m_position += m_unitBytes; }

  int64_t Position() const { return m_position; }

 private:
  const unsigned char* m_data;
  int64_t m_position;
  int64_t m_end;
  int m_unitBytes;
};
