/*
 * Finds one property in a filter's description and decodes the number or string it holds.
 * FindProperty returns a view into the caller's bytes, so those bytes must outlive it. The readers
 * take such a view and turn an empty one into 0 or an empty string.
 */
#include "plugins/PiPLResource.h"

#include <algorithm>
#include <cstring>

namespace pipl {

namespace {

constexpr size_t kHeaderSize = 10;
constexpr size_t kPropertyHeaderSize = 16;

uint32_t Uint32At(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

}  // namespace

std::span<const uint8_t> FindProperty(std::span<const uint8_t> resource, uint32_t vendor,
                                      uint32_t key, uint32_t minimum) {
  if (resource.size() < kHeaderSize) return {};
  const uint32_t count = Uint32At(resource, 6);
  size_t at = kHeaderSize;
  for (uint32_t i = 0; i < count; ++i) {
    // The offset never passes the end, because the padded length is tested before it is added, so
    // this subtraction cannot wrap.
    if (resource.size() - at < kPropertyHeaderSize) return {};
    const uint32_t length = Uint32At(resource, at + 12);
    // Rounded up in 64 bits: 5 becomes 8, and 0xFFFFFFFF becomes 0x100000000 instead of wrapping
    // to 0 and slipping past the next test.
    const uint64_t padded = (uint64_t{length} + 3) & ~uint64_t{3};
    if (padded > resource.size() - at - kPropertyHeaderSize) return {};
    if (Uint32At(resource, at) == vendor && Uint32At(resource, at + 4) == key) {
      if (length < minimum) return {};
      return resource.subspan(at + kPropertyHeaderSize, length);
    }
    at += kPropertyHeaderSize + static_cast<size_t>(padded);
  }
  return {};
}

uint32_t ReadUint32(std::span<const uint8_t> data) {
  return data.size() < 4 ? 0 : Uint32At(data, 0);
}

std::string ReadPascalString(std::span<const uint8_t> data) {
  if (data.empty() || size_t{data[0]} + 1 > data.size()) return {};
  return std::string(reinterpret_cast<const char*>(data.data()) + 1, data[0]);
}

std::string ReadTerminatedString(std::span<const uint8_t> data) {
  const auto end = std::find(data.begin(), data.end(), uint8_t{0});
  return std::string(reinterpret_cast<const char*>(data.data()),
                     static_cast<size_t>(end - data.begin()));
}

}  // namespace pipl
