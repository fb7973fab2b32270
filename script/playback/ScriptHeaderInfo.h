#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/WideString.h"
#include "framework/imaging/Image.h"

// Which parts of the painting a recording's startup state keeps, as the
// painting writer's section mask; 0 for no startup state.
using ScriptFeatureFlags = uint32_t;

// The loaded script's description as its Version and Header blocks give
// it: the painting it was recorded on, who made it, its preview picture and
// the program that wrote it. A key missing from the file keeps its value
// here.
struct ScriptHeaderInfo {
  void Reset() { *this = ScriptHeaderInfo(); }

  tCString paintingName;
  int32_t paintingWidth = 1024;
  int32_t paintingHeight = 768;
  float paintingDpi = 72.0f;
  int32_t maskEdgeMapWidth = 1024;
  int32_t maskEdgeMapHeight = 768;
  tCString authorName;
  tCString scriptName;
  tCString comment;
  tCString scriptType;
  ScriptFeatureFlags featureFlags = 0;
  std::unique_ptr<CImage> previewImage;
  tCString programVersion;
  tCString programBuild;
  tCString scriptVersion;
};
