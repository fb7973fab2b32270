#pragma once
#include <memory>

#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"
#include "framework/base/MemFile.h"
#include "framework/text/RichText.h"

// A text as the layered file reader hands it to a new text layer.
struct SPsdTextRecord {
  CRichText text;
  // Canvas cells: where the first baseline starts for left-aligned text,
  // its middle for centred and its end for right-aligned text.
  tCPointF anchor;
  float rotation = 0.0f;  // turns
  // The file's own picture of the text; may be none.
  std::unique_ptr<tCBaseObject> rendering;
  // The file's type-tool block as it stood; may be none.
  std::unique_ptr<tCMemFile> typeBlock;
};
