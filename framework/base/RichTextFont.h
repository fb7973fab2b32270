#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

// A font choice of rich text, the text tool and the installed-font list: the
// face name and the two integer attributes of an installed font (-1 where a
// caller leaves them unset). Copies copy the face text.
class CRichTextFont {
 public:
  // 0, or 5 when the face could not be copied (it is then unchanged; the
  // attributes are set either way).
  int Set(const tCString& newFace, int first, int second) {
    firstAttribute = first;
    secondAttribute = second;
    return face.Assign(newFace);
  }
  tCString GetFace() const { return face; }

  tCString face;
  uint32_t reserved = 0;  // carried along with the record; nothing reads it
  int32_t firstAttribute = 0;
  int32_t secondAttribute = 0;
};
