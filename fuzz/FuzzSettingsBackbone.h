#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"
#include "tools/OilPaintNew.h"
#include "tools/PencilNew.h"

// Stands in for the backbone behind the interface preferences: it hands out
// an oil brush and a pencil as the tool list, keeps a recent painting, and
// notes what the preferences send it.
class tCFuzzSettingsBackbone : public tCCmdTarget {
 public:
  static constexpr uint32_t kMessagePressureBias = 0xFF000023u;
  static constexpr uint32_t kMessageToolList = 0xFF00105Du;
  static constexpr uint32_t kMessageRecentCount = 0xFF0010ADu;
  static constexpr uint32_t kMessageRecentEntry = 0xFF0010AEu;
  static constexpr uint32_t kMessageRecentLimit = 0xFF0010AFu;

  // The record a recent painting is answered in.
  struct SRecentPainting {
    int32_t position = 0;
    tCString path;
  };

  tCFuzzSettingsBackbone() {
    tools.Add(&oil);
    tools.Add(&pencil);
    SetBackboneTarget(this);
  }
  ~tCFuzzSettingsBackbone() override {
    if (GetBackboneTarget() == this) SetBackboneTarget(nullptr);
  }

  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (!payload) return 0;
    switch (code) {
      case kMessageToolList:
        if (!set) *PointerOf<const tCArray<CToolBase*>*>(payload) = &tools;
        break;
      case kMessageRecentCount:
        if (!set) *PointerOf<int32_t>(payload) = 1;
        break;
      case kMessageRecentEntry:
        if (!set) PointerOf<SRecentPainting>(payload)->path = u"/paintings/first.ptg";
        break;
      case kMessageRecentLimit:
        if (set)
          recentLimit = *PointerOf<int32_t>(payload);
        else
          *PointerOf<int32_t>(payload) = 20;
        break;
      case kMessagePressureBias:
        if (set) pressureBias = *PointerOf<float>(payload);
        break;
      default:
        break;
    }
    return 0;
  }

  COilPaintNew oil;
  CPencilNew pencil;
  tCArray<CToolBase*> tools;
  int32_t recentLimit = 0;
  float pressureBias = 0.5f;
};
