#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/WideString.h"
#include "ui/manager/UIBaseObject.h"

// Opens the files dropped on the main window, and those named on the
// command line, as if they had been dropped there. Until the panes that
// take other kinds of file join as drop targets, every file is opened as
// a painting.
class CTN3DropManager : public CTN3UIBaseObject {
 public:
  static constexpr uint32_t kMessageOpenPainting = 0xFF000004u;

  // Each path in turn; a file that does not open is reported by the open
  // and the next one is still tried. 0.
  int OpenDroppedFiles(const tCArray<tCString>& paths);
};
