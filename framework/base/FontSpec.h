#pragma once
#include "framework/base/WideString.h"

// A font choice of rich text and the text tool: the face name and the two
// integer attributes of an installed font (-1 where a caller leaves them
// unset). Copies copy the face text.
struct SFontSpec {
  tCString face;
  int firstAttribute = 0;
  int secondAttribute = 0;

  // 0, or 5 when the face could not be copied (it is then unchanged; the
  // attributes are set either way).
  int Set(const tCString& newFace, int first, int second) {
    firstAttribute = first;
    secondAttribute = second;
    return face.Assign(newFace);
  }
  tCString GetFace() const { return face; }
};
