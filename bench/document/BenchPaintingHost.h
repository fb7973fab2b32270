/*
 * Gives code that works through CPaintingHost a bare document: StartPainting records the size and
 * resets the layer stack, which GetPaintingSize and GetLayerManager then hand out, while settings,
 * view and tool queries return fixed values.
 */
#pragma once
#include "document/PaintingHost.h"
#include "framework/imaging/Image.h"
#include "paint/layers/LayerManager.h"

// A document of the benchmarks: a layer stack, no tools, its composite
// the image the benchmark gives.
class CBenchPaintingHost : public CPaintingHost {
 public:
  CLayerManager* GetLayerManager() override { return &layers; }
  tCString GetProjectName() override { return tCString(u"Bench"); }
  tCPoint GetPaintingSize() override { return size; }
  SPaintingSettings GetSettings() override { return {}; }
  SPaintingView GetView() override { return {}; }
  int GetToolCount() override { return 0; }
  CToolBase* GetTool(int) override { return nullptr; }
  int GetCurrentToolId() override { return -1; }
  void RestoreComposite() override {}
  // Returns 1 without writing through either pointer, so the caller's variables keep what they
  // held.
  int GetTracing(SPaintingTracing*, CImage**) override { return 1; }
  int ApplyTracing(const SPaintingTracing&, CImage* image) override {
    // The call takes ownership of the image, so it must come from new or be null, and the caller
    // must not use it afterwards.
    delete image;
    return 0;
  }
  int GetRecorderMode() override { return 0; }
  int StartPainting(int width, int height) override {
    SCanvasSetUp setUp;
    setUp.width = width;
    setUp.height = height;
    // Stored before the reset, so GetPaintingSize reports the requested size whatever
    // ResetForNewPainting returns.
    size = {width, height};
    return layers.ResetForNewPainting(setUp);
  }
  int ApplySettings(const SPaintingSettings&) override { return 0; }
  int SelectTool(int) override { return 0; }
  void FinishLoad(const tCString&, const tCString&, const SPaintingView*) override {}
  void FinishSave(const tCString&, const tCString&) override {}
  void ReportSkipped(const tCString&) override {}
  void ReportFailure(int, const tCString&) override {}

  CLayerManager layers;
  tCPoint size;
};
