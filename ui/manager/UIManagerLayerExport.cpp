// "Export Layer" and "Export Layer To Channels": one layer written as one
// picture, or as its colour and three 8-bit maps of its paint (relief,
// shine, reflect) named after the colour file. The encoder is known before
// any file is touched, and every file is encoded whole and then put in
// place in one step, so a failure leaves a file of that name as it was.
#include <cmath>
#include <memory>

#include "document/project/ProjectInfo.h"
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "paint/layers/LayerChannelImages.h"
#include "platform/FileOperations.h"
#include "ui/manager/AppString.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kMessageProject = 0xFF000005u;
constexpr uint32_t kMessageLayerImage = 0xFF001018u;
constexpr uint32_t kMessageChannelImages = 0xFF001019u;
constexpr uint32_t kKindImages = 0xFF00410Cu;
constexpr int kNoPictureString = static_cast<int>(3000001193u);
constexpr int kExportFailedString = static_cast<int>(3000000238u);
constexpr int kNoFileLocationsString = static_cast<int>(3000000247u);
constexpr int kExportQuality = 85;
constexpr int kChannelCount = 4;
// The map files' suffixes after the colour file's name, by image.
constexpr const tChar* kChannelSuffixes[kChannelCount] = {u"", u"_bm", u"_sh", u"_rf"};

// Only these formats keep transparency; the others get the opaque paper.
bool KeepsTransparency(const tCFRef& file) {
  tCString extension = file.GetExtensionText();
  extension.MakeLower();
  for (const char16_t* kind : {u".png", u".psd", u".tif", u".tiff", u".jp2"})
    if (extension.View() == kind) return true;
  return false;
}

ImageSaveOptions OptionsFor(CTN3UIManager& ui) {
  ImageSaveOptions options;
  options.quality = kExportQuality;
  CProjectInfo* painting = nullptr;
  ui.QueryBackbone(kMessageProject, &ui, PayloadOf(&painting));
  if (painting) {
    options.xResolution = static_cast<int>(std::lround(painting->resolution));
    options.yResolution = options.xResolution;
  }
  return options;
}

// A file the system refuses, or whose bytes it refuses (a full disk), is
// named with its reason here, where the file is known; the export still
// ends with the write's code (14 or 16), so that a caller can take back
// what it prepared for the file.
int SaveExportedFile(const tCFRef& file, CImageBase* image, FileTypeId type,
                     const ImageSaveOptions& options) {
  // An encoder that fails before writing names no earlier write's reason.
  platform::ClearLastWriteFailure();
  const int saved = SaveImageToFile(&file, image, type, options);
  if (saved == kResultOpenFailed || saved == kResultReadWriteFailed)
    ReportWriteFailure(saved, file.GetPathCopy());
  return saved;
}

void RecordExport(CTN3ScriptControl* script, int layer, const tCFRef& file, int channels) {
  if (!script || script->GetMode() != CTN3ScriptControl::kRecording) return;
  script->RecordExportLayer(layer, file.GetPathCopy(), channels);
}

int ExportChannels(CTN3UIManager& ui, int layer, const tCFRef& file, FileTypeId type,
                   const ImageSaveOptions& options, int flatten) {
  tCProgress progress(kChannelCount + 1, tCString(), kProgressBusy);
  CImage colour;
  CImage8 maps[kChannelCount - 1];
  CImageBase* images[kChannelCount] = {&colour, &maps[0], &maps[1], &maps[2]};
  SChannelImageRequest request;
  request.layer = layer;
  request.images = images;
  request.flatten = flatten;
  if (const int made = ui.SendToBackbone(kMessageChannelImages, &ui, PayloadOf(&request)))
    return made;
  progress.Advance(1);
  const tCString name = file.GetName();
  for (int k = 0; k < kChannelCount; ++k) {
    tCFRef target = file;
    if (k > 0) {
      tCString mapName = name;
      mapName += kChannelSuffixes[k];
      if (const int named = target.SetName(mapName)) return named;
    }
    if (const int saved = SaveExportedFile(target, images[k], type, options)) return saved;
    progress.Advance(1);
  }
  return kResultSuccess;
}

int ExportPicture(CTN3UIManager& ui, int layer, const tCFRef& file, FileTypeId type,
                  const ImageSaveOptions& options, int flatten) {
  tCProgress progress(2, tCString(), kProgressBusy);
  SLayerImageRequest request;
  request.layer = layer;
  request.flatten = flatten;
  if (const int made = ui.SendToBackbone(kMessageLayerImage, &ui, PayloadOf(&request))) return made;
  std::unique_ptr<CImage> picture(request.image);
  if (!picture) {
    if (CAppBase* app = GetApp())
      app->ShowErrorMessage(kResultCreateFailed, AppString(kNoPictureString));
    return kResultHandled;
  }
  progress.Advance(1);
  if (const int saved = SaveExportedFile(file, picture.get(), type, options)) return saved;
  progress.Advance(1);
  return kResultSuccess;
}

}  // namespace

int CTN3UIManager::ExportLayer(int layer, const tCFRef* file, int channels) {
  tCFRef target;
  if (file) {
    target = *file;
  } else {
    if (!m_fileChooser) {
      ReportError(kResultBadParameter, AppString(kNoFileLocationsString));
      return 0;
    }
    const int chosen = ChooseFile(kKindImages, 0, tCString(), &target);
    if (chosen == kResultHandled) return 0;
    // Told here: the command cannot tell this 16 from a refused write's.
    if (chosen) {
      if (CAppBase* app = GetApp())
        app->ShowErrorMessage(kResultReadWriteFailed, AppString(kExportFailedString));
      return kResultReadWriteFailed;
    }
  }
  // The encoder first: a name of no format we write touches no file.
  const FileTypeId type = target.GetFileType();
  tCFTypeEntry encoder;
  if (target.GetPath().IsEmpty() || GetFileTypeInfo(type, encoder)) return kResultBadParameter;
  const ImageSaveOptions options = OptionsFor(*this);
  const int flatten = KeepsTransparency(target) ? 0 : 1;
  const int result = channels ? ExportChannels(*this, layer, target, type, options, flatten)
                              : ExportPicture(*this, layer, target, type, options, flatten);
  if (result == kResultHandled) return 0;
  if (result) return result;
  RecordExport(m_scriptControl, layer, target, channels);
  return 0;
}
