/*
 * Reads a filter's description resource and decides from it whether the program can run the
 * filter. CheckPiPL copies the modes, version and case infos into the object and judges them;
 * ReadPiPLString extracts single text properties and needs no object. Ids come from a process-wide
 * counter.
 */
#include "plugins/PSFilter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "plugins/PiPLResource.h"

namespace {

// Atomic, so filters constructed on different threads still get different ids. The first id is 0,
// which is therefore a valid one.
std::atomic<int> gNextFilterId{0};

// Mode bit n is bit (n XOR 7) of the value: the flags of the first data
// byte, most significant first, are modes 0 to 7.
uint32_t ModesOf(uint32_t value) {
  // XOR with 7 reverses the bits within each byte and keeps the bytes in place. The value 0x50 has
  // bits 6 and 4 set, which become modes 1 and 3, or 0xA, the value of kGrayOrRgbModes.
  uint32_t modes = 0;
  for (int n = 0; n < 32; ++n)
    if (value >> (n ^ 7) & 1u) modes |= 1u << n;
  return modes;
}

}  // namespace

CPSFilter::CPSFilter() : id(gNextFilterId++) {}

CPSFilter::~CPSFilter() = default;

// Once the kind matches, the fields are overwritten even if the filter is then refused.
int CPSFilter::CheckPiPL(std::span<const uint8_t> resource) {
  using namespace pipl;
  const std::span<const uint8_t> kind = FindProperty(resource, kVendor, kKind, 4);
  if (!kind.data() || ReadUint32(kind) != kFilterKind) return kResultResourceNotFound;
  supportedModes = ModesOf(ReadUint32(FindProperty(resource, kVendor, kModes, 4)));
  version = static_cast<int32_t>(ReadUint32(FindProperty(resource, kVendor, kVersion, 4)));
  const std::span<const uint8_t> cases = FindProperty(resource, kVendor, kCaseInfos, 0);
  if (cases.data()) {
    // A longer property cannot run past the array, and a shorter one leaves the remaining cases as
    // they were: 12 bytes fill cases 0 to 2, and the others keep the default handling of 1.
    const size_t bytes = std::min<size_t>(cases.size(), sizeof caseInfos);
    std::memcpy(caseInfos, cases.data(), bytes);
  }
  // Flat image without and with a selection, editable transparency without
  // and with one.
  static constexpr int kUsedCases[] = {0, 1, 3, 4};
  // Input and output handling may be supplied by different cases; one nonzero value of each among
  // the four is enough.
  bool input = false;
  bool output = false;
  for (const int c : kUsedCases) {
    input = input || caseInfos[c].inputHandling != 0;
    output = output || caseInfos[c].outputHandling != 0;
  }
  const bool accepted = version != 0 && (supportedModes & kGrayOrRgbModes) && input && output;
  return accepted ? kResultSuccess : kResultResourceNotFound;
}

tCString CPSFilter::ReadPiPLString(std::span<const uint8_t> resource, uint32_t key) {
  using namespace pipl;
  const std::span<const uint8_t> data = FindProperty(resource, kVendor, key, 1);
  if (!data.data()) return tCString();
  // The entry point is stored as a terminated string, the other texts with a length in front.
  const std::string text = key == kEntryPoint ? ReadTerminatedString(data) : ReadPascalString(data);
  tCString result;
  result.AssignNarrowBytes(text.data(), static_cast<int>(text.size()));
  return result;
}
