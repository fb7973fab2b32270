#pragma once
#include "framework/base/BaseObject.h"

// One setting of a tool as the tool settings pane and scripts see it. The
// id is a string id (0xB2D05E00 + n) that also names the label.
class CToolProperty : public tCBaseObject {
 public:
  // How the pane shows the property and what its value means.
  enum Kind {
    kDial = 0,
    kHidden = 1,
    kToggle = 2,
    kAction = 3,   // setting it performs the action
    kChoice = 4,   // count entries of text list listId
    kSizeDial = 5,
    kPopupList = 6,
    kFontSize = 7,
    kStickerSheets = 8,
  };

  // The ids that many tools share.
  static constexpr int kMousePressureId = static_cast<int>(0xB2D05E34u);
  static constexpr int kSizeId = static_cast<int>(0xB2D05E64u);
  static constexpr int kActionId = static_cast<int>(0xB2D05E41u);

  CToolProperty(int id, int kind) : id(id), kind(kind) {}
  ~CToolProperty() override = default;

  int id;
  int kind;
  // The choice kind only.
  int count = 0;
  int listId = 0;
  int imageListId = 0;
};
