#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "ui/manager/UIBaseObject.h"

class CBackdrop;
class tCStream;

// Places stencils, rulers and circles on the painting and masks paint with
// them. Only the entry a script's stencil picture reaches is here so far.
class CTN3FrisketManager : public CTN3UIBaseObject {
 public:
  ~CTN3FrisketManager() override = default;

  // Over the main backdrop, where the stencils will lie: 0.
  int Init(CBackdrop*) { return 0; }

  // Makes a stencil from the 8-bit picture in the stream (kind 0), or of a
  // built-in kind without a stream, places it and gives it the id. Stencils
  // cannot be made yet: 6 for every request.
  virtual int AddStencilFromStream(uint32_t id, int kind, int displayType, tCPointF position,
                                   float scale, float rotation, tCPointF pin, tCStream* stream);
};
