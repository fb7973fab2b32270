#pragma once
#include <cstdint>
#include <utility>

#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"
#include "ui/kit/PromptCustomData.h"

class CTN3Pane;

// Asked before the string prompt accepts a text: non-zero accepts. A
// refusal may name the message to show (error id) and the caption of its
// box (value); both come preset to -1.
using StringPromptValidator = int (*)(CTN3Pane* prompt, tCString text, int32_t* errorId,
                                      int32_t* value);

// What the string prompts are opened with. The requester fills it, runs
// the show command and may drop it as soon as the command returns: the
// prompt keeps copies of what it needs.
struct CTN3StringPromptSetup : tCBaseObject {
  // Any text; only integers; integers or reals.
  static constexpr int kAnyText = -1;
  static constexpr int kIntegers = 0;

  CTN3StringPromptSetup() = default;
  CTN3StringPromptSetup(int32_t messageId, int x, int y, tCString initialText, int numericMode,
                        tCString message, int maxLength)
      : messageId(messageId),
        position(x, y),
        initialText(std::move(initialText)),
        numericMode(numericMode),
        message(std::move(message)),
        maxLength(maxLength) {}

  // The question's string id; -1 for none.
  int32_t messageId = -1;
  // Not read by the prompts, which open at the cursor.
  tCPoint position{-1, -1};
  tCString initialText;
  int32_t numericMode = kAnyText;
  // Shown in place of messageId when not empty.
  tCString message;
  // Above 0: the most characters the field takes.
  int32_t maxLength = -1;
  tCArray<CTN3StringPromptCustomData> customData;
  StringPromptValidator validator = nullptr;
};
