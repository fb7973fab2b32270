// The canvas pane's two menus: the paper menu beside the settings and the
// add-preset menu beside the library's buttons.
#include "content/library/CanvasPreset.h"
#include "content/library/CanvasPresetManager.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "paint/CanvasInfo.h"
#include "paint/layers/LayerMessages.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/CanvasPane.h"

// The menu id does double duty: it names the text list to load and goes into the request as the
// description id. Without a menu manager the method returns 0 and shows nothing.
int CTN3CanvasPane::ShowPaneMenu(int menu) {
  CTextList* description = CTextList::FindOrLoad(menu, nullptr, nullptr, nullptr);
  if (!description) return kResultCreateFailed;
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  if (!menus) return 0;
  CTN3MenuInfo request;
  request.prebuiltMenu = description;
  request.descriptionId = menu;
  tCArray<int> disabled;
  CTN3CanvasPresetManager* presets = Presets();
  // A missing preset manager counts as nothing copied, so the forget entry is disabled in that
  // case too.
  if (menu == kPaperMenu && !(presets && presets->GetCopiedPreset()))
    disabled.Add(kForgetSettingsEntry);
  request.disabledIds = &disabled;
  menus->ShowPopupMenu(&request, this);
  return 0;
}

// An entry of the paper menu counts as handled once it is recognised, even when its action could
// do nothing, for instance because there is no preset manager. Only an unknown menu or entry
// returns 0.
int CTN3CanvasPane::OnPopupMenuItem(int menu, int entry) {
  if (menu == kAddPresetMenu && entry == kAddPresetEntry) {
    AddPreset();
    return kResultHandled;
  }
  if (menu != kPaperMenu) return 0;
  switch (entry) {
    case kGrainPickerEntry:
      ShowGrainPicker();
      return kResultHandled;
    case kPaintingColourEntry:
      UsePaintingColour();
      return kResultHandled;
    case kCopySettingsEntry:
      CopySettings();
      return kResultHandled;
    case kForgetSettingsEntry:
      if (CTN3CanvasPresetManager* presets = Presets()) presets->SetCopiedPreset(nullptr);
      return kResultHandled;
    case kGrainFileEntry:
      ChooseGrainFile();
      return kResultHandled;
    default:
      return 0;
  }
}

// The colour the layer stack keeps for the painting's canvas.
void CTN3CanvasPane::UsePaintingColour() {
  uint32_t colour = 0xFFFFFFFFu;
  // A nonzero answer means no colour was delivered, so the method leaves before the white it
  // started with could be applied as if it were the painting's.
  if (QueryBackbone(layer_message::kCanvasColour, this, PayloadOf(&colour))) return;
  if (IsModal()) {
    SetPaperColour(colour);
    return;
  }
  if (CTN3UIManager* ui = GetUIManager())
    ui->ExecuteCommand(kSetCanvasColourCommand, CommandParameter::Integer(colour), this);
}

// Kept by the preset manager for a new painting's paper.
void CTN3CanvasPane::CopySettings() {
  CTN3CanvasPresetManager* presets = Presets();
  if (!presets) return;
  if (IsModal()) {
    // The working preset already holds its settings, so it is handed over as it is; before
    // SetPreset has made one, the earlier copy stays.
    if (m_workingPreset) presets->SetCopiedPreset(m_workingPreset.get());
    return;
  }
  CCanvasInfo settings;
  if (!ReadSettings(settings)) return;
  // The grain shown is put into the record before SetCanvasInfo builds the preset from it. If
  // building fails, the earlier copy is kept.
  settings.grainImage = ShownGrain(settings);
  CTN3CanvasPreset copy;
  if (copy.SetCanvasInfo(&settings) == 0) presets->SetCopiedPreset(&copy);
}

int CTN3CanvasPane::ChooseGrainFile() {
  CTN3UIManager* ui = GetUIManager();
  tCFRef file;
  // A nonzero result from the file chooser leaves the grain unchanged, and the entry still counts
  // as handled.
  if (!ui || ui->ChooseFile(CTN3CanvasPresetManager::kGrainKind, 1, tCString(), &file))
    return kResultHandled;
  TakeGrainFile(&file);
  return kResultHandled;
}
