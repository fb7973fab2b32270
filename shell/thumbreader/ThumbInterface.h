#pragma once
#include <cstdint>
#include <cstring>

#include "shell/thumbreader/ThumbResult.h"

// Interface and class identities, compared by value.
struct ThumbGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];

  bool operator==(const ThumbGuid& other) const {
    return data1 == other.data1 && data2 == other.data2 && data3 == other.data3 &&
           std::memcmp(data4, other.data4, sizeof data4) == 0;
  }
};

// The base of every interface an extension hands out: reference counted,
// asked for its other interfaces by identity.
class IThumbUnknown {
 public:
  virtual int32_t QueryInterface(const ThumbGuid& iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IThumbUnknown() = default;
};

inline constexpr ThumbGuid kIidThumbUnknown = {
    0x7A3C0001, 0x54D1, 0x4B7E, {0x9E, 0x21, 0x6C, 0x0D, 0x3F, 0x52, 0x11, 0x01}};
