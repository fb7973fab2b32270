#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

class tCFRef;

// Remembers a folder for every kind of file the user opens or saves and
// shows the file dialogs starting there.
class CTN3FileLocationManager {
 public:
  static constexpr uint32_t kKindPreviewImage = 0xFF004117u;
  static constexpr uint32_t kKindScript = 0xFF004119u;

  struct SChooseFileRequest {
    uint32_t kind = 0;
    // 1 for the open dialog, 0 for the save dialog.
    int open = 1;
    // Filled with the chosen file.
    tCFRef* file = nullptr;
    tCString suggestedName;
    int further = 0;
  };

  virtual ~CTN3FileLocationManager() = default;

  // 0 with the chosen file in the request, 2 when the user cancelled, else
  // the code of a dialog that cannot be shown. No dialog can be shown yet:
  // 6.
  virtual int ChooseFile(SChooseFileRequest& request);
};
