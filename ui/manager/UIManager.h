#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/base/WideString.h"
#include "paint/ToolIds.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/InterfacePreferences.h"
#include "ui/manager/PanelState.h"
#include "ui/manager/SpotlightEditing.h"
#include "ui/manager/UIBaseObject.h"

class CBackdrop;
class CTN3BubbleAnnotationData;
class CImage;
class CMemBlock;
class CTN3DropManager;
class CTN3FileChooser;
class CTN3FileLocationManager;
class CTN3FrisketManager;
class CTN3MenuManager;
class CTN3Pane;
class CPointerImageUpdater;
class CTN3PodManager;
class CTN3PresetManager;
class CTN3CanvasPresetManager;
class CTN3PersistencyManager;
class CTN3ScriptControl;
class CTN3ShortcutKeys;
class CTN3ToolTipPane;
class CTN3UIBaseObject;
class CToolBase;
class tCFolderRef;
class CWindowBase;
class tCChunkWalker;
class tCFRef;
class tCProgress;
class tCResourceDirectory;
class tCStream;
class tCStringTable;
struct CTN3PanelHideData;

// A layer adjustment replayed from a script: its kind (0 colour, 2 blur)
// and the event's data.
struct SReplayedAdjustment {
  int32_t kind = -1;
  int64_t data = 0;
};

// The same event as the script player sends it: the layer and the kind
// travel as the sender, the event's text as the payload.
class CAdjustmentReplay : public tCCmdTarget {
 public:
  CAdjustmentReplay(int32_t layer, int32_t adjustmentKind)
      : layerIndex(layer), kind(adjustmentKind) {}
  int32_t layerIndex = -1;
  int32_t kind = -1;
};

// The hub of the interface and the backdrop target of every message: it
// holds the main backdrop, the interface objects that hear broadcasts, the
// open panes, the interface settings, and runs every command by id. The
// commands' own executors, the pane factory and the interface's managers
// join it with their subsystems; until then each executor checks only the
// parameter its command takes and does nothing more.
class CTN3UIManager : public tCCmdTarget {
 public:
  // The stream commands, in the command table's order.
  static constexpr uint32_t kCreateReferenceFromStream = 0xB2DFA188u;
  static constexpr uint32_t kCanvasLoadGrainFromStream = 0xB2DFA189u;
  static constexpr uint32_t kLoadCustomPickerFromStream = 0xB2DFA18Au;
  static constexpr uint32_t kLoadTraceImageFromStream = 0xB2DFA18Bu;
  static constexpr uint32_t kLoadStencilFromStream = 0xB2DFA18Cu;
  static constexpr uint32_t kLayerImportFromStream = 0xB2DFA18Du;
  // Takes a file reference, though it lies among the stream commands.
  static constexpr uint32_t kFileImportFromStream = 0xB2DFA18Eu;

  // Sent to the backbone before every command but the interface tint: an
  // on-canvas transform under way ends (payload 1), or is dropped before a
  // new, opened or imported painting and before the program closes (0).
  static constexpr uint32_t kMessagePreCommand = 0xFF00111Fu;
  static constexpr uint32_t kSetInterfaceTintCommand = 0xB2DFA17Bu;
  // The momentary flips while their key is held.
  static constexpr uint32_t kTemporaryHFlipCommand = 0xB2DFA092u;
  static constexpr uint32_t kTemporaryVFlipCommand = 0xB2DFA093u;
  // The first of a command failure's titles: one string per result code.
  static constexpr int kFailureStringBase = 1010000;

  // A stroke point (payload: the address of two floats, window
  // coordinates) and the stroke's end.
  static constexpr uint32_t kMessageStrokePoint = 0xFF00000Fu;
  static constexpr uint32_t kMessageStrokeEnded = 0xFF000011u;
  // The paint colour changed: the two reals start again.
  static constexpr uint32_t kNoticePaintColour = 0xF1000002u;
  // A tool was selected (payload the tool id, or 0 for the current one);
  // the checked command of a radio group is announced with the group.
  static constexpr uint32_t kMessageToolSelected = 0xFF000032u;
  static constexpr uint32_t kMessageQueryCurrentTool = 0xFF000034u;
  static constexpr uint32_t kMessageRadioGroupChecked = 0xFF0010D2u;
  static constexpr uint32_t kMessageInterfaceClosing = 0xFF0010D3u;
  // The settings read and written by message (payload: an int32 address).
  static constexpr uint32_t kMessageTabletPcInput = 0xFF001065u;
  static constexpr uint32_t kMessageWintabInput = 0xFF001066u;
  static constexpr uint32_t kMessageSetting3F8A = 0xFF00110Au;
  static constexpr uint32_t kMessageInterfaceTint = 0xFF001109u;
  static constexpr uint32_t kMessageSetting3F8B = 0xFF00110Bu;
  // Replies: a string prompt's text (sender the prompt, payload the
  // address of the text), the save prompt's three answers (payload the
  // action that waited for it) and a yes/no dialog's answer (sender the
  // dialog, payload 1 for its first button, 0 its second, 2 its third).
  static constexpr uint32_t kMessagePromptReply = 0xFF00104Eu;
  static constexpr uint32_t kAnswerSave = 0xFF00001Cu;
  static constexpr uint32_t kAnswerDoNotSave = 0xFF00001Du;
  static constexpr uint32_t kAnswerCancel = 0xFF00001Eu;
  static constexpr uint32_t kMessageQuestionAnswered = 0xFF001115u;
  static constexpr int kAnswerFirstButton = 1;
  // The start-up question whether to open the painting kept at a crash,
  // and the backbone's message that opens or drops it (payload 1 opens).
  static constexpr int kRestartPaintingQuestion = static_cast<int>(0xB2D05FE0u);
  static constexpr uint32_t kMessageRestoreRestartPainting = 0xFF00113Bu;
  // The widget of the canvas view in the main backdrop.
  static constexpr int kViewWidgetId = 5;
  // An interface sound to play (payload its number), for the sounds alone.
  static constexpr uint32_t kMessagePlaySound = 0xFF00001Fu;
  // For the sticker import dialog alone.
  static constexpr uint32_t kMessageStickerImport = 0xFF0010D5u;
  // The menu command that opens the sticker importer.
  static constexpr uint32_t kImportStickerSheetCommand = 0xB2DFA18Fu;
  // A layer adjustment replayed from a script (payload: the address of a
  // SReplayedAdjustment, set 1): its pane opens, then hears it.
  static constexpr uint32_t kMessageLayerAdjustment = 0xFF0010F3u;
  // A colour picker's choice; the manager's own also restarts the two reals.
  static constexpr uint32_t kMessageColourChosen = 0xFF0010F8u;
  // The layer stack's three-way question, and its answer to the backbone
  // (payload 1 for the first button, 2 the second, 0 the third).
  static constexpr uint32_t kMessageAskLayerStack = 0xFF001122u;
  static constexpr uint32_t kMessageLayerStackAnswer = 0xFF001123u;
  static constexpr int kLayerStackQuestion = static_cast<int>(0xB2D05FDAu);
  // The question whether to read the program's news.
  static constexpr int kNewsQuestion = static_cast<int>(0xB2D05FCCu);
  static constexpr uint32_t kShowNewsCommand = 0xB2DFA0B9u;

  CTN3UIManager();
  ~CTN3UIManager() override;
  CTN3UIManager(const CTN3UIManager&) = delete;
  CTN3UIManager& operator=(const CTN3UIManager&) = delete;

  // Messages for the interface: a tool's selection first tells every
  // receiver the checked tool command (kMessageRadioGroupChecked, payload
  // the address of {group, command}); the main window's backdrop hears
  // every message; the interface's own are handled; the rest go to every
  // receiver from the last registered to the first until one answers 2.
  // 0, or the answer of the part that took the message.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Start-up and close-down.
  // The interface starts as a whole: the status text shows on the splash,
  // the settings file is read and its preferences applied (a missing or
  // damaged file leaves the defaults), the interface sounds are made, the
  // interface's string and resource files load, then the managers are made.
  // 0; 24 when the settings reader, the sounds or a manager cannot be made
  // or initialised; the sounds' or the resource loader's failure. What was
  // made before a failure stays, for the destructor.
  int StartInterface();
  // The managers in their order (InterfaceManagers.h), each by the factory
  // the program registered for it; one already made is skipped. 0 when all
  // exist; 24 for one without factory, not made or failing its
  // initialisation, which is deleted again and stops the later ones.
  int CreateManagers();
  void SetManagerFactory(InterfaceManager which, SInterfaceManagerFactory factory);
  void SetSoundFactory(SInterfaceSoundFactory factory);
  // The sticker importer, whose class lies with the dialogs, is made when
  // the first kMessageStickerImport arrives and hears that message from
  // then on; it lives, hidden between openings, until the shutdown.
  void SetStickerImporterFactory(std::function<CTN3UIBaseObject*()> factory) {
    m_stickerImporterFactory = std::move(factory);
  }
  // Null before it is made.
  CTN3UIBaseObject* GetStickerImporter() const { return m_stickerImporter.get(); }
  // Null before it is made.
  CTN3UIBaseObject* GetManager(InterfaceManager which) const;
  // Shows a start-up status string on the splash, -1 clearing it.
  void SetStartupStatusSink(std::function<void(int stringId)> sink) {
    m_startupStatus = std::move(sink);
  }
  // The interface's string file from the language folder (string 207) and
  // its resource file below "Resources:" (string 208), each failure shown
  // once: 0; 6 for an unset file name, 24 without the language folder or
  // when the texts cannot be taken, 16 for a file missing or unopened. A
  // resource file whose directory is damaged leaves no directory (0).
  int LoadInterfaceResources();
  // Null when the interface resource file's directory could not be read.
  const tCResourceDirectory* GetInterfaceResources() const { return m_interfaceResources.get(); }
  int OnMainWindowCreated() { return 0; }
  // Right after the main window was made: the backbone selects the
  // interface's current tool (its failure is answered at once), the
  // progress and busy popups and the tool tip are made (one that cannot be
  // is reported, the tip not), and the panes open last time open again
  // (24 when that fails).
  int OpenStartupPopups();
  // The panes whose remembered state is shown, owned by the pods; never
  // the playback controls, and the panes the pods place themselves only
  // once placed. 0.
  int RestoreOpenPanes();
  int WriteExtraPreferences(tCStream*) { return 0; }
  // Empties the modal layers, tells the interface it closes and drops the
  // panes' widgets; once.
  int ShutDown();
  int DeleteAuxiliaryObject();

  // Not owned; null until the application hands it over.
  CBackdrop* GetBackdrop() const { return m_backdrop; }
  void SetBackdrop(CBackdrop* backdrop) { m_backdrop = backdrop; }
  // Owned; null leaves every interface string empty.
  void SetStringTable(std::unique_ptr<tCStringTable> strings);

  // Commands. Runs one command and shows its failure: 0, or
  // kPromptAlreadyShown.
  virtual int ExecuteCommand(uint32_t id, const CommandParameter& parameter,
                             tCCmdTarget* requester);
  // A command's failure as the user sees it: the title of the result code
  // (kFailureStringBase + code) in the error box.
  void ShowCommandFailure(int result);
  // The executors by range; a command whose parameter is not of the kind
  // its row declares, or is a null record, is refused with 6.
  virtual int ExecutePlainCommand(uint32_t id, tCCmdTarget* requester);
  virtual int ExecuteParamCommand(uint32_t id, const CommandParameter& parameter,
                                  tCCmdTarget* requester);
  virtual int ExecuteStreamCommand(uint32_t id, const CommandParameter& parameter,
                                   tCCmdTarget* requester);
  // Runs the stream command of that name on a memory stream over the
  // block: 0. A name of no stream command does nothing (0); the file
  // import, whose parameter is a file reference, is refused (6).
  int RunStreamCommandByName(const tCString& name, CMemBlock* block);
  virtual int LoadTraceImageFromStream(tCStream* stream);
  // A new painting the size of the image, with the image in it.
  virtual int NewPaintingFromImage(CImage* image, const tCString& name, float dpi,
                                   tCProgress* progress);

  // The replies that finish commands which first asked the user: 2 when
  // the reply was taken (it is then not broadcast). A string prompt's reply
  // is taken for the commands 0xB2DFA061 to 0xB2DFA0FD that raised it; the
  // save prompt's file actions come with the file commands.
  virtual int OnStringPromptReply(CTN3Pane* prompt, const tCString& text);
  // The save prompt's answer goes on with the action that waited for it
  // (0 quit, 1 open, 2 new painting, 3 import, 5 load a script), after a
  // save for "save" and without the unsaved-changes check for "do not
  // save"; "cancel" and other actions end there. The save's or the
  // action's result.
  virtual int OnSavePromptReply(uint32_t code, int action);
  // The answer to a yes/no dialog, by the question it asked: 2 when it
  // was taken (it is then not broadcast).
  int OnQuestionAnswered(CTN3Pane* pane, int answer);
  // Asks the layer stack's question for it (only kMessageAskLayerStack);
  // a dialog that cannot be shown, or a request dropped while another
  // question asks, answers the third button at once, so that the layer
  // stack never waits. 0.
  int AskLayerStackQuestion(uint32_t code);

  // The custom data under the key of the popup menu whose choice is being
  // carried out now: false when no menu choice is under way or its menu
  // carries no such entry, so a menu closed without a choice is never taken
  // for the context of a later command. The menus answer it.
  static constexpr uint32_t kLayerMenuKey = 0xB2DFA197u;
  static constexpr uint32_t kGroupMenuKey = 0xB2DFA1A5u;
  static constexpr uint32_t kPromptOriginKey = 0xB2DFA19Cu;
  virtual bool FindMenuChoiceData(uint32_t key, int64_t& value);

  // The script system, not owned; null while there is none.
  CTN3ScriptControl* GetScriptControl() const { return m_scriptControl; }
  void SetScriptControl(CTN3ScriptControl* control) { m_scriptControl = control; }
  // The command events of a recording, written only while the script
  // system records (mode 1), by the command's table name with the typed
  // parameter's text (UIManagerRecorders.cpp).
  void RecordFlagParam(uint32_t id, int32_t flag);
  void RecordRealParam(uint32_t id, float value);
  void RecordInt32Param(uint32_t id, int32_t value);
  // A negative value as its unsigned 32-bit value.
  void RecordUInt32Param(uint32_t id, int32_t value);
  void RecordPixelParam(uint32_t id, uint32_t colour);
  void RecordLayerPropParam(uint32_t id, int32_t index, float value);
  void RecordLayerTwoOpParam(uint32_t id, int32_t first, int32_t second);
  // The tool id and, in brackets, its display name.
  void RecordToolParam(uint32_t id, int32_t toolId);
  // The name alone; never the zoom steps.
  void RecordPlainCommand(uint32_t id);

  // The commands that ask for a name, the category prompts ("Add Paper
  // Grain Category" and its kin, "Add Preset Category"): with the reply
  // flag 0 the prompt opens, with 1 the category named by the text is made.
  // 0 for each, a failure being shown; 6 for another command.
  struct SNameReply {
    int reply = 0;
    tCString text;
  };
  int RunNameCommand(uint32_t command, const SNameReply& reply);
  // The content collections the categories go into: 24 until they exist.
  virtual int CreateContentCategory(uint32_t, const tCString&) { return kResultCreateFailed; }
  // "Manage Presets": the current tool's user preset folder in the file
  // manager. 24 until the presets exist.
  virtual int OpenUserPresetFolder() { return kResultCreateFailed; }

  // The layer prompts of "CID_SetSpecificLayerOpacity" and
  // "CID_SetSpecificLayerName", opened with the layer's opacity in percent
  // or its name; the reply sets it. The show command's result.
  int OpenLayerOpacityPrompt(int32_t layer);
  int OpenLayerNamePrompt(int32_t layer);

  // Plays a script: the file, or one the user chooses when null. A
  // modified painting is first offered for saving unless noSaveOffer; a
  // script newer than the program is asked about unless confirmed. 0, the
  // painting query's or the opening's failure.
  static constexpr int kScriptPlayerPane = 129800;
  static constexpr int kPlaybackControlsPane = 129850;
  static constexpr int kSavePromptPane = 1000;
  static constexpr int kPlaybackLayoutSlot = 99;
  int LoadScript(const tCFRef* file, int noSaveOffer, int confirmed);
  // Whether a script of that format version, recorded by that program
  // version, is newer than this program of its version.
  static bool IsNewerScript(const tCString& scriptVersion, const tCString& recordedBy,
                            const tCString& programVersion);

  // Files dropped on the program and not taken by a pane, or named on its
  // command line: one painting opens (only noticed while a script
  // records), one package installs, one script plays; else the first of
  // the images that opens becomes the painting, the later images are named
  // in one report, and the files of no kind opened, or that failed, in
  // another. Missing and unreadable files, which the drop reports itself,
  // are passed over. 6 for a null list, else 0 whatever became of them.
  virtual int OpenFiles(const tCArray<tCFRef>* files);

  // The operations of the commands that come with their own work (files,
  // imports and exports, languages, web pages, packages, the window); each
  // answers 0 until then. A null file or stream lets the user choose.
  // The file commands (UIManagerFileCommands.cpp). New and Open offer a
  // modified painting for saving first unless unchecked; Open takes the
  // file, else the one kept while the save prompt asked, else asks. Save
  // writes to the file given, else asks when saving as or untitled, else
  // rewrites a modified painting's file: 0, 2 when the user cancelled, or
  // the save's failure (shown by the save). Export asks for the file.
  virtual int NewFile(int unchecked);
  virtual int OpenFile(const tCFRef* file, int unchecked);
  virtual int SavePaintingCommand(int saveAs, const tCFRef* file);
  // Import (UIManagerImports.cpp): a picture as a new painting (a PSD file
  // opens as a layered painting, then counts as modified), as a new layer
  // offered for moving, as a stencil or custom picker. Pictures are
  // measured before their pixels are read: a new painting's sides 50 to
  // 32000, a layer's or stencil's at most 32000, else refused. A menu
  // command reports its failure and answers 0; a stream command answers
  // the loading's failure, for the dispatcher to show.
  virtual int ImportFile(int unchecked, const tCFRef* file);
  virtual int ExportPainting();
  // Asks the question in the yes/no dialog: the show command's result.
  int AskYesNo(const tCString& question);
  // The file chooser's dialog for the kind: 0 with the file; 2 when
  // cancelled, or when there is no chooser (reported here); else its
  // failure.
  int ChooseFile(uint32_t kind, int open, const tCString& name, tCFRef* file);
  // One layer as a picture, or with channels as its colour and the maps
  // "_bm", "_sh", "_rf" beside it (UIManagerLayerExport.cpp); only PNG,
  // PSD, TIFF and JPEG 2000 files keep transparency, the others get the
  // opaque paper. 0, also when cancelled or the layer shows nothing (said
  // to the user); 6 for a name of no format we write, before any file is
  // touched; else the failing step's code, each file written whole or not.
  virtual int ExportLayer(int layer, const tCFRef* file, int channels);
  virtual int ImportImageToLayer(tCStream* stream);
  virtual int LoadReferenceImage(const tCFRef*) { return 0; }
  // "Show All References" (1) and "Hide All References" (0).
  virtual int SetReferenceVisibility(int) { return 0; }
  virtual int LoadCustomPicker(tCStream* stream);
  // Asks for an image file and loads it as the tracing image: 0, also
  // when cancelled; a file that will not open or load is reported.
  virtual int LoadTracingImage();
  // The stencil manager's, which the program's interface manager reaches:
  // a stencil of the mode from the picture in the stream (null asks for a
  // file and issues the stream command with it), a ruler at the window
  // point (x in the low, y in the high word), and every stencil shown or
  // hidden. Without stencils: a stream's picture 24, the others 10.
  virtual int LoadStencilFromFile(int kind, tCStream* stream);
  // The picture in the stream as a stencil at the point of the canvas view
  // (-1 where new ones go, -2 under the pointer). Without stencils as a
  // stream's picture above.
  virtual int PlaceStencilFromStream(tCStream* stream, tCPoint place);
  // The canvas preset manager's: a grain from the stream (null asks for a
  // file), and the painting's paper saved as a preset into the category
  // (-1: the first). Without canvas presets: 10.
  virtual int LoadCanvasGrain(tCStream*) { return kResultNotImplemented; }
  virtual int AddCanvasPreset(int32_t) { return kResultNotImplemented; }
  virtual int CreateRulerAtPoint(int64_t) { return kResultNotImplemented; }
  virtual int SetStencilsVisibility(int) { return kResultNotImplemented; }
  // Asks for a brush file for the brush import pane.
  virtual int ImportPSBrush();
  // The package installer for the file, or one the user chooses when
  // null; a cancelled choice is silent, a file missing, unopened or of
  // another kind is reported and opens nothing. 0.
  virtual int InstallPackageFile(const tCFRef* file);
  // The one road to the package installer: a file that is missing, cannot
  // be opened or carries no package signature is reported instead. 0.
  int OpenPackageForInstall(const tCFRef& file);
  // The form a running script opens to ask for values, the description
  // naming the fields and the values filled; a form that cannot be had is
  // reported (24) and ends the run, which would wait for it. 0.
  static constexpr int kScriptInputPane = 140300;
  int ShowScriptInputPane(const tCString& description, void* values);
  // The web pages whose addresses the string files give: only an "http:"
  // or "https:" address opens, any other is refused as the desktop's
  // failure to open one is shown. 0.
  virtual int OpenSupportPage();
  virtual int OpenForumsPage();
  virtual int OpenMemberAreaPage();
  virtual int SwitchLanguage(int) { return 0; }
  virtual int ToggleWindowSize() { return 0; }

  // What the commands keep here.
  int GetPickerMode() const { return m_pickerMode; }
  void SetPickerMode(int mode) { m_pickerMode = mode; }
  // The colour picker pod's hue and saturation while it is closed, so that
  // it reopens on them; -1 once the paint colour changed since.
  float GetRememberedHue() const { return m_reals[0]; }
  float GetRememberedSaturation() const { return m_reals[1]; }
  void RememberHueSaturation(float hue, float saturation) {
    m_reals[0] = hue;
    m_reals[1] = saturation;
  }
  int GetSwatchNames() const { return m_swatchNames; }
  // The interface's texture setting (chunk 0xFF003F8B): swatch chips show
  // a paper texture while it is on.
  int GetSetting3F8B() const { return m_setting3F8B; }
  void SetSwatchNames(int withNames) { m_swatchNames = withNames; }
  const tCString& GetPendingScriptPath() const { return m_pendingScriptPath; }

  // Command table lookups, in table order up to its end row.
  int GetCommandIconId(int32_t id) const;
  tCString GetCommandName(int32_t id) const;
  // Ignoring letter case; -1 when none matches.
  int FindCommandByName(const tCString& name) const;
  // Tools and colour pickers by command; -1 for anything else.
  static int ToolIdFromCommand(int32_t command);
  static int32_t CommandFromToolId(int toolId);
  static int PickerModeFromCommand(int32_t command);
  static int32_t CommandFromPickerMode(int mode);
  // The radio group a message announces a member of (0 for none), and the
  // member now checked (-1 for none).
  static int32_t RadioGroupOfMessage(uint32_t code);
  int32_t ActiveCommandOfRadioGroup(int32_t group, int64_t payload);

  // Opens the page at the address string, when it is a web address; a
  // failure is shown with the detail string.
  void OpenWebPage(int addressString, int failureString);

  // The text of the interface string; empty when unset ("%%...") or when
  // there is no string table.
  tCString GetUIString(int id) const;

  // Receivers: 6 for null. Unregistering while a broadcast walks the list
  // leaves a null entry, dropped when the outermost walk ends.
  int RegisterObject(CTN3UIBaseObject* object);
  int UnregisterObject(CTN3UIBaseObject* object);
  // Every receiver from the last to the first until one answers 2: 0.
  int Broadcast(uint32_t code, tCCmdTarget* sender, int64_t payload, int set);

  // Panes. The first open pane of the id; with create, else the factory's
  // new one.
  CTN3Pane* FindPane(int paneId, tCCmdTarget* owner, int create, void* data);
  // The open pane of the id, else a new pane of the class registered for
  // it (PaneFactory.h), built and appended to the open panes, not opened.
  // The data is the widget to dock the pane in (null: it floats); an owner
  // other than this manager, with data, hosts the docked pane. Null for an
  // id without class, and when the pane cannot be made, built or kept.
  virtual CTN3Pane* CreatePane(int paneId, tCCmdTarget* owner, void* data);
  // Finds or creates the pane and opens it (the requester, null for this
  // manager, hears its answer); with toggle a shown pane is closed
  // instead. A pane that cannot be had or opened is reported to the user
  // (3000000215, 3000000216). Always 0.
  int ShowPane(int paneId, int64_t parameter, tCCmdTarget* requester, int toggle, int transition,
               void* data);
  // The floating sticker sheets, one per sheet id: showing a sheet that
  // has one brings it to the front, else a new one is built from the
  // sheet the sticker manager holds under the id (pane 119200, its setup
  // the id's address) and opened; a failure is reported. The message form
  // carries the id's address as its payload. 0, or the build's failure.
  static constexpr int kFloatingStickerSheetPane = 119200;
  static constexpr uint32_t kMessageShowFloatingStickerSheet = 0xFF0010E8u;
  // Sent to a floating sheet: 2 when it shows the sheet of the id.
  static constexpr uint32_t kQueryShowsStickerSheet = 0xFF0010E8u;
  // A sheet file was written again: its open floating sheet is built anew.
  static constexpr uint32_t kMessageStickerSheetRewritten = 0xFF0010E7u;
  int ShowFloatingStickerSheet(const uint8_t* sheetId);
  // Closes the floating sheet at once, without its transition.
  int CloseFloatingStickerSheet(CTN3Pane* sheet);
  // The open floating sheet of the id; null for none.
  CTN3Pane* FindFloatingStickerSheet(const uint8_t* sheetId) const;
  // Answered by the commands that show a prompt when that prompt is
  // already asking: the request is not taken, and the requester, told so,
  // can answer itself. ExecuteCommand passes it on without reporting it.
  static constexpr int kPromptAlreadyShown = kResultBusy;
  // Appends a pane the interface made; 6 for null.
  int AddOpenPane(CTN3Pane* pane);
  // The pane leaves the open panes for the closed ones, deleted later, and
  // every list that would show it again.
  void ReleasePane(CTN3Pane* pane);
  // Deletes the closed panes and destroys the retired windows; nothing
  // while a modal loop or a window procedure runs, whose callers may still
  // hold them.
  void DeleteClosedPanes();
  // A window that a running procedure may still stand on: hidden now, and
  // destroyed at once when nothing runs, else with the closed panes.
  void RetireWindow(CWindowBase* window);
  int GetRetiredWindowCount() const { return static_cast<int>(m_retiredWindows.size()); }
  int CloseListedPane(CTN3Pane* pane);
  int GetClosedPaneCount() const { return static_cast<int>(m_closedPanes.size()); }
  // Whether the target may be called: this manager, the backbone, an
  // interface object, a control, an open pane or the spotlight editor.
  int IsLiveTarget(const tCCmdTarget* target) const;
  CTN3PanelStateManager& GetPanelStateManager() { return m_panelStates; }
  // Off, panes open and close at once. The stored preference itself, so
  // that the one read at start and set on the style page is the one used.
  int GetTransitionsOn() const { return m_preferences.paneTransitions; }
  void SetTransitionsOn(int on) { m_preferences.paneTransitions = on ? 1 : 0; }

  // Panes under a stroke fade while it passes and return at its end. The
  // record is taken over.
  int AddHideRecord(CTN3PanelHideData* record);
  int HidePanesAtPoint(int x, int y);
  int RevealHiddenPanes();
  int DeleteHideRecords();

  // Flips the view while the command's shortcut key is held, ending also
  // when the program loses activation.
  int TemporaryFlip(uint32_t command);
  // The virtual key of the command's first shortcut; 0 when it has none or
  // no shortcuts are lent.
  virtual int FindShortcutKey(uint32_t command);

  // The tool tip, made with the startup popups: a text opens it beside the
  // pointer, or, while it is shown, replaces its text and moves it there.
  // Texts beginning "%%" are ignored; 0.
  int ShowToolTip(const tCString& text);
  int ShowToolTipString(int stringId);
  // Closes the tip when it is shown; immediately skips its fade.
  int HideToolTip(int immediately, int data);
  int IsToolTipShown() const;
  const tCString& GetToolTipText() const { return m_toolTipText; }
  int GetToolTipRequestCount() const { return m_toolTipRequests; }
  // Null before the startup popups and when it could not be built.
  CTN3ToolTipPane* GetToolTip() const { return m_toolTip.get(); }
  // The main window's tick reaches the tip too. 0.
  int TickToolTip();
  // Milliseconds of rest before a control's tool tip is shown: the stored
  // preference.
  int GetToolTipDelay() const { return m_preferences.toolTipDelay; }
  void SetToolTipDelay(int milliseconds) { m_preferences.toolTipDelay = milliseconds; }

  // Settings.
  int GetCurrentTool() const { return m_currentTool; }
  void SetCurrentTool(int toolId) { m_currentTool = toolId; }
  void GetWindowSize(int* width, int* height) const {
    *width = m_windowWidth;
    *height = m_windowHeight;
  }
  void SetWindowSize(int width, int height) {
    m_windowWidth = width;
    m_windowHeight = height;
  }
  int GetSizeUnit() const { return m_sizeUnit; }
  // The print unit the resize panes chose last.
  void SetSizeUnit(int unit) { m_sizeUnit = unit; }
  // The colour the panes and controls take (0xFF001109), ARGB.
  uint32_t GetInterfaceTint() const { return m_interfaceTint; }
  // The time of the last update prompt, seconds.
  uint32_t GetLastUpdatePrompt() const { return m_lastUpdatePrompt; }
  void SetLastUpdatePrompt(uint32_t seconds) { m_lastUpdatePrompt = seconds; }
  int IsShutDown() const { return m_shutDown; }

  // The preferences file and the numbered layouts (UIManagerPreferences.cpp).
  // The message that asks every manager to append its chunks to the open
  // settings stream (payload its address).
  static constexpr uint32_t kMessageSaveSettings = 0xFF0010EEu;
  static constexpr int kLayoutSlots = 100;
  // Writes the file of that name in the settings folder: the main settings
  // file (flagged: the managers' chunks first, then the interface's, the
  // window, the tools, the colour and the recent paintings) or a layout
  // (the interface's own values only). Nothing is written after a reset,
  // nor by a flagged save after the first until a cancelled quit. 0, or
  // the first failure; a failed write leaves the previous file.
  int SavePreferences(const tCString& fileName, int flagged);
  // Applies the interface's chunks of that file: the main file as read at
  // start-up, a layout as it is now. 0, 2 for a missing file, 16 for a
  // damaged one (the chunks before the damage are applied).
  int LoadPreferences(const tCString& fileName);
  // The same over chunks in a stream, from its position to its end.
  int ApplyPreferences(tCStream* stream);
  // Layout slots 0 to 99: 6 outside. A loaded layout selects its tool.
  int SaveLayout(int slot);
  int LoadLayout(int slot);
  // Null before the interface has started.
  CTN3PersistencyManager* GetPersistencyManager() const { return m_persistency.get(); }
  SInterfacePreferences& GetPreferences() { return m_preferences; }

  // Opens the user manual of the interface language, else the one beside
  // the program; a manual that cannot be shown is reported. 0.
  static constexpr uint32_t kShowHelpFileCommand = 0xB2DFA0FFu;
  int ShowHelpFile();
  // The interface language's folder below the program ("Resources:Languages:EN"),
  // or a full path for a language installed in the user's folder.
  void SetLanguageFolder(const tCString& relative) { m_languageFolder = relative; }
  // out becomes that folder, either kind: 0 or the path's code.
  static int ResolveLanguageFolder(const tCString& folder, tCFolderRef& out);
  const tCString& GetLanguageFolder() const { return m_languageFolder; }

  // Not owned; null when absent.
  CPointerImageUpdater* GetCursorUpdater() const { return m_cursorUpdater; }
  void SetCursorUpdater(CPointerImageUpdater* updater) { m_cursorUpdater = updater; }
  CTN3FrisketManager* GetFrisketManager() const { return m_frisketManager; }
  void SetFrisketManager(CTN3FrisketManager* manager) { m_frisketManager = manager; }
  CTN3DropManager* GetDropManager() const { return m_dropManager; }
  void SetDropManager(CTN3DropManager* manager) { m_dropManager = manager; }
  CTN3FileLocationManager* GetFileLocationManager() const { return m_fileLocations; }
  void SetFileLocationManager(CTN3FileLocationManager* manager) { m_fileLocations = manager; }
  CTN3MenuManager* GetMenuManager() const { return m_menuManager; }
  // The menus kept from the last popup go with it, ahead of the other
  // managers: at the program's end, while the platform's menus still exist.
  void DeleteMenuManager();
  // Set by the menu manager while one of its popup menus is open: no tool
  // tip shows then.
  void SetPopupMenuShown(int shown);
  int IsPopupMenuShown() const { return m_popupMenuShown; }
  void SetMenuManager(CTN3MenuManager* manager) { m_menuManager = manager; }
  // Hears every message before the interface's receivers (the interface
  // sounds); not owned, null when absent.
  tCCmdTarget* GetSoundTarget() const { return m_sound; }
  void SetSoundTarget(tCCmdTarget* sound) { m_sound = sound; }
  // The same for the main window's backdrop while its window exists.
  tCCmdTarget* GetWindowTarget() const { return m_windowTarget; }
  void SetWindowTarget(tCCmdTarget* target) { m_windowTarget = target; }
  CTN3ShortcutKeys* GetShortcutKeys() const { return m_shortcutKeys; }
  void SetShortcutKeys(CTN3ShortcutKeys* keys) { m_shortcutKeys = keys; }
  // What the file commands ask for files; null when there is none.
  CTN3FileChooser* GetFileChooser() const { return m_fileChooser; }
  void SetFileChooser(CTN3FileChooser* chooser) { m_fileChooser = chooser; }
  CTN3PodManager* GetPodManager() const { return m_podManager; }
  void SetPodManager(CTN3PodManager* manager) { m_podManager = manager; }
  CTN3PresetManager* GetPresetManager() const { return m_presetManager; }
  void SetPresetManager(CTN3PresetManager* manager) { m_presetManager = manager; }
  CTN3CanvasPresetManager* GetCanvasPresetManager() const { return m_canvasPresetManager; }
  void SetCanvasPresetManager(CTN3CanvasPresetManager* manager) { m_canvasPresetManager = manager; }

  // The spotlight editor of a recording (UIManagerAnnotations.cpp): the one
  // held is made and built when none is, then started with the request. A
  // failure is reported (24) and the editor deleted. 0.
  static constexpr int kSpotlightFailedString = static_cast<int>(0xB2D05ED7u);
  int ShowSpotlightEditor(const CTN3SpotlightData* request);
  // The held editor goes; while a loop or window procedure that may stand
  // on its widgets runs, it is deleted with the closed panes.
  void CloseSpotlightEditor();
  CTN3SpotlightEditing* GetSpotlightEditor() const { return m_spotlightEditor.get(); }
  // Tells the speech-bubble notes to close: the one of the id, -1 every
  // one. Nothing hears it while there are none. 0.
  static constexpr uint32_t kMessageCloseBubbles = 0xFF00114Au;
  int CloseBubbleAnnotations(int64_t noteId);
  // Shows the note as a bubble of its own, which keeps a copy of the
  // record. A bubble that cannot be made is reported (3000000215) and
  // deleted, and its code answered.
  static constexpr int kBubbleAnnotationPane = 140000;
  int ShowBubbleAnnotation(const CTN3BubbleAnnotationData* note);

  int GetOpenPaneCount() const { return static_cast<int>(m_openPanes.size()); }
  // Null outside 0 to GetOpenPaneCount() - 1.
  CTN3Pane* GetOpenPaneAt(int index) const {
    return index >= 0 && index < GetOpenPaneCount() ? m_openPanes[index] : nullptr;
  }
  int GetHideRecordCount() const { return static_cast<int>(m_hideRecords.size()); }
  int GetReceiverCount() const { return static_cast<int>(m_receivers.size()); }

 private:
  // A reply's route; answered is false for a code that is no reply and for
  // a reply that is broadcast as well.
  int RouteReply(uint32_t code, tCCmdTarget* sender, int64_t payload, bool& answered);
  // The own part of OnMessage: answered when the message goes no further.
  // The payload may be replaced for the broadcast.
  int HandleOwnMessage(uint32_t code, tCCmdTarget* sender, int64_t& payload, int set,
                       bool& answered);
  void AnnounceToolGroup(int64_t payload);
  // The menu import commands' road to their stream command: 0 whatever
  // became of it, the failure shown.
  int ChooseImageForCommand(uint32_t kind, uint32_t streamCommand);
  // The settings that messages read (query) and write (set).
  void ExchangeSetting(uint32_t code, int64_t payload, int set);
  void OpenAdjustmentPane(tCCmdTarget* sender, int64_t payload, int set);
  bool OpenSingleFile(const tCFRef& file);
  void OpenDroppedImages(const tCArray<tCFRef>& files);
  // A yes/no answer (1, 0, 2 by the buttons) as the layer stack numbers
  // it; -1 for any other.
  static int64_t AnswerToLayerStack(int answer);
  // Opens the string prompt with this manager as its requester, carrying
  // the command that asked and, when given, the layer asked about.
  int AskForText(int titleId, const tCString& initialText, int32_t origin, const int32_t* layer);
  bool PromptedLayer(const CTN3Pane& prompt, int32_t& layer);
  void SetLayerOpacityFromText(int32_t layer, const tCString& text);
  void SetLayerNameFromText(int32_t layer, const tCString& text);
  // The script system while it records, else null.
  CTN3ScriptControl* RecordingScript() const;
  void RecordTyped(uint32_t id, const tChar* type, const tCString& value);
  int WritePreferences(tCStream* stream, int flagged);
  int WriteWindowGeometry(tCStream* stream);
  int WriteToolSettings(tCStream* stream);
  int WriteRecentPaintings(tCStream* stream);
  void ApplyToolSettings(tCChunkWalker& walk);
  int CreateSound();
  void ShowStartupStatus(int stringId);
  // The managers go in the reverse of their making, each unlent first.
  void DeleteManagers();
  // The backbone's tool of that id; null when it has none.
  CToolBase* FindTool(int toolId);

  CBackdrop* m_backdrop = nullptr;
  std::unique_ptr<tCStringTable> m_strings;
  std::vector<CTN3UIBaseObject*> m_receivers;
  // Broadcasts under way, one inside another.
  int m_walkDepth = 0;
  int m_shutDown = 0;
  int m_flipHeld = 0;
  std::unique_ptr<tCBaseObject> m_auxiliary;
  std::vector<CTN3Pane*> m_openPanes;
  std::vector<CTN3Pane*> m_closedPanes;
  std::vector<CWindowBase*> m_retiredWindows;
  CTN3PanelStateManager m_panelStates{this};
  int m_sizeUnit = 0;
  uint32_t m_lastUpdatePrompt = 0;
  int m_currentTool = tool_id::kOilBrush;
  int m_windowWidth = 1280;
  int m_windowHeight = 1024;
  int m_tabletPcInput = 0;
  int m_wintabInput = 0;
  int m_setting3F8A = 0;
  uint32_t m_interfaceTint = 0xFFD3FF4Cu;
  int m_setting3F8B = 1;
  std::vector<std::unique_ptr<CTN3PanelHideData>> m_hideRecords;
  std::vector<CTN3Pane*> m_hiddenPanes;
  float m_reals[2] = {-1.0f, -1.0f};

  std::unique_ptr<CTN3PersistencyManager> m_persistency;
  static constexpr int kManagerCount = static_cast<int>(InterfaceManager::kCount);
  SInterfaceManagerFactory m_managerFactories[kManagerCount];
  std::unique_ptr<CTN3UIBaseObject> m_managers[kManagerCount];
  SInterfaceSoundFactory m_soundFactory;
  std::unique_ptr<tCCmdTarget> m_ownedSound;
  std::function<void(int)> m_startupStatus;
  tCString m_languageFolder;
  tCFile m_interfaceResourceFile;
  std::unique_ptr<tCResourceDirectory> m_interfaceResources;
  SInterfacePreferences m_preferences;

  CPointerImageUpdater* m_cursorUpdater = nullptr;
  CTN3FrisketManager* m_frisketManager = nullptr;
  CTN3FileLocationManager* m_fileLocations = nullptr;
  CTN3FileChooser* m_fileChooser = nullptr;
  CTN3DropManager* m_dropManager = nullptr;
  CTN3MenuManager* m_menuManager = nullptr;
  int m_popupMenuShown = 0;
  tCCmdTarget* m_sound = nullptr;
  tCCmdTarget* m_windowTarget = nullptr;
  CTN3ShortcutKeys* m_shortcutKeys = nullptr;
  CTN3PodManager* m_podManager = nullptr;
  CTN3PresetManager* m_presetManager = nullptr;
  CTN3CanvasPresetManager* m_canvasPresetManager = nullptr;

  CTN3ScriptControl* m_scriptControl = nullptr;
  int m_pickerMode = 0;
  int m_swatchNames = 1;
  tCString m_pendingScriptPath;
  // The file Open opens once the save prompt is answered; empty for none.
  tCFRef m_pendingOpenFile;

  std::unique_ptr<CTN3SpotlightEditing> m_spotlightEditor;
  std::function<CTN3UIBaseObject*()> m_stickerImporterFactory;
  std::unique_ptr<CTN3UIBaseObject> m_stickerImporter;
  std::vector<std::unique_ptr<CTN3SpotlightEditing>> m_retiredSpotlightEditors;
  std::unique_ptr<CTN3ToolTipPane> m_toolTip;
  int m_toolTipShown = 0;
  tCString m_toolTipText;
  int m_toolTipRequests = 0;
};

// The application's interface manager, registered by its owner for its
// lifetime; null when there is none.
CTN3UIManager* GetUIManager();
void SetUIManager(CTN3UIManager* manager);
