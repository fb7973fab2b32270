#pragma once
#include "framework/base/CmdTarget.h"

// The sticker library of the painting: sheets, placement requests and
// imports. So far it holds no sheets and takes no message of its own.
class CStickerManager : public tCCmdTarget {
 public:
  CStickerManager() = default;
  ~CStickerManager() override = default;
};
