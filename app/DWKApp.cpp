#include "app/DWKApp.h"

#include <new>

#include "framework/widgets/Backdrop.h"
#include "framework/app/WinWindow.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/ModalGuards.h"
#include "framework/base/RelativeFiles.h"
#include "framework/base/Result.h"
#include "framework/text/Font.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/TextGamma.h"

namespace {

constexpr tChar kRestartOption[] = u"-rm";

constexpr char kMainWindowClass[] = "Tintora";
constexpr tChar kProgramTitle[] = u"Tintora";
constexpr tChar kMainWindowFailure[] = u"Error creating the main window.";
// The program's icon resource.
constexpr int kProgramIconId = 101;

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

// The pen-input announcements to the backbone: Tablet PC input, Wintab.
constexpr uint32_t kMessageTabletPcInput = 0xFF001065;
constexpr uint32_t kMessageWintabInput = 0xFF001066;
// Asks the backbone to start a stroke from the pen.
constexpr uint32_t kMessageStartPenStroke = 0xFF000017;

int LoadImmutableStrings(tCStringTable& strings) {
  tCFile file;
  int result = OpenRelativeFile(file, kImmutableStringsFile, kFileRead, 0);
  if (!result) result = strings.Load(&file, 1);
  return result;
}

bool IsUnsetText(const tCString& text) {
  return text.GetLength() >= 2 && text.View().substr(0, 2) == u"%%";
}

}  // namespace

CDWKApp::CDWKApp() {
  SetCreatorCode(kCreatorCode);
  InitFontLibrary();
  BuildGammaTables(1.0f);
}

CDWKApp::~CDWKApp() {
  // Fonts hold faces of the library: they go first.
  GetResources().GetPool(kFontPool)->Clear();
  DoneFontLibrary();
}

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
  ShowGuardedMessage(detail, title);
  return 0;
}

// The splash, the interface, the program's own backdrop and the backbone
// join this step with their subsystems; until then the main window shows a
// plain backdrop.
int CDWKApp::InitInstance(const tCString&) {
  CBackdrop* backdrop = new (std::nothrow) CBackdrop();
  if (!backdrop) return kResultOutOfMemory;
  const int created =
      CreateMainWindow(backdrop, kProgramIconId, kMainWindowFlags, kMainWindowFraction,
                       kMainWindowFraction, 0.0f, 0.0f, kMainWindowClass, 1);
  if (created) {
    // A window that could not be made took the backdrop with it; otherwise
    // the backdrop was never taken or has been handed back.
    if (created != kResultFailure) delete backdrop;
    ReportError(kResultCreateFailed, kMainWindowFailure);
    return kResultCreateFailed;
  }
  GetMainWindow()->SetTitle(kProgramTitle);
  backdrop->SetReady();
  backdrop->Present();
  SetTickReady();
  tCArray<tCString> paths;
  if (PathsToOpen(GetArguments(), paths)) OnFilesDropped(paths);
  return 0;
}

int CDWKApp::PostInit() {
  const int result = CApp::PostInit();
  // No pen-input manager is running, so neither method is active.
  SendToBackbone(kMessageTabletPcInput, this, 0);
  SendToBackbone(kMessageWintabInput, this, 0);
  return result;
}

int CDWKApp::HookMessage(const platform::Message* message) {
  if (message->message == platform::kMessagePenPress && message->wParam == 1 &&
      !GetTopBackdrop()) {
    SendToBackbone(kMessageStartPenStroke, this, 0);
  }
  return 0;
}

int PathsToOpen(const tCArray<tCString>& arguments, tCArray<tCString>& paths) {
  if (arguments.GetCount() == 1 && arguments[0] == kRestartOption) return 0;
  for (int i = 0; i < arguments.GetCount(); ++i)
    if (!arguments[i].IsEmpty()) paths.Add(arguments[i]);
  return paths.GetCount();
}
