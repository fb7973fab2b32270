#pragma once
#include "framework/base/Geometry.h"

class CFrisketWidget;
class CLayerCanvas;
class tCCmdTarget;

// What a stencil needs of the manager that holds it: the canvas it lies
// on, and the rebuilds and notices that keep the canvas and the window in
// step with it. The stencil manager implements it; a stencil without a
// host draws, covers and announces nothing.
class CFrisketHost {
 public:
  // The canvas and its view; null while there is none.
  virtual CLayerCanvas* GetStencilCanvas() = 0;
  // The protection mask's low byte over the canvas rectangle, from every
  // stencil that protects paint: 0 or the failure.
  virtual int RebuildProtection(const tCRect& canvasRect) = 0;
  // The edge image that tools follow, over the window rectangle.
  virtual int RebuildEdges(const tCRect& windowRect) = 0;
  // The stencil changed its picture for good (not mid-drag): 0, or a
  // failure that leaves the stencil to announce again at its next update.
  virtual int AnnounceChange(CFrisketWidget* stencil) = 0;
  // Who hears the answers of the menus and prompts the stencil opens: the
  // interface passes them only to targets it knows, and the manager hands
  // them on to the stencil while it lives.
  virtual tCCmdTarget* TakeRequestsFor(CFrisketWidget* stencil);
  // The stencil is being destroyed.
  virtual void ForgetStencil(CFrisketWidget* stencil) = 0;
  // A stencil was shown or hidden: a transform of the host's in the
  // overlay ends, its frame redrawn.
  virtual void EndOverlayTransform() = 0;

 protected:
  ~CFrisketHost() = default;
};
