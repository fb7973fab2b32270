#pragma once

class CTN3FrisketManager;

// The test command that places stencils until the stencil pane and library
// do: asked for by TINTORA_TEST_STENCILS, it gives the stencil manager a
// stencil cut from a disc and a ruler ("1"), or only the disc ("disc") or
// only the ruler ("ruler").
class CDWKTestStencils {
 public:
  // Whether the environment asks for them.
  static bool IsRequested();
  // Adds them through the manager: 0, 6 without a manager, 5 when the mask
  // cannot be made, or the manager's failure.
  static int Place(CTN3FrisketManager* manager);
};
