#include "app/DWKApp.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/DWKBackbone.h"
#include "app/DWKBackdrop.h"
#include "app/DWKSettingsWriter.h"
#include "app/DWKSound.h"
#include "app/DWKTestStencils.h"
#include "app/DWKTestStickers.h"
#include "app/DWKUIManager.h"
#include "app/MainWindowPlacement.h"
#include "app/ToolPickerPreview.h"
#include "canvas/Canvas.h"
#include "content/drop/DropManager.h"
#include "content/library/CanvasPreset.h"
#include "content/library/CanvasPresetManager.h"
#include "content/library/FileLocationManager.h"
#include "content/packages/InstallSession.h"
#include "content/presets/PresetManager.h"
#include "framework/app/DesktopServices.h"
#include "framework/app/PenInputSettings.h"
#include "framework/app/WinWindow.h"
#include "framework/base/BasePath.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileRelative.h"
#include "framework/base/FolderRef.h"
#include "framework/base/JobGroup.h"
#include "framework/base/ModalGuards.h"
#include "framework/base/RelativeFiles.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/text/Font.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/TextGamma.h"
#include "framework/widgets/Backdrop.h"
#include "platform/ArgumentPath.h"
#include "platform/Clock.h"
#include "platform/RegistryStore.h"
#include "platform/TerminationSignals.h"
#include "settings/PersistencyManager.h"
#include "settings/shortcuts/AssignShortcutDialog.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "ui/dialogs/DialogPanes.h"
#include "ui/kit/CursorManager.h"
#include "ui/kit/DeferredDeletion.h"
#include "ui/kit/KitPanes.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PaneCloseButtonBinding.h"
#include "ui/kit/PaneFrameMenuBinding.h"
#include "ui/kit/XFormOverlayMenuBinding.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"
#include "ui/news/News.h"
#include "ui/packages/PackagePanes.h"
#include "ui/panes/ContentPanes.h"
#include "ui/pickers/PodColourPicker.h"
#include "ui/pods/PodManager.h"
#include "ui/pods/PodToolPicker.h"
#include "ui/preferences/PreferencesPanes.h"
#include "ui/script/ScriptPanes.h"

namespace {

constexpr tChar kRestartOption[] = u"-rm";

constexpr char kMainWindowClass[] = "Tintora";
constexpr tChar kBackdropFailure[] = u"Error creating the Backdrop.";
constexpr tChar kBackdropLoadFailure[] = u"Error getting Tintora Backdrop from resources.";
constexpr tChar kMainWindowFailure[] = u"Error creating a new Tintora window.";
// The program's icon resource.
constexpr int kProgramIconId = 101;
// The transform overlay's handle pictures.
constexpr int kXFormCornerImageId = 121000;
constexpr int kXFormSideImageId = 121001;
// The interface font: the string naming its file, and its id in the font
// pool.
constexpr int kInterfaceFontString = 202;
constexpr int kInterfaceFontId = 100200;
// The name of the painting the program starts with.
constexpr int kFirstPaintingNameString = static_cast<int>(0xB2D06012u);
// The startup status while the main window opens.
constexpr int kOpeningWindowStatus = static_cast<int>(0xB2D05ED0u);

constexpr tChar kImmutableStringsFile[] = u"Resources:Languages:ImmutableStrings.tsf";
constexpr tChar kVersionFile[] = u"Resources:version.tsf";
constexpr tChar kLanguagesFolder[] = u"Resources:Languages";
constexpr tChar kImmutableStringsFailure[] =
    u"Tintora failed to load in the ImmutableStrings resource file, you may need to reinstall "
    u"the application.";
constexpr tChar kLanguageStringsFailure[] =
    u"Tintora failed to load the string file of its interface language, you may need to "
    u"reinstall the application.";
constexpr tChar kVersionFailure[] =
    u"Tintora failed to load in the Version resource file, you may need to reinstall the "
    u"application.";

// The main window's size limits.
constexpr int kMinWindowWidth = 400;
constexpr int kMinWindowHeight = 300;
constexpr int kMaxWindowSide = 10000;
// Far beyond any desktop, yet near enough that a window's edges and middle
// stay ints: a hand-edited place is fitted onto the screen from there.
constexpr int kFarthestWindowPlace = 1 << 28;
// The first painting is never smaller than this on either side.
constexpr int kMinPaintingSide = 100;
// The height of a caption button, kept free above a window moved down onto
// the work area.
constexpr int kCaptionButtonHeight = 18;

// The pen-input announcements to the backbone: Tablet PC input, Wintab.
constexpr uint32_t kMessageTabletPcInput = 0xFF001065;
constexpr uint32_t kMessageWintabInput = 0xFF001066;
// Asks the backbone to start a stroke from the pen.
constexpr uint32_t kMessageStartPenStroke = 0xFF000017;
// Asked of the backbone at start: a crash-restart painting waits; the
// automatic update check is on.
constexpr uint32_t kMessageRestartPaintingExists = 0xFF00113A;
constexpr uint32_t kMessageAutoUpdateCheck = 0xFF001084;

// The crash-restart offer: its dialog, question and third button label.
constexpr int32_t kRestartDialog = static_cast<int32_t>(0xB2D05FE0u);
constexpr int kRestartQuestion = static_cast<int>(0xB2D05FE1u);
constexpr int32_t kRestartThirdLabel = static_cast<int32_t>(0xB2D05FE2u);
constexpr uint32_t kShowYesNoDialogCommand = 0xB2DFA164u;
constexpr uint32_t kPromptForAutoUpdateCommand = 0xB2DFA16Au;

constexpr double kSecondsPerDay = 86400.0;

// The settings file's chunks that the application reads itself.
constexpr int kTagWindowMaximised = static_cast<int>(0xFF003021u);
constexpr int kTagWindowSize = static_cast<int>(0xFF003F86u);
constexpr int kTagWindowPosition = static_cast<int>(0xFF003F87u);
constexpr int kTagMultithreading = static_cast<int>(0xFF004200u);

int LoadImmutableStrings(tCStringTable& strings) {
  tCFile file;
  int result = OpenRelativeFile(file, kImmutableStringsFile, kFileRead, 0);
  if (!result) result = strings.Load(&file, 1);
  return result;
}

bool IsUnsetText(const tCString& text) {
  return text.GetLength() >= 2 && text.View().substr(0, 2) == u"%%";
}

int Width(const tCRect& rect) { return rect.right - rect.left; }
int Height(const tCRect& rect) { return rect.bottom - rect.top; }

// The work area at the rectangle's centre, or the system's when no monitor
// lies there.
tCRect WorkAreaAround(const tCRect& rect) {
  tCRect area;
  GetMonitorRectAt(area, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 0);
  if (Width(area) <= 0 || Height(area) <= 0) GetWorkArea(area, nullptr);
  return area;
}

}  // namespace

CDWKApp::CDWKApp() {
  SetCreatorCode(kCreatorCode);
  m_startedFontLibrary = InitFontLibrary() == 0;
  BuildGammaTables(1.0f);
}

// The interface goes first, then the hub it may still speak to.
CDWKApp::~CDWKApp() {
  CloseSplash();
  // The cursor manager goes with the interface's other managers.
  if (m_backdrop) m_backdrop->SetCursorManager(nullptr);
  m_settingsWriter.reset();
  if (::GetUIManager() == m_uiManager.get()) SetUIManager(nullptr);
  if (m_uiManager && GetBackdropTarget() == m_uiManager.get()) SetBackdropTarget(nullptr);
  m_uiManager.reset();
  m_backbone.reset();
  for (int i = 0; i < m_languageFolders.GetCount(); ++i) delete m_languageFolders[i];
  // Fonts hold faces of the library: they go first.
  GetResources().GetPool(kFontPool)->Clear();
  // Another application object that lives on keeps the faces it loaded.
  if (m_startedFontLibrary) DoneFontLibrary();
}

int CDWKApp::SetExportQuality(float quality) {
  if (!std::isfinite(quality)) return kResultBadParameter;
  m_exportQuality = std::clamp(quality, 0.0f, 1.0f);
  return 0;
}

int CDWKApp::InitResources() {
  tCStringTable& strings = GetResources().GetStringTable();
  if (LoadImmutableStrings(strings)) {
    ReportError(kResultReadWriteFailed, kImmutableStringsFailure);
    return kResultCreateFailed;
  }
  if (InitLanguage()) return kResultCreateFailed;
  if (const int result = CApp::InitResources()) return result;
  if (LoadLanguageStrings()) {
    ReportError(kResultReadWriteFailed, kLanguageStringsFailure);
    return kResultCreateFailed;
  }
  if (const int result = LoadInterfaceFont()) return result;
  if (strings.LoadFromFile(kVersionFile, 1)) {
    ReportError(kResultReadWriteFailed, kVersionFailure);
    return kResultCreateFailed;
  }
  return LoadProviderStrings();
}

// The language's own font file comes before the one of every language; a
// string file that names none, or a file in neither place, loads nothing.
int CDWKApp::LoadInterfaceFont() {
  tCString name;
  GetString(name, kInterfaceFontString);
  if (IsUnsetText(name)) return 0;
  tCFolderRef folder;
  tCFRef path;
  if (!GetLanguageFolder(&folder)) folder.GetChild(name, path);
  if (!path.IsSet() || !ReadableFileExists(path)) {
    tCString relative(u"Resources:");
    relative.Append(name);
    if (!RelativeFileExists(relative, 0)) return 0;
    path = tCFRef(tCFRelative(relative, 0));
  }
  tCFile file;
  if (const int result = file.OpenExisting(&path, kFileRead)) return result;
  return LoadFontResource(kInterfaceFontId, &file, 0);
}

// A failure reported while the box is open is not shown inside it: the
// box's own loop would open boxes within boxes.
int CDWKApp::ShowErrorMessage(int code, const tCString& detail) {
  if (m_showingFailure) return 0;
  tCString title;
  GetString(title, kFailureTitleBase + code);
  if (IsUnsetText(title)) return 0;
  m_showingFailure = 1;
  ShowGuardedMessage(detail, title);
  m_showingFailure = 0;
  return 0;
}

int CDWKApp::InitInstance(const tCString&) {
  ShowSplash();
  // What writes of the settings store killed midway left goes first.
  platform::RemoveRegistryLeftovers();
  m_uiManager = CreateUIManager();
  if (!m_uiManager) return kResultCreateFailed;
  SetUIManager(m_uiManager.get());
  tCFolderRef languageFolder;
  if (!GetLanguageFolder(&languageFolder)) m_uiManager->SetLanguageFolder(languageFolder.GetPath());
  std::unique_ptr<CDWKBackdrop> backdrop(new (std::nothrow) CDWKBackdrop());
  if (!backdrop) {
    ShowErrorMessage(kResultCreateFailed, kBackdropFailure);
    return kResultCreateFailed;
  }
  if (const int loaded = backdrop->LoadInterface()) {
    ShowErrorMessage(loaded, kBackdropLoadFailure);
    return loaded;
  }
  // The buttons glow under the pointer. The hover is found again on each
  // tick, and ticks come only with input or running work: an idle program
  // stays asleep.
  backdrop->SetHoverTracking(1);
  m_backbone.reset(new (std::nothrow) CDWKBackbone());
  if (!m_backbone) return kResultCreateFailed;
  SetBackboneTarget(m_backbone.get());
  SetBackdropTarget(m_uiManager.get());
  m_canvasCommands.SetDispatcher(m_uiManager.get());
  m_backbone->GetPointerInput().SetCommandSink(&m_canvasCommands);
  m_uiManager->SetBackdrop(backdrop.get());
  m_uiManager->SetScriptControl(&m_backbone->GetScriptControl());
  m_backbone->Init();
  // The frames' close buttons and frame menus are the interface kit's, and
  // its dialogs are known to the pane factory, for the panes the interface
  // opens from its start on.
  RegisterPaneCloseButton();
  RegisterPaneFrameMenu();
  RegisterXFormOverlayMenu();
  RegisterKitPanes();
  RegisterPodPanes();
  RegisterToolPickerPreview();
  RegisterPickerPanes();
  RegisterContentPanes();
  RegisterDialogPanes();
  RegisterScriptPanes();
  RegisterPreferencesPanes();
  RegisterNewsPanes();
  RegisterPackagePanes();
  RegisterInterfaceManagers();
  int result = m_uiManager->StartInterface() ? kResultCreateFailed : 0;
  if (!result) {
    ReadStoredSettings();
    m_settingsWriter.reset(new (std::nothrow) CDWKSettingsWriter(*this));
    if (!m_settingsWriter) result = kResultCreateFailed;
  }
  // From here the window creation owns the backdrop, and drops it on
  // failure.
  if (!result) result = OpenMainWindow(backdrop.release());
  // The pods were laid out before the window gave the backdrop its size.
  if (CTN3PodManager* pods = result ? nullptr : m_uiManager->GetPodManager())
    pods->FitToContainer();
  if (!result && m_uiManager->OnMainWindowCreated()) result = kResultCreateFailed;
  if (!result && m_uiManager->OpenStartupPopups()) result = kResultCreateFailed;
  if (result) {
    m_uiManager->SetBackdrop(nullptr);
    return result;
  }
  CloseSplash();
  // From here the session's end keeps the painting as at a desktop's end.
  platform::InstallTerminationSignals(GetMainWindow()->GetHandle());
  m_backdrop->SetReady();
  if (CDWKTestStencils::IsRequested()) CDWKTestStencils::Place(m_uiManager->GetFrisketManager());
  if (CDWKTestStickers::IsRequested()) CDWKTestStickers::Place(m_backbone->GetStickerManager());
  m_backdrop->Present();
  SetTickReady();
  RunStartupPrompts();
  tCArray<tCString> paths;
  if (PathsToOpen(GetArguments(), paths)) OnFilesDropped(paths);
  return 0;
}

int CDWKApp::OnFilesDropped(tCArray<tCString>& paths) {
  CTN3DropManager* drops = m_uiManager ? m_uiManager->GetDropManager() : nullptr;
  return drops ? drops->DropFiles(&paths) : 0;
}

void CDWKApp::ReadStoredGeometry(SStoredWindowGeometry& geometry) {
  const CTN3PersistencyManager* settings =
      m_uiManager ? m_uiManager->GetPersistencyManager() : nullptr;
  if (!settings) return;
  tCPoint size;
  if (settings->ReadChunk(kTagWindowSize, &size) == 0) {
    geometry.width = size.x;
    geometry.height = size.y;
  }
  int32_t maximised = 0;
  if (settings->ReadChunk(kTagWindowMaximised, &maximised) == 0)
    geometry.maximised = maximised ? 1 : 0;
  tCPoint position;
  if (settings->ReadChunk(kTagWindowPosition, &position) == 0) {
    geometry.x = position.x;
    geometry.y = position.y;
    geometry.positionStored = 1;
  }
}

void CDWKApp::ReadStoredSettings() {
  const CTN3PersistencyManager* settings = m_uiManager->GetPersistencyManager();
  if (!settings) return;
  float quality = 0.0f;
  if (settings->ReadChunk(CDWKSettingsWriter::kTagExportQuality, &quality) == 0)
    SetExportQuality(quality);
  int32_t multithreading = 1;
  if (settings->ReadChunk(kTagMultithreading, &multithreading) == 0)
    MultithreadingEnabled = multithreading ? 1 : 0;
}

// Only a start that reached the main window saves: one that failed before
// would write the defaults over the user's settings.
int CDWKApp::SaveSettings() {
  if (!m_uiManager || !m_backdrop) return 0;
  return m_uiManager->SavePreferences(CTN3PersistencyManager::kSettingsFileName, 1);
}

std::unique_ptr<CTN3UIManager> CDWKApp::CreateUIManager() {
  return std::unique_ptr<CTN3UIManager>(new (std::nothrow) CDWKUIManager());
}

int CDWKApp::OpenMainWindow(CDWKBackdrop* backdrop) {
  ShowStartupStatus(kOpeningWindowStatus);
  if (!backdrop) return kResultCreateFailed;
  SStoredWindowGeometry stored;
  ReadStoredGeometry(stored);
  int width = stored.width;
  int height = stored.height;
  tCRect systemArea;
  GetWorkArea(systemArea, nullptr);
  ChooseMainWindowSize(width, height, systemArea);
  width = std::clamp(width, kMinWindowWidth, kMaxWindowSide);
  height = std::clamp(height, kMinWindowHeight, kMaxWindowSide);
  int positionStored = stored.positionStored;
  const int x = std::clamp(stored.x, -kFarthestWindowPlace, kFarthestWindowPlace);
  const int y = std::clamp(stored.y, -kFarthestWindowPlace, kFarthestWindowPlace);
  tCRect rect(x, y, x + width, y + height);
  rect = FitIntoWorkArea(rect, WorkAreaAround(rect), kCaptionButtonHeight, positionStored);
  // A maximised window is restored to this size and writes it back at
  // quit, so it is the fitted size, not the stored one.
  m_uiManager->SetWindowSize(Width(rect), Height(rect));

  CProjectInfo description;
  const tCRect shown = stored.maximised ? WorkAreaAround(rect) : rect;
  description.width = std::max(Width(shown), kMinPaintingSide);
  description.height = std::max(Height(shown), kMinPaintingSide);
  // The title names the first painting as the string files do.
  tCString firstName;
  GetString(firstName, kFirstPaintingNameString);
  if (!IsUnsetText(firstName)) description.name = firstName;
  description.sizeUnit = m_uiManager->GetSizeUnit();
  // On the paper the painter kept as the default.
  const CTN3CanvasPresetManager* presets = m_uiManager->GetCanvasPresetManager();
  if (CTN3CanvasPreset* kept = presets ? presets->GetDefaultPreset() : nullptr)
    description.canvasInfo = kept->GetCanvasInfo();
  // The painting is centred in a canvas widget of the window's size.
  backdrop->SetSize(static_cast<float>(Width(shown)), static_cast<float>(Height(shown)), 0);
  if (const int made = CreateFirstPainting(description, backdrop)) {
    delete backdrop;
    return made;
  }

  int flags = kMainWindowSizingBorder;
  if (stored.maximised) flags |= kMainWindowMaximised;
  if (!positionStored) flags |= kMainWindowCentred;
  const int created =
      CreateMainWindow(backdrop, kProgramIconId, flags, static_cast<float>(Width(rect)),
                       static_cast<float>(Height(rect)), static_cast<float>(rect.left),
                       static_cast<float>(rect.top), kMainWindowClass, 1);
  if (created) {
    // A window that could not be made took the backdrop with it; otherwise
    // the backdrop was never taken or has been handed back.
    if (created != kResultFailure) delete backdrop;
    if (CCanvas* canvas = m_backbone->GetCanvas()) canvas->SetWidget(nullptr);
    ShowErrorMessage(created, kMainWindowFailure);
    SetBackdropTarget(nullptr);
    return created;
  }
  m_backdrop = backdrop;
  m_backbone->GetTransformOverlay().AttachWidget(backdrop->GetOverlayWidget());
  m_backbone->GetTransformOverlay().SetHandleImages(
      CreateImageFromResourceId(kXFormCornerImageId, nullptr, nullptr),
      CreateImageFromResourceId(kXFormSideImageId, nullptr, nullptr));
  if (const int wired = backdrop->OnWindowCreated(m_uiManager.get())) {
    ShowErrorMessage(wired, kBackdropLoadFailure);
    return wired;
  }
  if (!stored.maximised) m_uiManager->SetWindowSize(Width(rect), Height(rect));
  ShowStartupStatus(-1);
  return 0;
}

// The backbone keeps the canvas; its widget is the backdrop's, bound with
// its pointer, drawing and tick handlers before the new painting's message
// sets the canvas up and fits the view into the widget.
int CDWKApp::CreateFirstPainting(const CProjectInfo& description, CDWKBackdrop* backdrop) {
  if (!m_backbone->GetCanvas()) {
    std::unique_ptr<CCanvas> canvas(new (std::nothrow) CCanvas());
    if (!canvas) return kResultOutOfMemory;
    m_backbone->SetCanvas(std::move(canvas));
  }
  CCanvas* canvas = m_backbone->GetCanvas();
  if (const int bound = canvas->InstallDisplayCallbacks(backdrop->GetCanvasWidget())) return bound;
  CProjectInfo request = description;
  const int made = SendToBackbone(CDWKBackbone::kMessageNewPainting, this, PayloadOf(&request));
  if (made != kResultSuccess && made != kResultHandled) {
    canvas->SetWidget(nullptr);
    return made;
  }
  return 0;
}

int CDWKApp::RunStartupPrompts() {
  if (!m_uiManager) return 0;
  int32_t restartWaits = 0;
  QueryBackbone(kMessageRestartPaintingExists, this, PayloadOf(&restartWaits));
  if (restartWaits) {
    CTN3YesNoDialogSetup setup;
    setup.captionId = kRestartDialog;
    GetString(setup.message, kRestartQuestion);
    setup.message.Replace(u"@", u"\n");
    setup.thirdLabelId = kRestartThirdLabel;
    m_uiManager->ExecuteCommand(kShowYesNoDialogCommand, CommandParameter::Record(&setup), nullptr);
    return 0;
  }
  if (m_backbone) m_backbone->StartRestartCopies();
  int32_t autoCheck = 0;
  QueryBackbone(kMessageAutoUpdateCheck, this, PayloadOf(&autoCheck));
  if (!autoCheck) return 0;
  const int64_t now = platform::CalendarSeconds();
  if (!IsUpdatePromptDue(m_uiManager->GetLastUpdatePrompt(), static_cast<double>(now))) return 0;
  m_uiManager->ExecuteCommand(kPromptForAutoUpdateCommand, CommandParameter(), nullptr);
  m_uiManager->SetLastUpdatePrompt(static_cast<uint32_t>(now));
  return 0;
}

int CDWKApp::IsCommandShown(uint32_t command) {
  switch (command) {
    case 0xB2DFA049u:  // "File Print Preferences"
    case 0xB2DFA192u:
    case 0xB2DFA194u:
    case 0xB2DFA195u:
      return 0;
    default:
      return 1;
  }
}

int CDWKApp::PostInit() {
  const int result = CApp::PostInit();
  // A package installation the last run did not finish is taken back.
  RecoverInterruptedInstalls();
  // A method is in use when the pen-input manager runs and may choose it.
  const PenInputSettings& settings = GetPenInputSettings();
  const bool managed = GetTabletManager() != nullptr;
  int32_t tabletPc = managed && settings.tabletPcInput ? 1 : 0;
  int32_t wintab = managed && settings.wintabInput ? 1 : 0;
  SendToBackbone(kMessageTabletPcInput, this, PayloadOf(&tabletPc));
  SendToBackbone(kMessageWintabInput, this, PayloadOf(&wintab));
  return result;
}

// Panes released since the last tick are deleted, unless a modal loop runs
// the tick: they wait for the outermost one to end.
int CDWKApp::TickHook() {
  if (m_uiManager) m_uiManager->DeleteClosedPanes();
  return m_backbone ? m_backbone->TickWork() : 0;
}

int CDWKApp::ExitInstance() {
  platform::RemoveTerminationSignals();
  SaveSettings();
  if (m_backbone) {
    if (CCanvas* canvas = m_backbone->GetCanvas()) canvas->SetWidget(nullptr);
    m_backbone->GetTransformOverlay().AttachWidget(nullptr);
  }
  if (m_uiManager) {
    // The panes' floating windows go while the platform that made them is
    // still there, those of panes released since the last tick too: a quit
    // that came through a window procedure could not delete them.
    m_uiManager->DeleteClosedPanes();
    m_uiManager->ShutDown();
    // What the last tick let go of (a reference window hidden then) goes
    // with the widget tree it still hangs from; no later tick deletes it.
    RunDeferredDeletions();
    m_uiManager->SetBackdrop(nullptr);
    // The menus kept from the last popup go while the platform's table of
    // menus is still there.
    m_uiManager->DeleteMenuManager();
  }
  m_backdrop = nullptr;
  return CApp::ExitInstance();
}

int CDWKApp::HookMessage(const platform::Message* message) {
  if (message->message == platform::kMessagePenPress && message->wParam == 1 && !GetTopBackdrop()) {
    SendToBackbone(kMessageStartPenStroke, this, 0);
  }
  if (CTN3MenuManager* menus = m_uiManager ? m_uiManager->GetMenuManager() : nullptr) {
    menus->OnMenuCommand(message);
    menus->OnMenuClosed(message);
  }
  return 0;
}

int PathsToOpen(const tCArray<tCString>& arguments, tCArray<tCString>& paths) {
  if (arguments.GetCount() == 1 && arguments[0] == kRestartOption) return 0;
  for (int i = 0; i < arguments.GetCount(); ++i) {
    if (arguments[i].IsEmpty()) continue;
    const std::u16string path = platform::PathOfArgument(arguments[i].View());
    paths.Add(tCString(path.data(), static_cast<int>(path.size())));
  }
  return paths.GetCount();
}

int IsUpdatePromptDue(uint32_t lastShown, double now) {
  if (!lastShown) return 1;
  const double elapsed = now - static_cast<double>(lastShown);
  if (elapsed <= 0.0) return 1;
  return std::lround(elapsed / kSecondsPerDay) >= CDWKApp::kUpdatePromptDays ? 1 : 0;
}

int GetLanguagesFolder(tCBasePath* path) {
  if (!path) return kResultBadParameter;
  if (const int set = path->SetAppRelative(kLanguagesFolder, 0)) return set;
  return FolderExists(*path) ? 0 : kResultCreateFailed;
}
