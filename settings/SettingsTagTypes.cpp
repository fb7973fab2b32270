/*
 * Finds the type of value behind a settings tag by searching a fixed table of tag ranges.
 */
#include "settings/SettingsTagTypes.h"

#include <cstdint>

namespace {

struct STagRange {
  uint32_t first;
  uint32_t last;
  SettingsValueType type;
};

using enum SettingsValueType;

// Both ends belong to a range, and a single tag has the same first and last. The ranges do not
// overlap, so their order does not change the answer; a new one has to keep it that way.
constexpr STagRange kSettingsTagTypes[] = {
    {0xFF003021u, 0xFF003022u, kInt32}, {0xFF0030A1u, 0xFF0030A1u, kInt32},
    {0xFF003202u, 0xFF003202u, kInt32}, {0xFF003280u, 0xFF003280u, kInt64},
    {0xFF003701u, 0xFF003705u, kData},  {0xFF003E82u, 0xFF003E82u, kData},
    {0xFF003E84u, 0xFF003E9Eu, kData},  {0xFF003F82u, 0xFF003F85u, kInt32},
    {0xFF003F86u, 0xFF003F87u, kPoint}, {0xFF003F88u, 0xFF003F89u, kData},
    {0xFF003F8Au, 0xFF003F8Bu, kInt32}, {0xFF003F8Cu, 0xFF003F8Du, kFloat},
    {0xFF003F8Eu, 0xFF003F8Eu, kInt32}, {0xFF003F8Fu, 0xFF003F8Fu, kData},
    {0xFF003F93u, 0xFF003F93u, kInt32}, {0xFF003F94u, 0xFF003F94u, kData},
    {0xFF003F95u, 0xFF003F95u, kFloat}, {0xFF003F96u, 0xFF003F97u, kInt32},
    {0xFF003F98u, 0xFF003F98u, kData},  {0xFF004100u, 0xFF004100u, kData},
    {0xFF004200u, 0xFF004200u, kInt32},
};

}  // namespace

SettingsValueType SettingsTagType(int tag) {
  // The tags in the table have their top bit set and are negative as int, so they are compared
  // unsigned. 0xFF003F87 falls in the range from 0xFF003F86 and gives kPoint; 0xFF003F90 lies in a
  // gap and gives kUnreadable.
  const auto code = static_cast<uint32_t>(tag);
  for (const STagRange& range : kSettingsTagTypes)
    if (code >= range.first && code <= range.last) return range.type;
  return kUnreadable;
}
