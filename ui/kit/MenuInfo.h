#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"
#include "ui/kit/PromptCustomData.h"

class CTextList;
class CWidget;

// A request for a popup menu, filled by the requester (usually on its
// stack) and only read by the menu manager, which copies what it keeps.
struct CTN3MenuInfo : tCBaseObject {
  // The corners and edge middles of the anchor widget's frame.
  enum Placement {
    kTopLeft = 0,
    kTopCentre,
    kTopRight,
    kLeftMiddle,
    kCentre,
    kRightMiddle,
    kBottomLeft,
    kBottomCentre,
    kBottomRight
  };
  // Which corner of the menu the point is.
  enum Alignment { kMenuTopLeft = 0, kMenuTopRight, kMenuBottomLeft, kMenuBottomRight };

  // A description the requester prepared itself: nothing is loaded,
  // filled, removed or asked; only the lists below are applied. Not owned.
  CTextList* prebuiltMenu = nullptr;
  int32_t descriptionId = -1;
  // Values shown checked and disabled besides those the manager finds; not
  // owned, may be null.
  tCArray<int>* checkedIds = nullptr;
  tCArray<int>* disabledIds = nullptr;
  // The menu opens at a point of this widget's frame, plus the offset;
  // without it at the screen position, or at the pointer when its x is -1.
  CWidget* anchorWidget = nullptr;
  int32_t anchorPlacement = kBottomLeft;
  tCPoint anchorOffset{0, 0};
  tCPoint screenPosition{-1, -1};
  int32_t alignment = kMenuTopLeft;
  // Found again while the menu is built and when its choice comes back.
  tCArray<CTN3MenuCustomData> customData;
  // The checked values are also kept by the manager until the next request.
  int32_t keepCheckedIds = 0;
};
