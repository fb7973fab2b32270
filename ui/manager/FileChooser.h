#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

class tCFRef;

// What the interface asks when a command needs a file from the user: the
// content library's file location manager answers it, so that the
// interface needs nothing of the library.
class CTN3FileChooser {
 public:
  struct SChooseFileRequest {
    uint32_t kind = 0;
    // 1 for the open dialog, 0 for the save dialog.
    int open = 1;
    // Filled with the chosen file; left as it was when none is chosen.
    tCFRef* file = nullptr;
    // The name a save dialog proposes; empty for the kind's default name.
    tCString suggestedName;
    // Neither starts in the remembered folder nor remembers anything.
    int noRemember = 0;
  };

  // 0 with the chosen file in the request; 2 when the user cancelled;
  // else a failure.
  virtual int ChooseFile(SChooseFileRequest& request) = 0;

 protected:
  ~CTN3FileChooser() = default;
};
