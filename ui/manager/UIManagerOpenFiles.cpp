// Files dropped on the program or named on its command line, opened by what
// they are.
#include "content/packages/signature/PackageSignature.h"
#include "framework/app/AppBase.h"
#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/PaintingPreview.h"
#include "framework/imaging/PsdCodecHook.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kLoadSpecificFile = 0xB2DFA15Eu;
constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;
// The notice that a painting does not open while a script records: under
// the "File Open" command's text, with one button.
constexpr int kFileOpenCaption = static_cast<int>(0xB2DFA043u);
constexpr int kNoOpenWhileRecordingText = static_cast<int>(0xB2D0605Eu);
constexpr int kNoticeButtonLabel = static_cast<int>(0xB2D05E10u);
constexpr uint32_t kShowDropDialog = 0xB2DFA16Bu;
// The script system's modes of recording.
constexpr int kRecordingMode = 1;
constexpr int kRecordingPausedMode = 2;

bool IsRecording(const CTN3ScriptControl* script) {
  if (!script) return false;
  const int mode = script->GetMode();
  return mode == kRecordingMode || mode == kRecordingPausedMode;
}

// A layered PSD file alone opens as a painting of its layers, not as one
// image; among other files it is one of the images until the drop dialog
// lets the user choose.
bool OpensAsPainting(tCStream* stream) {
  if (IsPaintingFile(stream)) return true;
  const PsdCodecHook* psd = RegisteredPsdCodec();
  return psd && psd->isPsdStream && psd->isPsdStream(stream);
}

}  // namespace

int CTN3UIManager::OpenFiles(const tCArray<tCFRef>* files) {
  if (!files) return kResultBadParameter;
  if (files->GetCount() == 1 && FileExists((*files)[0])) {
    if (OpenSingleFile((*files)[0])) return 0;
  }
  OpenDroppedImages(*files);
  return 0;
}

// A painting, a package or a script opens as what it is: true when the
// file was taken (whatever came of it), false for the images' way.
bool CTN3UIManager::OpenSingleFile(const tCFRef& file) {
  tCFile stream;
  if (stream.OpenExisting(&file, kFileRead)) return true;
  if (OpensAsPainting(&stream)) {
    stream.Close();
    if (IsRecording(m_scriptControl)) {
      CTN3YesNoDialogSetup notice;
      notice.caption = GetUIString(kFileOpenCaption);
      notice.message = GetUIString(kNoOpenWhileRecordingText);
      notice.yesLabelId = kNoticeButtonLabel;
      notice.singleButton = 1;
      ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&notice), this);
      return true;
    }
    // The command shows its own failure.
    ExecuteCommand(kLoadSpecificFile, CommandParameter::Record(const_cast<tCFRef*>(&file)), this);
    return true;
  }
  stream.SeekToStart();
  if (IsPackageFile(&stream)) {
    stream.Close();
    InstallPackageFile(&file);
    return true;
  }
  stream.Close();
  if (m_scriptControl && m_scriptControl->IsScriptFile(&file)) {
    LoadScript(&file, 0, 0);
    return true;
  }
  return false;
}

namespace {

// In the application's failure box, the detail under the code's title.
void ShowFailure(int code, const tCString& detail) {
  if (CAppBase* app = GetApp()) app->ShowErrorMessage(code, detail);
}

void AppendLine(tCString& lines, const tCString& line) {
  if (!lines.IsEmpty()) lines.Append(u"\n");
  lines.Append(line);
}

}  // namespace

// The files that open and hold an image go to the drop dialog, which asks
// what to make of them; a file that cannot be opened is left out as one of
// no image kind is, and those left out are named in one box. A painting
// that is all that is left opens as it would alone.
void CTN3UIManager::OpenDroppedImages(const tCArray<tCFRef>& files) {
  tCArray<tCFRef> images;
  tCString failed;
  for (int i = 0; i < files.GetCount(); ++i) {
    const tCFRef& file = files[i];
    if (!FileExists(file)) continue;
    tCFile stream;
    if (stream.OpenExisting(&file, kFileRead) || !IsLoadableImage(&stream) || images.Add(file))
      AppendLine(failed, file.GetPathCopy());
  }
  if (!failed.IsEmpty()) ShowFailure(kResultReadWriteFailed, failed);
  if (images.GetCount() == 1 && files.GetCount() > 1 && OpenSingleFile(images[0])) return;
  if (images.GetCount()) ExecuteCommand(kShowDropDialog, CommandParameter::Record(&images), this);
}
