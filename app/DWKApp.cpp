#include "app/DWKApp.h"

#include "framework/base/AppServices.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/ModalGuards.h"
#include "framework/base/RelativeFiles.h"
#include "framework/base/Result.h"
#include "framework/base/ShowMessage.h"

namespace {

constexpr tChar kBlanks[] = u"\t \n\r";
constexpr tChar kRestartOption[] = u"-rm";

constexpr tChar kImmutableStringsFile[] = u"Resources:Languages:ImmutableStrings.tsf";
constexpr tChar kVersionFile[] = u"Resources:version.tsf";
constexpr tChar kImmutableStringsFailure[] =
    u"Tintora failed to load in the ImmutableStrings resource file, you may need to reinstall "
    u"the application.";
constexpr tChar kVersionFailure[] =
    u"Tintora failed to load in the Version resource file, you may need to reinstall the "
    u"application.";

// The failure titles, one per result code.
constexpr int kFailureTitleBase = 1010000;
// The main window's timers are killed behind a failure box.
constexpr int kMainWindowTimerIds = 32;

// The pen-input announcements to the backbone: Tablet PC input, Wintab.
constexpr uint32_t kMessageTabletPcInput = 0xFF001065;
constexpr uint32_t kMessageWintabInput = 0xFF001066;

int LoadImmutableStrings(tCStringTable& strings) {
  tCFile file;
  int result = OpenRelativeFile(file, kImmutableStringsFile, kFileRead, 0);
  if (!result) result = strings.Load(&file, 1);
  return result;
}

bool IsUnsetText(const tCString& text) {
  return text.GetLength() >= 2 && text.View().substr(0, 2) == u"%%";
}

void KillMainWindowTimers() {
  tCAppServices* services = GetAppServices();
  if (!services || !services->GetMainWindowHandle()) return;
  for (int id = 0; id < kMainWindowTimerIds; ++id) services->KillMainWindowTimer(id);
}

}  // namespace

CDWKApp::CDWKApp() { SetCreatorCode(kCreatorCode); }

int CDWKApp::InitResources() {
  tCStringTable& strings = GetResources().GetStringTable();
  if (LoadImmutableStrings(strings)) {
    ReportError(kResultReadWriteFailed, kImmutableStringsFailure);
    return kResultCreateFailed;
  }
  // The interface language, its font and the provider's strings come with
  // the language and provider start-up.
  if (const int result = CApp::InitResources()) return result;
  if (strings.LoadFromFile(kVersionFile, 1)) {
    ReportError(kResultReadWriteFailed, kVersionFailure);
    return kResultCreateFailed;
  }
  return 0;
}

int CDWKApp::ShowErrorMessage(int code, const tCString& detail) {
  tCString title;
  GetString(title, kFailureTitleBase + code);
  if (IsUnsetText(title)) return 0;
  CursorStateSaver cursors;
  cursors.Save();
  CursorShowGuard systemCursor;
  systemCursor.Begin();
  AppFlagSuspender tickWork;
  tickWork.Begin();
  KillMainWindowTimers();
  ShowMessage(detail, title);
  tickWork.End();
  systemCursor.End();
  cursors.Restore();
  return 0;
}

// The splash, the interface, the backdrop, the backbone and the main window
// join this step with their subsystems.
int CDWKApp::InitInstance(const tCString& commandLine) {
  const tCString prepared = PrepareCommandLine(commandLine);
  SetTickReady();
  if (prepared.IsEmpty()) return 0;
  tCArray<tCString> paths;
  SplitCommandLinePaths(prepared, paths);
  if (paths.GetCount()) OnFilesDropped(paths);
  return 0;
}

int CDWKApp::PostInit() {
  const int result = CApp::PostInit();
  // No pen-input manager is running, so neither method is active.
  SendToBackbone(kMessageTabletPcInput, this, 0);
  SendToBackbone(kMessageWintabInput, this, 0);
  return result;
}

tCString PrepareCommandLine(const tCString& commandLine) {
  tCString line = commandLine.Trimmed(kBlanks);
  line.TrimChar(u'"');
  line.Trim(kBlanks);
  if (line == kRestartOption) line.Empty();
  return line;
}

int SplitCommandLinePaths(const tCString& prepared, tCArray<tCString>& paths) {
  tCArray<tCString> pieces;
  prepared.SplitByChar(pieces, u'"');
  for (int i = 0; i < pieces.GetCount(); ++i) {
    tCString piece = pieces[i].Trimmed(kBlanks);
    if (!piece.IsEmpty()) paths.Add(piece);
  }
  return paths.GetCount();
}
