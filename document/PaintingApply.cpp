// Handing a checked painting file to the document.

#include <algorithm>
#include <string>
#include <utility>

#include "document/PaintingContents.h"
#include "document/PaintingHost.h"
#include "document/PaintingReader.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/ToolSizeScale.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/StickerLayerAccess.h"
#include "tools/base/ToolBase.h"

namespace {

// Null when no tool has the id; empty slots in the host's list are passed over.
CToolBase* FindTool(CPaintingHost* host, int id) {
  for (int i = 0; i < host->GetToolCount(); ++i) {
    CToolBase* tool = host->GetTool(i);
    if (tool && tool->GetToolId() == id) return tool;
  }
  return nullptr;
}

// to_string gives plain ASCII, so each character widens to one UTF-16 unit: u"Current tool " with
// 12 becomes "Current tool 12" and a line break.
tCString ToolLine(const char16_t* what, int id) {
  tCString line(what);
  for (const char digit : std::to_string(id)) {
    const char16_t unit[2] = {static_cast<char16_t>(digit), 0};
    line += tCString(unit);
  }
  line += tCString(u"\n");
  return line;
}

// The decoded layers take the place of the new painting's one layer; the
// new stack is complete before the old one goes.
int InstallLayers(CLayerManager* layers, SPaintingContents* contents) {
  // Without decoded layers the stack stays as it is, so the painting keeps the layer it has.
  if (contents->layers.empty()) return kResultSuccess;
  CLayerArray replacement;
  for (auto& layer : contents->layers) {
    if (replacement.Add(layer.get()) != kResultSuccess) return kResultOutOfMemory;
  }
  // Until here contents still owns the layers and replacement only borrows them, so a failed Add
  // can return early. Releasing any sooner would leave them without an owner on that path.
  for (auto& layer : contents->layers) layer.release();
  contents->layers.clear();
  CLayerArray& stack = layers->GetLayers();
  for (int i = 0; i < stack.GetCount(); ++i) delete stack[i];
  stack = std::move(replacement);
  return kResultSuccess;
}

void ApplyTools(CPaintingHost* host, tCMemFile* data, SPaintingContents* contents) {
  for (const SPaintingContents::SSpan& span : contents->tools) {
    int32_t id = 0;
    // Only a peek at the id that opens the record, copied as bytes because span.begin need not be
    // aligned for an int32_t.
    std::copy_n(data->GetData() + span.begin, sizeof id, reinterpret_cast<unsigned char*>(&id));
    CToolBase* tool = FindTool(host, id);
    if (!tool) {
      contents->skipped += ToolLine(u"Settings of an unknown tool ", id);
      continue;
    }
    // The tool reads its own record and nothing beyond it.
    tCMemFile record;
    // The copy starts at span.begin, so the tool meets the id again as its first field. Writing
    // leaves the position at the end, hence the rewind. A failure costs this tool's settings only:
    // it is noted and the loop goes on.
    if (record.Write(data->GetData() + span.begin, static_cast<int>(span.end - span.begin)) != 0 ||
        record.SetPosition(0) != 0 || tool->ReadSettingsRecord(&record) != 0)
      contents->skipped += ToolLine(u"Settings of tool ", id);
  }
}

}  // namespace

// Applies the contents in order of dependence: canvas, sticker sheets, layers, paper surface,
// settings, tracing, then tools. A nonzero result from a step that returns one ends the call at
// once, and what was applied before it stays applied. Smaller losses are added to
// contents->skipped instead and do not stop the load.
int ApplyPaintingContents(CPaintingHost* host, tCMemFile* data, SPaintingContents* contents) {
  if (!host || !data || !contents) return kResultBadParameter;
  if (contents->hasDocument) {
    if (const int result = host->StartPainting(contents->width, contents->height)) return result;
  }
  if (contents->stickerSheets)
    host->ApplyStickerSheets(data, *contents->stickerSheets, &contents->skipped);
  // With the painting's sheets in, placed stickers find theirs and are drawn.
  for (auto& layer : contents->layers) {
    // Has to come before InstallLayers, which empties contents->layers.
    if (auto* stickers = dynamic_cast<CStickerLayerAccess*>(layer.get()))
      if (const int resolved = stickers->ResolveStickerSheets(&contents->skipped)) return resolved;
  }
  if (CLayerManager* layers = host->GetLayerManager()) {
    if (contents->paperSurface && !contents->layers.empty()) {
      // The bottom layer's grain goes to the canvas; the layer keeps none.
      auto* bottom = dynamic_cast<CLayer*>(contents->layers.front().get());
      // A copy, so the grain pointer set next does not alter contents. Like the sticker step, this
      // reads contents->layers and must run before InstallLayers.
      CCanvasInfo surface = *contents->paperSurface;
      surface.grainImage = bottom ? bottom->GetGrainImage() : nullptr;
      if (const int result = layers->ExchangeCanvasInfo(&surface, 1)) return result;
      if (bottom) bottom->SetGrainImage(nullptr);
    }
    if (const int result = InstallLayers(layers, contents)) return result;
    // A negative offset means the file has no such record.
    if (contents->surfaceRecord >= 0) {
      if (const int result = data->SetPosition(contents->surfaceRecord)) return result;
      if (const int result = layers->ReadSurfaceRecord(data)) return result;
    }
    if (contents->legacyPaperColour || contents->legacyShine || contents->legacyReflect) {
      CCanvasInfo surface;
      // Reads the present surface (0) so that values missing from the file keep theirs; the call
      // with 1 below writes it back.
      if (const int result = layers->ExchangeCanvasInfo(&surface, 0)) return result;
      // The alpha byte is forced to full: 0x00336699 becomes 0xFF336699.
      surface.colour = contents->legacyPaperColour.value_or(surface.colour) | 0xFF000000u;
      surface.shine = contents->legacyShine.value_or(surface.shine);
      surface.reflect = contents->legacyReflect.value_or(surface.reflect);
      surface.grainImage = nullptr;
      if (const int result = layers->ExchangeCanvasInfo(&surface, 1)) return result;
    }
    // Set after InstallLayers, so that it applies to the new stack and not the one it replaced.
    if (contents->currentLayer) layers->SetCurrentLayer(*contents->currentLayer);
    layers->RefreshLayerStates();
  }
  // Starts from the host's own settings, so a field the file lacks stays unchanged.
  SPaintingSettings settings = host->GetSettings();
  if (contents->paintColour) settings.paintColour = *contents->paintColour | 0xFF000000u;
  if (contents->metallic) settings.metallic = *contents->metallic;
  if (contents->realBlending) settings.realBlending = *contents->realBlending;
  // A stored 5 becomes 10 and 7200 becomes 6000.
  if (contents->resolution) settings.resolution = std::clamp(*contents->resolution, 10.0f, 6000.0f);
  if (contents->sizeUnit) settings.sizeUnit = *contents->sizeUnit;
  // While the host's lighting is negative the file's value is ignored; otherwise any nonzero value
  // turns it on.
  if (contents->lighting && settings.lighting >= 0) settings.lighting = *contents->lighting != 0;
  if (const int result = host->ApplySettings(settings)) return result;
  if (contents->tracing || contents->tracingImage) {
    SPaintingTracing tracing;
    CImage* image = nullptr;
    // Fetched first so that a file with a picture but no placement keeps the current one.
    host->GetTracing(&tracing, &image);
    if (contents->tracing) {
      tracing = *contents->tracing;
      // Only a scale from the file is multiplied; one fetched from the host goes back as it came.
      tracing.scale *= ToolSizeScale;
    }
    // release() gives up the picture whatever the result, so contents no longer frees it.
    if (const int result = host->ApplyTracing(tracing, contents->tracingImage.release()))
      return result;
  }
  host->ApplyReferences(data, contents->references, &contents->skipped);
  host->ApplyLocalSwatches(data, contents->localSwatches ? &*contents->localSwatches : nullptr,
                           &contents->skipped);
  host->ApplyStencils(data, contents->stencils, &contents->skipped);
  ApplyTools(host, data, contents);
  // A tool that cannot be selected is noted and the load still succeeds.
  if (contents->currentTool && host->SelectTool(*contents->currentTool) != 0)
    contents->skipped += ToolLine(u"Current tool ", *contents->currentTool);
  // Format 1 kept the current tool's size and stroke count on their own.
  CToolBase* current = contents->currentTool ? FindTool(host, *contents->currentTool) : nullptr;
  // Skipped when the file names no current tool or the host lacks it. The two settings share one
  // note, so at most one line is added for them.
  if ((current && contents->legacyToolSize && current->SetSize(*contents->legacyToolSize) != 0) ||
      (current && contents->legacyStrokeCount &&
       current->SetStrokeCount(*contents->legacyStrokeCount) != 0))
    contents->skipped += ToolLine(u"Settings of tool ", current->GetToolId());
  return kResultSuccess;
}
