#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/FileRef.h"
#include "framework/base/WideString.h"

struct CCanvasInfo;

// One painting as a document: its size, name and file, whether it changed
// since it was last opened or saved, its resolution and the surface a new
// canvas is made with. The backbone keeps the current painting's; new
// painting, open and save requests carry one of their own.
class CProjectInfo : public tCBaseObject {
 public:
  // What the new-painting callers fill in; the texts are taken over.
  struct SParams {
    int32_t width = 800;
    int32_t height = 600;
    tCString name;
    tCString tracingPath;
    const CCanvasInfo* canvasInfo = nullptr;
  };

  CProjectInfo();
  // An empty text of the record leaves its field empty.
  explicit CProjectInfo(SParams params);
  ~CProjectInfo() override;
  CProjectInfo(const CProjectInfo&) = default;
  CProjectInfo& operator=(const CProjectInfo&) = default;

  int32_t width = 800;
  int32_t height = 600;
  tCString name;
  // Empty for a painting never opened or saved.
  tCFRef file;
  int32_t modified = 0;
  // The tracing image a new canvas shows; empty for none.
  tCString tracingPath;
  // The first layer's surface; null for the default one. Not owned.
  const CCanvasInfo* canvasInfo = nullptr;
  // Pixels per inch.
  float resolution = 72.0f;
  // The unit the size panes show; 0 pixels.
  int32_t sizeUnit = 0;
};
