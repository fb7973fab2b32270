#pragma once
#include <cstdint>

#include "framework/base/RichTextFont.h"

// The style of a text as the text tool and the edited text exchange it:
// the tool hands it over when a text starts and whenever it changes, the
// text reports the style at its caret.
struct STextStyle {
  int bold = 0;
  int italic = 0;
  int underline = 0;
  float size = 0.0f;  // points
  CRichTextFont font;
  uint32_t colour = 0;
  uint8_t paintValue = 0;
  int alignment = 0;  // 0 left, 1 centred, 2 right, 3 justified

  void Reset() { *this = STextStyle{}; }
};
