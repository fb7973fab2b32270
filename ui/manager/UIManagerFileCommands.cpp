// "File New", "File Open", "File Save", "File Save As" and "File Export":
// which file the painting goes to or comes from, asked of the user through
// the file chooser, and the backbone's message that does the
// work. A modified painting is first offered for saving; the prompt's
// answer comes back here without that check.
#include <algorithm>

#include "document/project/ProjectInfo.h"
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "paint/CanvasInfo.h"
#include "platform/FileOperations.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/FileChooser.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;
constexpr uint32_t kQueryModified = 0xFF00000Eu;
constexpr uint32_t kMessageProject = 0xFF000005u;
constexpr uint32_t kMessageSavePainting = 0xFF000003u;
constexpr uint32_t kMessageOpenPainting = 0xFF000004u;
constexpr uint32_t kMessageExportPainting = 0xFF000006u;
constexpr uint32_t kMessageNewPainting = 0xFF000002u;
constexpr uint32_t kMessagePaintingReplaced = 0xFF00108Bu;
constexpr uint32_t kMessageImportImage = 0xFF000035u;
constexpr uint32_t kMessageLayersChanged = 0xFF001001u;
// Asked with the record as the sender: the paper of the layer the payload
// names, -1 for the canvas's own.
constexpr uint32_t kMessagePaperSettings = 0xFF001006u;
constexpr int kCanvasPaper = -1;
constexpr int kSmallestPaintingSide = 50;
constexpr uint32_t kKindPainting = 0xFF004101u;
constexpr uint32_t kKindExport = 0xFF00410Cu;
constexpr int kPsdFileType = 9;
constexpr int kNewPaintingPane = 2000;
constexpr int kRecordingPaused = 2;
// The modes of a script open for playback.
constexpr int kFirstPlaybackMode = 3;
constexpr int kLastPlaybackMode = 8;
constexpr int kPlaybackStopped = 5;
// The save prompt's parameter: the action that waits for its answer.
constexpr int kOpenAction = 1;
constexpr int kNewAction = 2;
// The questions shown while a script records; the commands' own ids name
// their display texts.
constexpr int kNewWhileRecordingText = static_cast<int>(3000001400u);
constexpr int kOpenWhileRecordingText = static_cast<int>(3000001401u);
constexpr int kChoiceFailedString = static_cast<int>(3000000244u);
constexpr int kExportChoiceFailedString = static_cast<int>(3000000238u);
constexpr int kNoFileLocationsString = static_cast<int>(3000000247u);

tCString AppString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

void ShowFailure(int code, int stringId) {
  if (CAppBase* app = GetApp()) app->ShowErrorMessage(code, AppString(stringId));
}

bool Succeeded(int result) { return result == kResultSuccess || result == kResultHandled; }

// The script recorder cannot follow a painting replaced while it records.
bool IsRecording(const CTN3ScriptControl* script) {
  const int mode = script ? script->GetMode() : 0;
  return mode == CTN3ScriptControl::kRecording || mode == kRecordingPaused;
}

// A script that plays goes on painting onto the painting there is; one
// whose run ended or was stopped stays open for playback but paints no more.
bool IsPlaying(const CTN3ScriptControl* script) {
  const int mode = script ? script->GetMode() : 0;
  return mode >= kFirstPlaybackMode && mode <= kLastPlaybackMode && mode != kPlaybackStopped;
}

// The painting's name as a save dialog proposes it: none for a painting
// never named (its name an unset text), so that the dialog proposes the
// name of a new painting.
tCString ProposedName(const CProjectInfo* painting) {
  if (!painting || painting->name.View().starts_with(u"%%")) return tCString();
  return painting->name;
}

// A request naming the file and, after it, the painting.
CProjectInfo RequestFor(const tCFRef& file) {
  CProjectInfo request;
  request.file = file;
  request.name = file.GetName();
  return request;
}

}  // namespace

int CTN3UIManager::AskYesNo(const tCString& question) {
  CTN3YesNoDialogSetup setup;
  setup.message = question;
  return ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&setup), this);
}

int CTN3UIManager::ChooseFile(uint32_t kind, int open, const tCString& name, tCFRef* file) {
  if (!m_fileChooser) {
    ReportError(kResultBadParameter, AppString(kNoFileLocationsString));
    return kResultHandled;
  }
  CTN3FileChooser::SChooseFileRequest request;
  request.kind = kind;
  request.open = open;
  request.file = file;
  request.suggestedName = name;
  return m_fileChooser->ChooseFile(request);
}

int CTN3UIManager::NewFile(int unchecked) {
  if (IsRecording(m_scriptControl) || IsPlaying(m_scriptControl)) {
    AskYesNo(GetUIString(kNewWhileRecordingText));
    return 0;
  }
  if (!unchecked) {
    int32_t modified = 0;
    if (const int result = QueryBackbone(kQueryModified, this, PayloadOf(&modified))) return result;
    if (modified) return ShowPane(kSavePromptPane, kNewAction, nullptr, 0, 1, nullptr);
  }
  return ShowPane(kNewPaintingPane, 0, nullptr, 0, 1, nullptr);
}

int CTN3UIManager::OpenFile(const tCFRef* file, int unchecked) {
  if (IsRecording(m_scriptControl)) {
    AskYesNo(GetUIString(kOpenWhileRecordingText));
    return 0;
  }
  int32_t modified = 0;
  if (const int result = QueryBackbone(kQueryModified, this, PayloadOf(&modified))) return result;
  if (modified && !unchecked) {
    m_pendingOpenFile = file ? *file : tCFRef();
    return ShowPane(kSavePromptPane, kOpenAction, nullptr, 0, 1, nullptr);
  }
  tCFRef chosen;
  if (file) {
    chosen = *file;
  } else if (!m_pendingOpenFile.GetPath().IsEmpty()) {
    chosen = m_pendingOpenFile;
    m_pendingOpenFile = tCFRef();
  } else {
    const int asked = ChooseFile(kKindPainting, 1, tCString(), &chosen);
    if (asked == kResultHandled) return 0;
    if (asked) {
      ReportError(asked, AppString(kChoiceFailedString));
      return 0;
    }
  }
  CProjectInfo request = RequestFor(chosen);
  CAppBase* app = GetApp();
  if (app) app->SaveCursorState();
  // The open reports its own failure, with the file's path: a second box
  // would say less.
  SendToBackbone(kMessageOpenPainting, this, PayloadOf(&request));
  if (app) app->RestoreCursorState();
  return 0;
}

// The result tells a caller that goes on afterwards (the save prompt's
// answer) whether the painting was kept: 2 when the user cancelled, the
// save's failure, which the save showed, or 0.
int CTN3UIManager::SavePaintingCommand(int saveAs, const tCFRef* file) {
  CProjectInfo* painting = nullptr;
  const int asked = QueryBackbone(kMessageProject, this, PayloadOf(&painting));
  if (!Succeeded(asked)) {
    ReportError(asked, AppString(kChoiceFailedString));
    return asked;
  }
  if (!painting) return kResultBadParameter;
  tCFRef target;
  if (file) {
    target = *file;
  } else if (saveAs || painting->file.GetPath().IsEmpty()) {
    const int chosen = ChooseFile(kKindPainting, 0, ProposedName(painting), &target);
    if (chosen == kResultHandled) return kResultHandled;
    if (chosen) {
      ReportError(chosen, AppString(kChoiceFailedString));
      return chosen;
    }
  } else {
    if (!painting->modified) return 0;
    target = painting->file;
  }
  CProjectInfo request = RequestFor(target);
  const int saved = SendToBackbone(kMessageSavePainting, this, PayloadOf(&request));
  return Succeeded(saved) ? kResultSuccess : saved;
}

namespace {

void Report(tCProgress* progress, float fraction) {
  if (progress) progress->SetFraction(fraction);
}

}  // namespace

// The painting's canvas is the current one's surface made transparent, so
// that only the image shows; the window draws once, with the image in.
int CTN3UIManager::NewPaintingFromImage(CImage* image, const tCString& name, float dpi,
                                        tCProgress* progress) {
  if (!image || !image->HasPixels()) return kResultBadParameter;
  Report(progress, 0.2f);
  CCanvasInfo paper;
  QueryBackbone(kMessagePaperSettings, reinterpret_cast<tCCmdTarget*>(&paper), kCanvasPaper);
  paper.opacity = 0;
  CProjectInfo description;
  description.width = std::max(image->GetWidth(), kSmallestPaintingSide);
  description.height = std::max(image->GetHeight(), kSmallestPaintingSide);
  description.name = name;
  description.resolution = dpi;
  description.canvasInfo = &paper;
  SendToBackdrop(kMessagePaintingReplaced, this, 0);
  CBackdrop* backdrop = GetBackdrop();
  if (backdrop) {
    backdrop->Invalidate(0);
    backdrop->HoldPresent(1);
  }
  const auto finish = [backdrop](int result) {
    if (backdrop) backdrop->HoldPresent(0);
    return result;
  };
  if (const int made = SendToBackbone(kMessageNewPainting, this, PayloadOf(&description)))
    return finish(made);
  Report(progress, 0.4f);
  if (const int put = SendToBackbone(kMessageImportImage, this, PayloadOf(image)))
    return finish(put);
  Report(progress, 0.75f);
  if (const int drawn = SendToBackbone(kMessageLayersChanged, this, 1)) return finish(drawn);
  Report(progress, 1.0f);
  finish(0);
  if (backdrop) backdrop->Invalidate(1);
  return 0;
}

int CTN3UIManager::ExportPainting() {
  CProjectInfo* painting = nullptr;
  QueryBackbone(kMessageProject, this, PayloadOf(&painting));
  tCFRef target;
  const int chosen = ChooseFile(kKindExport, 0, ProposedName(painting), &target);
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    ShowFailure(kResultReadWriteFailed, kExportChoiceFailedString);
    return 0;
  }
  if (target.GetFileType() == kPsdFileType) {
    // The save showed its own failure.
    SavePaintingCommand(0, &target);
    return 0;
  }
  // An encoder that fails before writing names no earlier write's reason.
  platform::ClearLastWriteFailure();
  const int exported = SendToBackbone(kMessageExportPainting, this, PayloadOf(&target));
  // The system refused the file, or its bytes as on a full disk.
  if (exported == kResultOpenFailed || exported == kResultReadWriteFailed) {
    ReportWriteFailure(exported, target.GetPathCopy());
    return 0;
  }
  if (!Succeeded(exported)) return exported;
  if (CTN3ScriptControl* script = RecordingScript())
    script->RecordExportLayer(-1, target.GetPathCopy(), 0);
  return kResultSuccess;
}
