#pragma once
#include "framework/base/BaseObject.h"
#include "paint/LayerXFormState.h"

// The renderer of the canvas view, so far its live layer transform: what
// the transform tools set while the user drags and the layer stack applies.
class CTN3Renderer : public tCBaseObject {
 public:
  SLayerXFormState& GetLayerXFormState() { return layerXForm; }

 private:
  SLayerXFormState layerXForm;
};
