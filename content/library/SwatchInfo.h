#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"

// One colour swatch. Its id is unique for the run and never stored: every
// swatch made without an id takes the next one of a program-wide counter.
class CTN3SwatchInfo : public tCBaseObject {
 public:
  static constexpr uint32_t kNoColour = 0x00FFFFFFu;
  static constexpr tChar kNoName[] = u"%%";

  explicit CTN3SwatchInfo(int list) : id(NextId()), list(list) {}
  CTN3SwatchInfo(int list, int id) : id(id), list(list) {}

  // The counter's next value; it starts at 0.
  static int NextId();

  // ARGB: the top byte, then red, green and blue.
  uint32_t colour = kNoColour;
  // "%%" stands for no name.
  tCString name{kNoName};
  int id;
  // 0 global, 1 local.
  int list;
};
