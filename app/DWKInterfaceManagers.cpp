// How the program makes each of the interface's managers: their classes lie
// in the libraries above the interface manager, and some of them are wired
// to the program's own parts once made.
#include <new>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "app/DWKBackdrop.h"
#include "app/DWKPresetThumbnail.h"
#include "app/DWKSound.h"
#include "canvas/Canvas.h"
#include "content/drop/DropManager.h"
#include "content/library/CanvasPresetManager.h"
#include "content/library/FileLocationManager.h"
#include "content/library/SwatchManager.h"
#include "content/presets/AddPresetDialog.h"
#include "content/presets/PresetManager.h"
#include "content/references/ReferenceManager.h"
#include "content/stencils/FrisketManager.h"
#include "framework/imaging/Image.h"
#include "settings/shortcuts/AssignShortcutDialog.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "ui/dialogs/StickerImportDlg.h"
#include "ui/kit/CursorManager.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"
#include "ui/pickers/CustomPickerManager.h"
#include "ui/pods/PodManager.h"

namespace {

// One maker for the manager classes that need no constructor arguments, its instances serving as
// the first half of the factory pairs below. When the allocation fails it gives null instead of
// throwing.
template <class Manager>
CTN3UIBaseObject* Construct() {
  return new (std::nothrow) Manager();
}

}  // namespace

// Null before the interface manager exists, and also when what it holds under kCursors is missing
// or of another class.
CTN2CursorManager* CDWKApp::GetCursorManager() const {
  return m_uiManager
             ? dynamic_cast<CTN2CursorManager*>(m_uiManager->GetManager(InterfaceManager::kCursors))
             : nullptr;
}

// Needs m_uiManager to be made already, as it is dereferenced untested. Each manager gets a pair
// of functions: the first makes the object, the second sets it up and returns 0 or an error.
// Several of them keep ui by reference or this by pointer, so both must live as long as the
// functions can be called.
void CDWKApp::RegisterInterfaceManagers() {
  CTN3UIManager& ui = *m_uiManager;
  ui.SetStartupStatusSink([this](int stringId) { ShowStartupStatus(stringId); });
  ui.SetStickerImporterFactory(
      []() -> CTN3UIBaseObject* { return new (std::nothrow) CStickerImportDlg(); });
  // The preferences are fetched when the sound object is made, not when the factory is registered.
  // The cast in the second function relies on the first one making a CDWKSound.
  ui.SetSoundFactory(
      {[&ui]() -> tCCmdTarget* { return new (std::nothrow) CDWKSound(ui.GetPreferences()); },
       [](tCCmdTarget& made) { return static_cast<CDWKSound&>(made).LoadSounds(); }});
  // A failure to load the shortcuts leaves a program without them.
  ui.SetManagerFactory(InterfaceManager::kShortcuts,
                       {&Construct<CTN3ShortcutManager>, [&ui](CTN3UIBaseObject& made) {
                          // The unchecked cast holds because the first half of the same pair makes
                          // exactly this class. The other setups rest on the same pairing, so
                          // change the two halves together.
                          auto& shortcuts = static_cast<CTN3ShortcutManager&>(made);
                          shortcuts.SetCommandShownTest(&CDWKApp::IsCommandShown);
                          shortcuts.LoadShortcuts();
                          ui.SetShortcutKeys(&shortcuts);
                          // Ties the dialog's pane id to a function that builds it. That happens
                          // in the setup, so the id is not registered here until the shortcut
                          // manager has been made.
                          RegisterPaneClass(CTN3AssignShortcutDialog::kPaneId,
                                            &ConstructPane<CTN3AssignShortcutDialog>);
                          return 0;
                        }});
  ui.SetManagerFactory(InterfaceManager::kMenus,
                       {&Construct<CTN3MenuManager>, [this, &ui](CTN3UIBaseObject& made) {
                          auto& menus = static_cast<CTN3MenuManager&>(made);
                          // A failure leaves before the manager is handed to ui, so ui isn't given
                          // a menu manager whose setup failed. The setups below that can fail keep
                          // the same order: initialise, then hand over.
                          if (const int result = menus.Initialise()) return result;
                          // Looked up when the menus are set up, and cast with a check: the menu
                          // sources get null if no shortcut manager is there by then.
                          m_menuSources.SetShortcutManager(dynamic_cast<CTN3ShortcutManager*>(
                              ui.GetManager(InterfaceManager::kShortcuts)));
                          // The menus receive the address of a member of this app, so the app has
                          // to outlive their use of it.
                          menus.SetSources(&m_menuSources);
                          ui.SetMenuManager(&menus);
                          return 0;
                        }});
  // The canvas first: the settings read next show the cursor over it.
  ui.SetManagerFactory(InterfaceManager::kCursors,
                       {&Construct<CTN2CursorManager>, [&ui](CTN3UIBaseObject& made) {
                          auto& cursors = static_cast<CTN2CursorManager&>(made);
                          // Stays null when the backbone does not answer, and SetCanvas is then
                          // called with null.
                          CCanvas* canvas = nullptr;
                          ui.QueryBackbone(CCanvas::kQueryCanvas, &ui, PayloadOf(&canvas));
                          cursors.SetCanvas(canvas);
                          if (const int result = cursors.LoadSettings()) return result;
                          // Comes last, so the backdrop is given the cursors only after their
                          // settings have loaded. A backdrop of another class, or none, is passed
                          // over without an error.
                          if (auto* backdrop = dynamic_cast<CDWKBackdrop*>(ui.GetBackdrop()))
                            backdrop->SetCursorManager(&cursors);
                          return 0;
                        }});
  ui.SetManagerFactory(InterfaceManager::kDrops,
                       {&Construct<CTN3DropManager>, [&ui](CTN3UIBaseObject& made) {
                          auto& drops = static_cast<CTN3DropManager&>(made);
                          // ui learns of the drop manager only when Init returns 0.
                          if (const int result = drops.Init()) return result;
                          ui.SetDropManager(&drops);
                          return 0;
                        }});
  ui.SetManagerFactory(InterfaceManager::kFriskets,
                       {&Construct<CTN3FrisketManager>, [&ui](CTN3UIBaseObject& made) {
                          auto& friskets = static_cast<CTN3FrisketManager&>(made);
                          // The backdrop is asked for when the setup runs, so one that ui receives
                          // after this registration is still found.
                          if (const int result = friskets.Init(ui.GetBackdrop())) return result;
                          ui.SetFrisketManager(&friskets);
                          return 0;
                        }});
  ui.SetManagerFactory(InterfaceManager::kPods,
                       {&Construct<CTN3PodManager>, [&ui](CTN3UIBaseObject& made) {
                          // Set up as the friskets are: Init with the backdrop of that moment, and
                          // only then the hand-over to ui.
                          auto& pods = static_cast<CTN3PodManager&>(made);
                          if (const int result = pods.Init(ui.GetBackdrop())) return result;
                          ui.SetPodManager(&pods);
                          return 0;
                        }});
  ui.SetManagerFactory(InterfaceManager::kReferences,
                       {&Construct<CTN3ReferenceManager>, [](CTN3UIBaseObject& made) {
                          // Nothing is handed to ui here, so the result of Init is the whole
                          // outcome of the setup. The custom pickers and the swatches do the same.
                          return static_cast<CTN3ReferenceManager&>(made).Init();
                        }});
  // Its collections are those of the tools the backbone has.
  ui.SetManagerFactory(InterfaceManager::kPresets,
                       {&Construct<CTN3PresetManager>, [&ui](CTN3UIBaseObject& made) {
                          auto& presets = static_cast<CTN3PresetManager&>(made);
                          if (const int result = presets.Init()) return result;
                          ui.SetPresetManager(&presets);
                          // The function asks for the current tool on each call, so a thumbnail
                          // follows the tool in use at that time and not the one in use at setup.
                          // If the query goes unanswered, MakePresetThumbnail is called with null.
                          presets.SetThumbnailMaker([&ui] {
                            CToolBase* tool = nullptr;
                            ui.QueryBackbone(CDWKBackbone::kMessageCurrentTool, &ui,
                                             PayloadOf(&tool));
                            return MakePresetThumbnail(tool);
                          });
                          // Reached only after Init has succeeded, so a failed setup does not
                          // register the dialog.
                          RegisterPaneClass(CTN3AddPresetDialog::kPaneId,
                                            &ConstructPane<CTN3AddPresetDialog>);
                          return 0;
                        }});
  ui.SetManagerFactory(InterfaceManager::kCustomPickers,
                       {&Construct<CTN3CustomPickerManager>, [](CTN3UIBaseObject& made) {
                          return static_cast<CTN3CustomPickerManager&>(made).Init();
                        }});
  ui.SetManagerFactory(InterfaceManager::kCanvasPresets,
                       {&Construct<CTN3CanvasPresetManager>, [&ui](CTN3UIBaseObject& made) {
                          // A different class from the CTN3PresetManager above, with its own slot
                          // in ui.
                          auto& presets = static_cast<CTN3CanvasPresetManager&>(made);
                          if (const int result = presets.Init()) return result;
                          ui.SetCanvasPresetManager(&presets);
                          return 0;
                        }});
  ui.SetManagerFactory(InterfaceManager::kFileLocations,
                       {&Construct<CTN3FileLocationManager>, [&ui](CTN3UIBaseObject& made) {
                          auto& locations = static_cast<CTN3FileLocationManager&>(made);
                          if (const int result = locations.Init()) return result;
                          // The one object fills two roles, file location manager and file
                          // chooser, so replacing it means setting both.
                          ui.SetFileLocationManager(&locations);
                          ui.SetFileChooser(&locations);
                          return 0;
                        }});
  ui.SetManagerFactory(InterfaceManager::kSwatches,
                       {&Construct<CTN3SwatchManager>, [](CTN3UIBaseObject& made) {
                          // Capturing nothing, this setup does not depend on ui or on the app.
                          return static_cast<CTN3SwatchManager&>(made).Init();
                        }});
}
