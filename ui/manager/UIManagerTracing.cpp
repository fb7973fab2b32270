// Loading the tracing image: from a file the user chooses, or from a
// stream (a script's binary block or the load command's open file).
#include "content/aids/AidScriptRecorder.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

// The file kind of images to trace.
constexpr uint32_t kTracingImageKind = 0xFF004102u;
constexpr uint32_t kMessageLoadTracing = 0xFF000027u;
constexpr uint32_t kMessageTracingShown = 0xFF000029u;
constexpr uint32_t kMessageTracingScale = 0xFF00002Fu;
constexpr uint32_t kMessageTracingOffset = 0xFF000031u;
constexpr int kNotChosenString = static_cast<int>(3000001180u);
constexpr int kNotOpenedString = static_cast<int>(3000001181u);
// A freshly loaded picture sits at half scale on the canvas centre.
constexpr float kLoadedScale = 0.5f;

bool Succeeded(int result) { return result == kResultSuccess || result == kResultHandled; }

}  // namespace

int CTN3UIManager::LoadTracingImage() {
  tCFRef file;
  const int chosen = ChooseFile(kTracingImageKind, 1, tCString(), &file);
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    ReportError(chosen, AppString(kNotChosenString));
    return 0;
  }
  tCFile stream;
  if (const int opened = stream.OpenExisting(&file, kFileRead)) {
    ReportError(opened, AppString(kNotOpenedString));
    return 0;
  }
  return ExecuteCommand(kLoadTraceImageFromStream,
                        CommandParameter::Record(static_cast<tCStream*>(&stream)), this);
}

int CTN3UIManager::LoadTraceImageFromStream(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  const int loaded = SendToBackbone(kMessageLoadTracing, this, PayloadOf(stream));
  if (!Succeeded(loaded)) return loaded;
  float scale = kLoadedScale;
  int32_t offset[2] = {0, 0};
  SendToBackbone(kMessageTracingScale, this, PayloadOf(&scale));
  SendToBackbone(kMessageTracingOffset, this, PayloadOf(offset));
  SendToBackbone(kMessageTracingShown, this, 1);
  CAidScriptRecorder* const recorder = ActiveAidScriptRecorder();
  return recorder ? recorder->RecordLoadTraceImage(stream) : kResultSuccess;
}
