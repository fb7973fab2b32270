/*
 * Answers the painting reader's and writer's questions from plain public members, which a caller
 * may change between calls. StartPainting sets the size and resets the layer stack, and the
 * constructor runs it so that a new host already has both. Loaded settings are kept, while a
 * loaded tracing picture is dropped.
 */
#pragma once
#include "document/PaintingHost.h"
#include "framework/imaging/Image.h"
#include "paint/layers/LayerManager.h"

// A document for the painting file code: a layer stack and its settings,
// no tools, no previews.
class tCFuzzPaintingHost : public CPaintingHost {
 public:
  // Inside a constructor the virtual call runs this class's StartPainting, even when a derived
  // host is being built; its result is dropped.
  explicit tCFuzzPaintingHost(int width = 64, int height = 48) { StartPainting(width, height); }

  CLayerManager* GetLayerManager() override { return &layers; }
  tCString GetProjectName() override { return tCString(u"Seed"); }
  tCPoint GetPaintingSize() override { return size; }
  SPaintingSettings GetSettings() override { return settings; }
  SPaintingView GetView() override { return {}; }
  int GetToolCount() override { return 0; }
  CToolBase* GetTool(int) override { return nullptr; }
  int GetCurrentToolId() override { return -1; }
  CImage* RenderComposite(int) override { return nullptr; }
  void RestoreComposite() override {}
  // No tracing section unless the seed gives it one.
  int GetTracing(SPaintingTracing* settings, CImage** image) override {
    // Nonzero leaves both outputs untouched.
    if (!hasTracing) return 1;
    *settings = tracing;
    *image = tracingImage;
    return 0;
  }
  int ApplyTracing(const SPaintingTracing&, CImage* image) override {
    // The image arrives owned, unlike the borrowed one GetTracing hands out.
    delete image;
    return 0;
  }
  int GetRecorderMode() override { return 0; }
  int StartPainting(int width, int height) override {
    SCanvasSetUp setUp;
    setUp.width = width;
    setUp.height = height;
    // Set before the reset, so a failed reset still leaves the new size.
    size = {width, height};
    return layers.ResetForNewPainting(setUp);
  }
  int ApplySettings(const SPaintingSettings& applied) override {
    settings = applied;
    return 0;
  }
  int SelectTool(int) override { return 6; }
  void FinishLoad(const tCString&, const tCString&, const SPaintingView*) override {}
  void FinishSave(const tCString&, const tCString&) override {}
  void ReportSkipped(const tCString&) override {}
  void ReportFailure(int, const tCString&) override {}

  CLayerManager layers;
  int hasTracing = 0;
  SPaintingTracing tracing;
  CImage* tracingImage = nullptr;  // not owned
  tCPoint size;
  SPaintingSettings settings;
};
