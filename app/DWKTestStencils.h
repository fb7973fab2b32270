#pragma once
#include "content/stencils/FrisketHost.h"

class CCanvas;
class CFrisketWidget;
class CWidget;

// For tests of the running program, until the stencil manager holds them:
// a stencil cut from a disc and a ruler, laid over the canvas through the
// widgets alone, each with its drop shadow. Asked for by TINTORA_TEST_STENCILS.
class CDWKTestStencils : public CFrisketHost {
 public:
  // Whether the environment asks for them.
  static bool IsRequested();
  // Adds both to the backdrop over the canvas's view: 0, or 5 when the mask
  // cannot be made.
  int Place(CWidget* backdrop, CCanvas* canvas);
  // Takes both off the backdrop again.
  void Remove();

  CLayerCanvas* GetStencilCanvas() override;
  // Nothing is protected or edged without the manager; the widgets draw.
  int RebuildProtection(const tCRect&) override { return 0; }
  int RebuildEdges(const tCRect&) override { return 0; }
  int AnnounceChange(CFrisketWidget*) override { return 0; }
  void ForgetStencil(CFrisketWidget* stencil) override;

 private:
  CCanvas* m_canvas = nullptr;
  CFrisketWidget* m_stencil = nullptr;
  CFrisketWidget* m_ruler = nullptr;
};
