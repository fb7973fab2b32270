#pragma once
#include <cstdint>

// The query the sticker spray sends about a placement: fields 1 to 4 carry
// its position and size values, and the answer comes back in field 0 as a
// float.
inline constexpr uint32_t kMsgStickerQuery = 0xFF0010D7;

struct StickerQueryRecord {
  static constexpr int kFieldCount = 11;

  // Every field 0.
  StickerQueryRecord() = default;

  float GetAnswer() const;
  void SetAnswer(float answer);

  int32_t fields[kFieldCount] = {};
};
