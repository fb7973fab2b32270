// The commands that load what they are handed: a dropped file or a file a
// script keeps. Each hands its stream to the operation that loads that kind
// of content, which records what it does itself.
#include "ui/manager/StreamCommands.h"

#include "framework/base/FileRef.h"
#include "ui/manager/ReferenceImageQuery.h"
#include "ui/manager/StencilPlacement.h"
#include "ui/manager/UIManager.h"

namespace {

// The reference manager loads the stream as a reference image.
constexpr uint32_t kMessageReferenceFromStream = 0xFF0010A6u;

struct SStreamRow {
  uint32_t command;
  int (*load)(CTN3UIManager& ui, const CommandParameter& parameter);
};

tCStream* Stream(const CommandParameter& parameter) { return parameter.GetRecord<tCStream>(); }

int LoadReference(CTN3UIManager& ui, const CommandParameter& parameter) {
  ReferenceImageQuery query;
  query.stream = Stream(parameter);
  return ui.SendToBackbone(kMessageReferenceFromStream, &ui, PayloadOf(&query));
}
int LoadGrain(CTN3UIManager& ui, const CommandParameter& parameter) {
  return ui.LoadCanvasGrain(Stream(parameter));
}
int LoadCustomPicker(CTN3UIManager& ui, const CommandParameter& parameter) {
  return ui.LoadCustomPicker(Stream(parameter));
}
int LoadTraceImage(CTN3UIManager& ui, const CommandParameter& parameter) {
  return ui.LoadTraceImageFromStream(Stream(parameter));
}
int LoadStencil(CTN3UIManager& ui, const CommandParameter& parameter) {
  return ui.LoadStencilFromFile(0, Stream(parameter));
}
int ImportToLayer(CTN3UIManager& ui, const CommandParameter& parameter) {
  return ui.ImportImageToLayer(Stream(parameter));
}
// The file import opens the file itself.
int ImportFile(CTN3UIManager& ui, const CommandParameter& parameter) {
  return ui.ImportFile(0, parameter.GetRecord<tCFRef>());
}

constexpr SStreamRow kStreamCommands[] = {
    {CTN3UIManager::kCreateReferenceFromStream, LoadReference},
    {CTN3UIManager::kCanvasLoadGrainFromStream, LoadGrain},
    {CTN3UIManager::kLoadCustomPickerFromStream, LoadCustomPicker},
    {CTN3UIManager::kLoadTraceImageFromStream, LoadTraceImage},
    {CTN3UIManager::kLoadStencilFromStream, LoadStencil},
    {CTN3UIManager::kLayerImportFromStream, ImportToLayer},
    {CTN3UIManager::kFileImportFromStream, ImportFile},
};

}  // namespace

// A record of another type than the command reads is no stream of it.
int RunStreamCommand(CTN3UIManager& ui, uint32_t id, const CommandParameter& parameter) {
  // A stencil may come with the place it goes.
  if (const auto* placed = parameter.GetRecord<StencilPlacement>();
      placed && id == CTN3UIManager::kLoadStencilFromStream)
    return ui.PlaceStencilFromStream(placed->stream, placed->place);
  for (const SStreamRow& row : kStreamCommands) {
    if (row.command != id) continue;
    const bool isFile = id == CTN3UIManager::kFileImportFromStream;
    if (isFile ? !parameter.GetRecord<tCFRef>() : !Stream(parameter)) return kResultBadParameter;
    return row.load(ui, parameter);
  }
  return 0;
}
