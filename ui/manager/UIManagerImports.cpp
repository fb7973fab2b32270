// The commands that bring a picture in: as a new painting, as a layer, as
// a stencil, ruler or guide, as a custom colour picker, and a brush file for
// the brush import pane. Each menu command asks for the file and issues its
// stream command with the open file, which does the loading, so that a
// script replays the same work with a stream of its own.
#include <new>

#include "document/project/ProjectInfo.h"
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "ui/manager/AppString.h"
#include "ui/manager/CustomPickerSides.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kQueryModified = 0xFF00000Eu;
constexpr uint32_t kMessageModified = 0xFF00000Du;
constexpr uint32_t kMessageProject = 0xFF000005u;
constexpr uint32_t kMessageLayersChanged = 0xFF001001u;
constexpr uint32_t kMessageImportImageLayer = 0xFF00101Au;
constexpr uint32_t kKindStencils = 0xFF004108u;
constexpr uint32_t kKindCustomPickers = 0xFF004107u;
constexpr uint32_t kKindImages = 0xFF00410Cu;
constexpr uint32_t kKindBrushes = 0xFF004113u;
constexpr int kBrushImportPane = 128800;
constexpr int kPsdFileType = 9;
constexpr int kRecordingPaused = 2;
constexpr int kImportAction = 3;
constexpr int kImportProgressTitle = static_cast<int>(3000001190u);
constexpr int kNoImageString = static_cast<int>(3000000238u);
constexpr int kImportChoiceFailedString = static_cast<int>(3000001191u);
constexpr int kLoadFailedString = static_cast<int>(3000001192u);
constexpr uint32_t kQueryCurrentLayer = 0xFF001004u;
// The name an imported layer's event carries.
constexpr int kImportedLayerName = static_cast<int>(3000000530u);
constexpr int kNoFileLocationsString = static_cast<int>(3000000247u);
constexpr int kImportWhileRecordingText = static_cast<int>(3000001402u);

// A new painting has the sides a painting file may have; a layer or a
// stencil no more than a painting's largest side.
constexpr int kSmallestPaintingSide = 50;
constexpr int kLargestPaintingSide = 32000;
constexpr ImageSideBounds kPaintingSides{kSmallestPaintingSide, kLargestPaintingSide};
constexpr ImageSideBounds kLayerSides{1, kLargestPaintingSide};
constexpr uint32_t kActivateCustomPicker = 0xB2DFA16Fu;

void ShowFailure(int code, int stringId) {
  if (CAppBase* app = GetApp()) app->ShowErrorMessage(code, AppString(stringId));
}

bool IsRecording(const CTN3ScriptControl* script) {
  const int mode = script ? script->GetMode() : 0;
  return mode == CTN3ScriptControl::kRecording || mode == kRecordingPaused;
}

}  // namespace

// The menu commands' common road: the file chosen, opened and found to be
// a picture goes to the stream command; a failure is shown here, once.
int CTN3UIManager::ChooseImageForCommand(uint32_t kind, uint32_t streamCommand) {
  tCFRef file;
  const int chosen = ChooseFile(kind, 1, tCString(), &file);
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    ReportError(chosen, AppString(kLoadFailedString));
    return 0;
  }
  tCFile stream;
  if (const int opened = stream.OpenExisting(&file, kFileRead)) {
    ReportError(opened, AppString(kLoadFailedString));
    return 0;
  }
  if (!IsLoadableImage(&stream)) {
    ReportError(kResultCreateFailed, AppString(kNoImageString));
    return 0;
  }
  return ExecuteCommand(streamCommand, CommandParameter::Record(static_cast<tCStream*>(&stream)),
                        this);
}

int CTN3UIManager::ImportFile(int unchecked, const tCFRef* file) {
  if (IsRecording(m_scriptControl)) {
    AskYesNo(GetUIString(kImportWhileRecordingText));
    return 0;
  }
  int32_t modified = 0;
  if (const int result = QueryBackbone(kQueryModified, this, PayloadOf(&modified))) return result;
  if (modified && !unchecked) {
    m_pendingOpenFile = file ? *file : tCFRef();
    return ShowPane(kSavePromptPane, kImportAction, nullptr, 0, 1, nullptr);
  }
  tCFRef chosen;
  if (file) {
    chosen = *file;
  } else if (!m_pendingOpenFile.GetPath().IsEmpty()) {
    chosen = m_pendingOpenFile;
    m_pendingOpenFile = tCFRef();
  } else {
    if (!m_fileChooser) {
      ReportError(kResultBadParameter, AppString(kNoFileLocationsString));
      return 0;
    }
    const int asked = ChooseFile(kKindImages, 1, tCString(), &chosen);
    if (asked == kResultHandled) return 0;
    if (asked) {
      ShowFailure(kResultReadWriteFailed, kImportChoiceFailedString);
      return 0;
    }
  }
  if (chosen.GetFileType() == kPsdFileType) {
    if (const int opened = OpenFile(&chosen, 1)) return opened;
    // The open shows its own failure; a layered picture that opened is
    // not kept as a painting file yet.
    CProjectInfo* painting = nullptr;
    QueryBackbone(kMessageProject, this, PayloadOf(&painting));
    if (!painting || !(painting->file.GetPath() == chosen.GetPath())) return 0;
    return SendToBackbone(kMessageModified, this, 1);
  }
  tCProgress progress(100, AppString(kImportProgressTitle), kProgressBar);
  tCFile stream;
  if (const int opened = stream.OpenExisting(&chosen, kFileRead)) return opened;
  CImage image;
  ImageResolution resolution;
  if (LoadImageWithin(&stream, &image, &resolution, kPaintingSides)) {
    ShowFailure(kResultReadWriteFailed, kLoadFailedString);
    return 0;
  }
  return NewPaintingFromImage(&image, chosen.GetName(), static_cast<float>(resolution.xResolution),
                              &progress);
}

int CTN3UIManager::ImportImageToLayer(tCStream* stream) {
  if (!stream) {
    if (!m_fileChooser) {
      ReportError(kResultBadParameter, AppString(kNoFileLocationsString));
      return 0;
    }
    tCFRef file;
    const int asked = ChooseFile(kKindImages, 1, tCString(), &file);
    if (asked == kResultHandled) return 0;
    if (asked) {
      ShowFailure(kResultReadWriteFailed, kImportChoiceFailedString);
      return 0;
    }
    tCFile opened;
    if (opened.OpenExisting(&file, kFileRead)) return kResultReadWriteFailed;
    if (!IsLoadableImage(&opened)) {
      ShowFailure(kResultReadWriteFailed, kNoImageString);
      return 0;
    }
    opened.SetPosition(0);
    return ExecuteCommand(kLayerImportFromStream,
                          CommandParameter::Record(static_cast<tCStream*>(&opened)), nullptr);
  }
  auto* image = new (std::nothrow) CImage();
  if (!image) return kResultOutOfMemory;
  // A picture too large for a layer is refused with its own code.
  const int loaded = IsLoadableImage(stream) ? LoadImageWithin(stream, image, nullptr, kLayerSides)
                                             : kResultReadWriteFailed;
  if (loaded) {
    delete image;
    ShowFailure(loaded, kNoImageString);
    return 0;
  }
  // Recorded before the layer is made, so a script holds the import even
  // when making it fails; the new layer goes above the current one.
  if (CTN3ScriptControl* script = RecordingScript()) {
    int32_t current = 0;
    QueryBackbone(kQueryCurrentLayer, this, PayloadOf(&current));
    script->RecordImportLayer(current, stream, AppString(kImportedLayerName));
  }
  // The layer stack takes the image over, also when it fails.
  if (const int added = SendToBackbone(kMessageImportImageLayer, this, PayloadOf(image)))
    return added;
  return SendToBackdrop(kMessageLayersChanged, this, 1);
}

// The stencil manager makes stencils of pictures and rulers once it
// offers them; until then the request is refused as not made, after the
// picture was read, so that a damaged one is still told apart.
int CTN3UIManager::LoadStencilFromFile(int, tCStream* stream) {
  if (!stream) return ChooseImageForCommand(kKindStencils, kLoadStencilFromStream);
  CImage8 image;
  if (const int loaded = LoadImageWithin(stream, &image, nullptr, kLayerSides)) {
    ReportError(loaded, AppString(kNoImageString));
    return 0;
  }
  return kResultCreateFailed;
}

int CTN3UIManager::PlaceStencilFromStream(tCStream* stream, tCPoint) {
  return stream ? LoadStencilFromFile(0, stream) : kResultBadParameter;
}

int CTN3UIManager::LoadCustomPicker(tCStream* stream) {
  if (!stream) return ChooseImageForCommand(kKindCustomPickers, kLoadCustomPickerFromStream);
  // The colour pickers copy the picture while the command runs.
  CImage image;
  if (const int loaded = LoadImageWithin(stream, &image, nullptr, kCustomPickerSides)) {
    ReportError(loaded, AppString(kNoImageString));
    return 0;
  }
  return ExecuteCommand(kActivateCustomPicker, CommandParameter::Record(&image), nullptr);
}

int CTN3UIManager::ImportPSBrush() {
  tCFRef file;
  const int chosen = ChooseFile(kKindBrushes, 1, tCString(), &file);
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    ReportError(chosen, AppString(kLoadFailedString));
    return 0;
  }
  // The brush import pane comes with the dialogs; until then the request
  // is refused as not made.
  if (!FindPaneConstructor(kBrushImportPane)) return kResultCreateFailed;
  return ShowPane(kBrushImportPane, PayloadOf(&file), nullptr, 0, 1, nullptr);
}
