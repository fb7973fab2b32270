#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"
#include "ui/kit/PromptCustomData.h"

class tCCmdTarget;

// What the yes/no dialog is opened with. The requester fills it, runs the
// show command and may drop it as soon as the command returns: the dialog
// keeps copies of what it needs.
struct CTN3YesNoDialogSetup : tCBaseObject {
  // The caption's string id; -1 for none. The dialog keeps it until the
  // next request, and a requester tells its questions apart by it.
  int32_t captionId = -1;
  // Not read by the dialog.
  tCPoint position{-1, -1};
  tCString message;
  // Shown in place of captionId when not empty.
  tCString caption;
  // The buttons' label string ids: -1 keeps a button's label as it is,
  // and for the third also hides it.
  int32_t yesLabelId = -1;
  int32_t noLabelId = -1;
  int32_t thirdLabelId = -1;
  // 1 hides the second button: a message with one button.
  int32_t singleButton = 0;
  // Where the answer goes; null: to whoever asked.
  tCCmdTarget* requester = nullptr;
  tCArray<CTN3YesNoCustomData> customData;
};
