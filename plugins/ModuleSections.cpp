/*
 * Reads the resources of a module straight from its file bytes. The header is checked first, then
 * the section table leads to the name table and to the wanted section, which is finally walked
 * entry by entry. Ranges taken from the file pass through Slice before they are read.
 */
#include "plugins/ModuleSections.h"

#include <cstring>
#include <string_view>

namespace {

constexpr size_t kElfHeaderSize = 64;
constexpr size_t kSectionHeaderSize = 64;
constexpr uint16_t kMachineX8664 = 62;
constexpr std::string_view kSectionName = ".pipl";

// Starts at the highest byte, so the bytes 3E 00 give 62. It does not check the range; the caller
// must have done so.
uint64_t Read(std::span<const uint8_t> bytes, size_t at, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

// The part [offset, offset + size) of the bytes, or nothing when it does
// not lie inside them.
bool Slice(std::span<const uint8_t> bytes, uint64_t offset, uint64_t size,
           std::span<const uint8_t>& out) {
  // Subtracting avoids the sum offset + size, which could wrap round for large 64-bit values. The
  // first test keeps the subtraction from going below zero.
  if (offset > bytes.size() || size > bytes.size() - offset) return false;
  out = bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(size));
  return true;
}

bool IsElf64X86(std::span<const uint8_t> file) {
  static constexpr uint8_t kMagic[4] = {0x7F, 'E', 'L', 'F'};
  // The size test must come first: the reads here and the header reads in FindSection rely on
  // these 64 bytes.
  return file.size() >= kElfHeaderSize && std::memcmp(file.data(), kMagic, 4) == 0 &&
         file[4] == 2 /* 64-bit */ && file[5] == 1 /* little-endian */ &&
         Read(file, 18, 2) == kMachineX8664;
}

// The section named ".pipl", or nothing.
bool FindSection(std::span<const uint8_t> file, std::span<const uint8_t>& section) {
  const uint64_t tableOffset = Read(file, 40, 8);
  const uint64_t entrySize = Read(file, 58, 2);
  const uint64_t count = Read(file, 60, 2);
  const uint64_t namesIndex = Read(file, 62, 2);
  std::span<const uint8_t> table;
  // The index test also refuses a count of zero. The count has 16 bits, so the product cannot
  // overflow.
  if (entrySize != kSectionHeaderSize || namesIndex >= count ||
      !Slice(file, tableOffset, count * kSectionHeaderSize, table)) {
    return false;
  }
  const auto header = [&](uint64_t i) { return table.subspan(i * kSectionHeaderSize); };
  std::span<const uint8_t> names;
  if (!Slice(file, Read(header(namesIndex), 24, 8), Read(header(namesIndex), 32, 8), names)) {
    return false;
  }
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t nameAt = Read(header(i), 0, 4);
    if (nameAt >= names.size()) continue;
    const auto* start = reinterpret_cast<const char*>(names.data()) + nameAt;
    const std::string_view rest(start, names.size() - nameAt);
    const size_t end = rest.find('\0');
    if (end == std::string_view::npos || rest.substr(0, end) != kSectionName) continue;
    // The first section with the name decides; a later one is not tried when its range is bad.
    return Slice(file, Read(header(i), 24, 8), Read(header(i), 32, 8), section);
  }
  return false;
}

}  // namespace

std::vector<SModuleResource> ReadModuleResources(std::span<const uint8_t> file) {
  std::vector<SModuleResource> resources;
  std::span<const uint8_t> section;
  if (!IsElf64X86(file) || !FindSection(file, section) || section.size() < 4) return resources;
  const uint64_t count = Read(section, 0, 4);
  size_t at = 4;
  for (uint64_t i = 0; i < count; ++i) {
    // Slice has kept the position within the section, so this subtraction cannot wrap.
    if (section.size() - at < 8) break;
    const uint32_t id = static_cast<uint32_t>(Read(section, at, 4));
    const uint64_t length = Read(section, at + 4, 4);
    std::span<const uint8_t> bytes;
    if (!Slice(section, at + 8, length, bytes)) break;
    // The entry is a view into the file's bytes, which must outlive the returned list.
    resources.push_back({id, bytes});
    at += 8 + static_cast<size_t>(length);
  }
  return resources;
}
