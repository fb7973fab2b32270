#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"

class CImage8;
struct SLayerXFormState;
class tCCmdTarget;

// What layers need of the backbone's members that live above the paint
// surface: so far the transform overlay. The application core's backbone
// registers itself; while nothing is registered no layer is anybody's
// transform target.
class CLayerBackbone : public tCBaseObject {
 public:
  // The transform overlay's current target, null when it has none.
  virtual tCCmdTarget* GetTransformTarget() = 0;
  // Shows or hides the overlay without ending its transform.
  virtual void SetTransformShown(int shown, int present) = 0;
  virtual void EndTransform(tCCmdTarget* target, int present) = 0;
  // The grain image whose identity an undo record of this run carries,
  // among the images the backbone holds; the identity is only compared,
  // never followed. Null for one it does not hold.
  virtual const CImage8* FindGrainImage(uint64_t identity);
  // The renderer's live layer transform; null while there is no renderer.
  virtual SLayerXFormState* GetLiveLayerXForm();
};

// Null unregisters.
void SetLayerBackbone(CLayerBackbone* backbone);
CLayerBackbone* GetLayerBackbone();
