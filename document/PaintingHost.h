#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

class CImage;
class CLayerManager;
class CToolBase;
class tCStream;

// The canvas view a painting file keeps.
struct SPaintingView {
  float zoom = 1.0f;
  float rotation = 0.0f;  // turns
  tCPoint topLeft;        // of the view rectangle, in window coordinates
};

// The document values that a painting file holds outside the layers.
struct SPaintingSettings {
  uint32_t paintColour = 0xFF6060FFu;
  float metallic = 0.0f;
  int realBlending = 0;
  float resolution = 72.0f;
  int sizeUnit = 0;
  // -1 when the painting has no lighting state (no renderer).
  int lighting = -1;
};

// The tracing image's settings a painting file keeps.
struct SPaintingTracing {
  int shown = 0;
  int automatic = 0;  // tools take their colour from the tracing image
  int scaleMode = 1;
  float opacity = 0.5f;
  float scale = 1.0f;
  float further = 0.0f;
  tCPoint offset;
};

// Bytes of a painting file: a record's payload.
struct SPaintingByteRange {
  int64_t begin = 0;
  int64_t end = 0;
};

// What the painting file's writer reads of the document hub and what its
// reader hands back to it. The hub implements it; the file code never sees
// the hub itself, so it stays below the application.
class CPaintingHost {
 public:
  virtual ~CPaintingHost() = default;

  // The canvas's layer stack; null without a canvas.
  virtual CLayerManager* GetLayerManager() = 0;
  virtual tCString GetProjectName() = 0;
  virtual tCPoint GetPaintingSize() = 0;
  virtual SPaintingSettings GetSettings() = 0;
  virtual SPaintingView GetView() = 0;

  // The tool list in its order; entries may be null.
  virtual int GetToolCount() = 0;
  virtual CToolBase* GetTool(int index) = 0;
  // -1 without a current tool.
  virtual int GetCurrentToolId() = 0;

  // The composite of the whole painting for the previews, rendered without
  // the checkerboard under transparent areas when transparent is set; null
  // when there is none. RestoreComposite renders it again for the display.
  virtual CImage* RenderComposite(int transparent) = 0;
  virtual void RestoreComposite() = 0;

  // 0 with the tracing settings and the image (null for none, not owned);
  // non-zero when the document has no tracing image manager.
  virtual int GetTracing(SPaintingTracing* tracing, CImage** image) = 0;

  // 1 while the script recorder records, 2 while its recording is paused.
  virtual int GetRecorderMode() = 0;
  // The script recording that travels with a saved painting: appended to
  // the file after everything else while one runs (0 or the failing
  // write's code). Opening another painting first ends the current one
  // (its save offered; non-zero keeps it and the painting open), and a
  // recording the file carries is read back and goes on.
  virtual int EmbedRecording(tCStream* stream) {
    (void)stream;
    return 0;
  }
  virtual int CloseRecording() { return 0; }
  virtual void ExtractRecording(tCStream* stream, uint64_t size) {
    (void)stream;
    (void)size;
  }

  // Reading. A load checks the whole file first and only then calls these,
  // in this order; a failing StartPainting leaves the document as it was.
  // A new empty painting of the size: one paint layer, the undo history
  // started anew, the renderer held off meanwhile.
  virtual int StartPainting(int width, int height) = 0;
  // 0, or the first failure of a member taking a value.
  virtual int ApplySettings(const SPaintingSettings& settings) = 0;
  // The tracing settings a file brought, and its image when it had one
  // (ownership passes; null leaves the image as it is): 0 or the first
  // failure.
  virtual int ApplyTracing(const SPaintingTracing& tracing, CImage* image) = 0;
  // The reference windows: each written as its record, and after the
  // layers of a load the windows of the file in place of those before. A
  // record that cannot make a window is named in the skipped lines.
  virtual int WriteReferences(tCStream* stream) {
    (void)stream;
    return 0;
  }
  virtual void ApplyReferences(tCStream* data, const std::vector<SPaintingByteRange>& records,
                               tCString* skipped) {
    (void)data;
    (void)records;
    (void)skipped;
  }
  // The painting's local swatches: written as their swatch set (nothing
  // when there are none), and after the layers of a load the list the file
  // brought in place of the one before, without announcement; a file
  // without one leaves the painting none. A set that cannot be read whole
  // is named in the skipped lines.
  virtual int WriteLocalSwatches(tCStream* stream) {
    (void)stream;
    return 0;
  }
  virtual void ApplyLocalSwatches(tCStream* data, const SPaintingByteRange* swatches,
                                  tCString* skipped) {
    (void)data;
    (void)swatches;
    (void)skipped;
  }

  // The stencils, rulers and guides: each written as its record, and after
  // the layers of a load those of the file in place of those before. A
  // record that cannot make a stencil is named in the skipped lines.
  virtual int WriteStencils(tCStream* stream) {
    (void)stream;
    return 0;
  }
  virtual void ApplyStencils(tCStream* data, const std::vector<SPaintingByteRange>& records,
                             tCString* skipped) {
    (void)data;
    (void)records;
    (void)skipped;
  }

  // The sticker sheets the painting uses, as one record (nothing without
  // sheets); after a load has started and before its layers, the record's
  // payload hands them back, a damaged one costing its sheets only.
  virtual int WriteStickerSheets(tCStream* stream) {
    (void)stream;
    return 0;
  }
  virtual void ApplyStickerSheets(tCStream* data, const SPaintingByteRange& record,
                                  tCString* skipped) {
    (void)data;
    (void)record;
    (void)skipped;
  }
  // Selects the tool; 0 or the tool's failure.
  virtual int SelectTool(int toolId) = 0;
  // After the last record: the name and path of the document, the view the
  // file kept (fitted instead without one, or when the window cannot show
  // it), the paint colour announced, layer states refreshed and the canvas
  // redrawn; the modified flag cleared.
  virtual void FinishLoad(const tCString& name, const tCString& path,
                          const SPaintingView* view) = 0;
  // After a save succeeded, and only then: the document's new name and
  // path, the modified flag cleared.
  virtual void FinishSave(const tCString& name, const tCString& path) = 0;
  // The records that were sound but could not be used, named once after a
  // load, and the layers a save could not write as they are; one line each.
  virtual void ReportSkipped(const tCString& lines) = 0;
  // Shows a failed open or save: one message with the code's text.
  virtual void ReportFailure(int code, const tCString& detail) = 0;
};
