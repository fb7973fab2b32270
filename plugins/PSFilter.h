#pragma once
#include <cstdint>
#include <span>

#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"

// How a filter treats one kind of image: what it wants of the input and
// what it does with the output, as the module's case infos give them.
struct FilterCaseInfo {
  char inputHandling = 1;
  char outputHandling = 1;
  char flags1 = 0;
  char flags2 = 0;
};

// One filter of a module, as its description resource tells it.
class CPSFilter : public tCCmdTarget {
 public:
  static constexpr int kCaseCount = 7;
  static constexpr uint32_t kGrayOrRgbModes = 0xA;

  CPSFilter();
  ~CPSFilter() override = default;

  // Takes the modes, version and case infos of the description: 0 when the
  // filter is one this program can run, 22 when not.
  int CheckPiPL(std::span<const uint8_t> resource);
  // The category, name or entry-point property as text; empty when it is
  // missing or its length does not fit the property.
  static tCString ReadPiPLString(std::span<const uint8_t> resource, uint32_t key);

  int moduleIndex = -1;
  uint32_t supportedModes = 0;
  int32_t version = 0;
  tCString name;
  tCString entryPoint;
  // Unique for the life of the process, dropped filters included.
  int id;
  int incompatible = 0;
  FilterCaseInfo caseInfos[kCaseCount];
};
