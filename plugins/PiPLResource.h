#pragma once
#include <cstdint>
#include <span>
#include <string>

// A filter module's description: a run of properties, each a vendor and a
// key (four-character codes stored as little-endian 32-bit integers), an id,
// a data length and the data padded with zeros to a multiple of 4. The
// resource itself begins with a word, a list version and the number of
// properties. Nothing here reads outside the resource.
namespace pipl {

constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 |
         uint32_t(uint8_t(d));
}

inline constexpr uint32_t kVendor = FourCC('8', 'B', 'I', 'M');
inline constexpr uint32_t kKind = FourCC('k', 'i', 'n', 'd');
inline constexpr uint32_t kFilterKind = FourCC('8', 'B', 'F', 'M');
inline constexpr uint32_t kModes = FourCC('m', 'o', 'd', 'e');
inline constexpr uint32_t kVersion = FourCC('v', 'e', 'r', 's');
inline constexpr uint32_t kCaseInfos = FourCC('f', 'i', 'c', 'i');
inline constexpr uint32_t kCategory = FourCC('c', 'a', 't', 'g');
inline constexpr uint32_t kName = FourCC('n', 'a', 'm', 'e');
inline constexpr uint32_t kEntryPoint = FourCC('w', 'x', '8', '6');

// The data of the first property of the vendor and key. Empty (with a null
// data pointer) when there is none, when the first match is shorter than
// the minimum, or when a property before or at the match does not fit the
// resource: a padded length running past the end ends the walk.
std::span<const uint8_t> FindProperty(std::span<const uint8_t> resource, uint32_t vendor,
                                      uint32_t key, uint32_t minimum);

// The first 32 bits of a property's data, little-endian; 0 when shorter.
uint32_t ReadUint32(std::span<const uint8_t> data);

// A length-prefixed string (first byte L, then L characters), empty unless
// L + 1 fits the data; or, for the entry point, the characters up to the
// first zero or the end of the data.
std::string ReadPascalString(std::span<const uint8_t> data);
std::string ReadTerminatedString(std::span<const uint8_t> data);

}  // namespace pipl
