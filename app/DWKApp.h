#pragma once
#include <cstdint>
#include <memory>

#include "app/DWKCanvasCommands.h"
#include "app/DWKMenuSources.h"
#include "framework/app/App.h"
#include "framework/base/Array.h"
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"
#include "document/project/ProjectInfo.h"

class CDWKBackbone;
class CDWKBackdrop;
class CDWKTestStencils;
class CDWKSettingsWriter;
class CTN2CursorManager;
class CTN3UIManager;
class CPaletteWindow;
class CTextList;
class CTxWidget;
class CWidget;
class tCBasePath;
class tCFolderRef;
struct SStoredWindowGeometry;

// The painting program's application object: it fills the framework's
// start-up steps with the program's own resources, its interface hub, the
// main-window backdrop and the document and tool hub, opens the main window
// on a first painting and offers the start-up prompts. Quitting and
// termination arrive with the hub they hand their work to.
class CDWKApp : public CApp {
 public:
  // The painting file's creator code.
  static constexpr int kCreatorCode = ChunkTag('T', 'N', 'T', 'G');
  // Main-window placement: a sizing border, maximised, centred on either
  // axis when no stored position is kept.
  static constexpr int kMainWindowSizingBorder = 0x20;
  static constexpr int kMainWindowMaximised = 0x01;
  static constexpr int kMainWindowCentred = 0x02 | 0x04;
  // The failure titles, one per result code.
  static constexpr int kFailureTitleBase = 1010000;
  // A week between two update prompts.
  static constexpr int kUpdatePromptDays = 7;
  // The clipboard format the layers are copied in.
  static constexpr char kLayerClipboardFormat[] = "TN25LayerClipboardFormat";

  // Starts the font library and builds the text gamma tables (gamma 1.0);
  // the destructor drops the pooled fonts and stops the library.
  CDWKApp();
  ~CDWKApp() override;

  void OnMessageLoopEnd() override {}
  // The immutable strings, the language, the framework's resources, then
  // the version strings; 24 when one of the program's own files is missing
  // or damaged.
  int InitResources() override;
  // The failure box: the detail under the title that the string files give
  // the code (string 1010000 + code); nothing when that title is unset, or
  // while a failure box is already shown. 0.
  int ShowErrorMessage(int code, const tCString& detail) override;
  // The interface hub (its frames closed by the kit's buttons), the backdrop
  // (tracking the hover) and the backbone, the main window with
  // its first painting, the start-up prompts, then the paintings named by
  // the arguments like dropped files (none after a restart, "-rm").
  int InitInstance(const tCString& commandLine) override;
  // The framework's step, then the backbone is told which pen-input methods
  // are in use: those whose setting is on, when the pen-input manager runs.
  // The framework's result.
  int PostInit() override;
  // The released panes go, then the backbone's periodic work once the
  // application is ready.
  int TickHook() override;
  // Handed to the drop manager, when the interface has one.
  int OnFilesDropped(tCArray<tCString>& paths) override;
  // Quitting (DWKAppQuit.cpp). The settings are saved, then a modified
  // painting is offered for saving and the quit waits for the answer,
  // which quits again; a prompt that cannot be shown keeps the painting as
  // the restart painting and quits. A decided quit closes the window.
  void RequestQuit() override;
  // The main window is asked to close: as RequestQuit, unless a quit was
  // decided. Then the interface shuts down and a quit that lost nothing
  // drops the restart painting: 2. 0 while the prompt asks.
  int ConfirmQuit() override;
  // The session ends: the painting is kept as the restart painting (bit 0
  // of the flags: also when not modified), and the program quits without
  // asking. 0.
  int OnTerminate(int flags) override;
  // The backdrop and its widgets are gone with the main window: nothing
  // points at them any longer. The settings are saved unless the close
  // already did.
  int ExitInstance() override;
  // A stylus or ink pen going down (the pen-press message with wParam 1)
  // starts a stroke: the backbone is told, unless a modal dialog is open.
  // A menu's choice and its closing go to the menu manager. Always 0: the
  // loop goes on.
  int HookMessage(const platform::Message* message) override;

  // The main window with the first painting of its size: 0, 24 for a null
  // backdrop, or the failing code of the window creation.
  int OpenMainWindow(CDWKBackdrop* backdrop);
  // The crash-restart offer, or else the weekly update prompt: 0.
  int RunStartupPrompts();
  // The small borderless window the start runs behind: the layout 128700
  // with its title, one of sixteen pictures and the provider's logo; none
  // when its layout is missing. 0.
  int ShowSplash();
  // The splash's status line: the string's text, -1 clears. 0.
  int ShowStartupStatus(int stringId);
  int CloseSplash();
  // Null before the splash shows and once it is closed.
  CPaletteWindow* GetSplashWindow() const { return m_splash; }
  // A distributor's provider.tsf (the language's, else the one of every
  // language) replaces the web links and the tag text. 0 in every case.
  int LoadProviderStrings();
  // The string's text becomes the new text (search empty) or has every
  // search text replaced by it; nothing changes while either is unset, nor
  // for the update server string. 0.
  int OverrideString(int id, const tCString& search, const tCString& text);
  // The interface language, chosen once per run before the string files
  // load: the user's stored choice, else the system language, else English
  // or the first language found. Languages are the folders of the
  // program's languages folder, then those of the user's, where installed
  // language packages go. A language is always named as its folder is
  // spelled, whatever case the choice or the fallback gave: paths are
  // case-sensitive. 0 (also without any language folder, which is
  // reported); 6 when the language string file's name is unset; the
  // failing code of the program's languages folder.
  int InitLanguage();
  // The language menu: the automatic entry, a separator, then each
  // language that has a display name, valued by its place in the folder
  // list. 0; 6 for a null list or an unset string file name.
  int ListLanguages(CTextList* list);
  // Stores the choice for the next start (kDetectLanguageIndex: the
  // system language decides again) and shows the restart notice. 0; the
  // string id 0xB2D05ED1 for an index that names no language, 0xB2D05ED2
  // when the choice cannot be stored.
  static constexpr uint32_t kDetectLanguageIndex = 0xB2D05F0Bu;
  int SwitchLanguage(uint32_t index);
  // The current code into the choice file of the user's folder: 0 or 16.
  int SaveLanguageChoice();
  // The listed folder whose name is the code, compared without case; null.
  const tCFolderRef* FindLanguageFolder(const tCString& code) const;
  // The string file below "Resources" that the language gives.
  const tCString& GetStringFileName() const { return m_stringFileName; }
  // 0 for the commands that menus and shortcut lists never show.
  static int IsCommandShown(uint32_t command);

  CDWKBackbone* GetBackbone() const { return m_backbone.get(); }
  CTN3UIManager* GetUIManager() const { return m_uiManager.get(); }
  // Null before the interface has started.
  CTN2CursorManager* GetCursorManager() const;
  const tCString& GetLanguageCode() const { return m_languageCode; }
  int GetModalDepth() const { return m_modalDepth; }
  void SetModalDepth(int depth) { m_modalDepth = depth; }
  float GetExportQuality() const override { return m_exportQuality; }
  // Clamped to 0..1; 0.
  int SetExportQuality(float quality) override;
  const tCString& GetStartupFailureText() const { return m_startupFailureText; }

 protected:
  // The main-window geometry of the settings file; what it lacks keeps the
  // defaults.
  virtual void ReadStoredGeometry(SStoredWindowGeometry& geometry);
  // The interface hub the program starts with; null when out of memory.
  virtual std::unique_ptr<CTN3UIManager> CreateUIManager();
  // How the interface hub makes its sounds and its managers, and where it
  // shows its start-up status (DWKInterfaceManagers.cpp).
  virtual void RegisterInterfaceManagers();

 private:
  // True while the save prompt asks whether to save before the quit.
  bool AskToSaveBeforeQuit();
  // The quit is decided: the close that follows passes without asking.
  void DecideQuit(int restartKept);
  int LoadInterfaceFont();
  // The chosen language's string file over the system one: 0, or the
  // failing code.
  int LoadLanguageStrings();
  void AddSplashPicture(CWidget* splash);
  void AddProviderLogo(CWidget* splash);
  // The application's own values of the settings file.
  void ReadStoredSettings();
  int SaveSettings();
  // A new painting as the first document, made on the canvas widget.
  int CreateFirstPainting(const CProjectInfo& description, CDWKBackdrop* backdrop);

  std::unique_ptr<CDWKBackbone> m_backbone;
  std::unique_ptr<CTN3UIManager> m_uiManager;
  // Hears the interface's broadcasts: made after it, deleted before it.
  std::unique_ptr<CDWKSettingsWriter> m_settingsWriter;
  CDWKMenuSources m_menuSources;
  CDWKCanvasCommands m_canvasCommands;
  tCString m_languageCode;
  // The language folders, owned; fixed for the run once listed.
  tCArray<tCFolderRef*> m_languageFolders;
  tCString m_stringFileName{u"system.tsf"};
  int m_modalDepth = 0;
  float m_exportQuality = 0.85f;
  tCString m_startupFailureText;
  // The main window's backdrop and its canvas widget, not owned: null once
  // the window is gone.
  CDWKBackdrop* m_backdrop = nullptr;
  // The splash while the start runs, and its status line (the window's).
  CPaletteWindow* m_splash = nullptr;
  CTxWidget* m_splashStatus = nullptr;
  // Each start of the font library that answered is matched by a stop: it
  // closes with the last application object.
  bool m_startedFontLibrary = false;
  // Set while a failure box is open.
  int m_showingFailure = 0;
  int m_quitDecided = 0;
  // A restart painting stays for the next start, this one or, when it could
  // not be written, the one kept before: the quit leaves it.
  int m_restartKept = 0;
};

// The paths to open from the program's arguments: the file every non-empty
// one names (a relative path taken from the start folder, a file URI as its
// local path), none when the only argument is the restart option "-rm".
int PathsToOpen(const tCArray<tCString>& arguments, tCArray<tCString>& paths);

// Whether the weekly update prompt is due: never shown, a clock set back, or
// at least a week (whole days, rounded) since it was last shown.
int IsUpdatePromptDue(uint32_t lastShown, double now);

// The folder of the language folders beside the program: 6 for a null path,
// 24 when it is missing (the installation is broken; it is not made here).
int GetLanguagesFolder(tCBasePath* path);

// A logo's size fitted to 200 x 60, enlarged or reduced; (0, 0) for a logo
// without pixels.
tCPoint FittedLogoSize(int width, int height);

// The current language's folder, as its folder is spelled: 0; 24 when it
// does not exist (after a switch to the system language, "??"); 6 for a
// null folder or before a language was chosen.
int GetLanguageFolder(tCBasePath* folder);
