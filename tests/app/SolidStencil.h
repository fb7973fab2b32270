#pragma once
// A solid square stencil placed in a run test's program by its command,
// and the stencils' coverage of the canvas's cells.
#include <vector>

#include "canvas/Canvas.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

// A 96 x 96 solid stencil where a new stencil goes: the command's answer.
inline int PlaceSolidStencil(CTN3UIManager& ui) {
  constexpr uint32_t kLoadStencilFromStream = 0xB2DFA18Cu;
  CImage8 square(96, 96);
  CImNav8(&square).Fill(255);
  tCMemFile png;
  SaveImageToStream(&png, &square, tCString(u"PNG"), ImageSaveOptions());
  png.SeekToStart();
  return ui.ExecuteCommand(kLoadStencilFromStream, CommandParameter::Record<tCStream>(&png),
                           nullptr);
}

// The low byte of the canvas mask, the stencils' coverage, for each cell of
// the width and height, row by row; -1 where the mask has none.
inline std::vector<int> StencilCoverage(CCanvas& canvas, int width, int height) {
  CImNav16 mask(canvas.GetSelectionMask());
  std::vector<int> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.push_back(mask.IsValid() && x < mask.GetWidth() && y < mask.GetHeight()
                        ? mask.GetRow(y)[x] & 0xFF
                        : -1);
  return out;
}
