/*
 * Builds a byte vector through chained calls: the appending methods return the object itself, so a
 * test spells out a record field by field in file order. Nothing is checked, so a length that
 * disagrees with the data goes in as given.
 */
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "tests/framework/base/StreamTestKinds.h"

// Hand-made file bytes, for the damaged and unusual records that no writer
// makes: little-endian integers, UTF-16 text in either byte order, raw bytes.
class RecordBytes {
 public:
  RecordBytes& Int32(int32_t value) {
    // Low byte first, so 4 becomes 04 00 00 00. The cast takes the shift off the signed type: -12
    // gives F4 FF FF FF.
    for (int shift = 0; shift < 32; shift += 8)
      m_bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    return *this;
  }
  RecordBytes& Text(std::u16string_view text) { return Bytes(Utf16Bytes(text)); }
  RecordBytes& BigEndianText(std::u16string_view text) {
    for (char16_t unit : text) {
      m_bytes.push_back(static_cast<uint8_t>(unit >> 8));
      m_bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    }
    return *this;
  }
  RecordBytes& Bytes(const std::vector<uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  RecordBytes& Bytes(std::initializer_list<uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }

  const std::vector<uint8_t>& Get() const { return m_bytes; }
  int Size() const { return static_cast<int>(m_bytes.size()); }

 private:
  std::vector<uint8_t> m_bytes;
};
