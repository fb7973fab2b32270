/*
 * Edits the settings of a paper (grain, colour and four dial values) next to a library of presets.
 * ReadSettings and StoreSettings hide where those settings live: a modal pane works on
 * m_workingPreset, any other on the painting's paper, reached by messages. A dial or colour edit
 * reads the settings, changes one field, stores them and redraws. Clicks arrive in
 * OnControlClicked; dial values, chosen colours, picked grain files and menu choices arrive in
 * OnPaneControlEvent, often as the answer to a command run from a click. OnClosing passes the
 * result on.
 */
#include "ui/panes/CanvasPane.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "canvas/PaperPreview.h"
#include "content/library/CanvasPreset.h"
#include "content/library/CanvasPresetManager.h"
#include "content/library/ResourceCollection.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "paint/CanvasInfo.h"
#include "paint/layers/LayerMessages.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/Button.h"
#include "ui/kit/DialControl.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PressHold.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/PaneText.h"

namespace {

// Opaque white, which stands in for a grain or preview that cannot be drawn.
constexpr uint32_t kNoGrainColour = 0xFFFFFFFFu;

// The image of the picture widget at its own size, made when missing.
CImage* WidgetImage(CImWidget* widget) {
  // Null is allowed, so callers can pass the result of a dynamic_cast unchecked.
  if (!widget || widget->GetWidth() <= 0 || widget->GetHeight() <= 0) return nullptr;
  CImage* image = widget->GetImage();
  // An image of another size is replaced, not reused, so that what callers draw fits the widget
  // exactly.
  if (image && image->GetWidth() == widget->GetWidth() && image->GetHeight() == widget->GetHeight())
    return image;
  auto* made = new (std::nothrow) CImage(widget->GetWidth(), widget->GetHeight());
  // The object can exist without its pixels, hence both tests. If SetImage fails the image is
  // still owned here and deleted; otherwise the widget has it and the caller only borrows it.
  if (!made || !made->HasPixels() || widget->SetImage(made, 0, 0)) {
    delete made;
    return nullptr;
  }
  return made;
}

// Does nothing when the pixels cannot be locked, which leaves the old picture standing.
void FillWhite(CImage& image) {
  uint8_t* pixels = nullptr;
  if (image.LockAllPixels(&pixels)) return;
  for (int y = 0; y < image.GetHeight(); ++y) {
    // Rows are found by the pitch in bytes, which may be larger than four bytes times the width;
    // padding at a row's end is not written.
    auto* row =
        reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * image.GetPitchBytes());
    std::fill(row, row + image.GetWidth(), kNoGrainColour);
  }
  image.UnlockAllPixels();
}

// The grain repeated from the top left as grey.
int TileGrain(CImage& image, CImage8& grain) {
  uint8_t* pixels = nullptr;
  uint8_t* levels = nullptr;
  // Tested before any lock is taken: an empty grain would make the remainders below divide by
  // zero.
  if (grain.GetWidth() <= 0 || grain.GetHeight() <= 0) return kResultBadParameter;
  if (image.LockAllPixels(&pixels)) return kResultOutOfMemory;
  if (grain.LockAllPixels(&levels)) {
    // The image is already locked at this point and has to be released before leaving.
    image.UnlockAllPixels();
    return kResultOutOfMemory;
  }
  for (int y = 0; y < image.GetHeight(); ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * image.GetPitchBytes());
    // The remainder repeats the grain downwards: with a grain 64 high, row 70 takes row 6. The
    // columns repeat in the same way.
    const uint8_t* source =
        levels + static_cast<ptrdiff_t>(y % grain.GetHeight()) * grain.GetPitchBytes();
    for (int x = 0; x < image.GetWidth(); ++x) {
      const uint32_t level = source[x % grain.GetWidth()];
      // The shifts bind tighter than the ors, so a level of 0x80 becomes 0xFF808080, an opaque
      // grey.
      row[x] = 0xFF000000u | level << 16 | level << 8 | level;
    }
  }
  grain.UnlockAllPixels();
  image.UnlockAllPixels();
  return 0;
}

}  // namespace

CTN3CanvasPane::CTN3CanvasPane() {
  m_layoutId = kPaneId;
  m_stateTag = kStateTag;
  m_minBodyHeight = kMinimumHeight;
}

CTN3CanvasPane::~CTN3CanvasPane() = default;

int CTN3CanvasPane::DestroyWidgets() { return CTN3ResourcePane::DestroyWidgets(); }

CTN3CanvasPresetManager* CTN3CanvasPane::Presets() const {
  const CTN3UIManager* ui = GetUIManager();
  return ui ? ui->GetCanvasPresetManager() : nullptr;
}

CTN3ResourceCollection* CTN3CanvasPane::GetCollection() {
  CTN3CanvasPresetManager* presets = Presets();
  return presets ? presets->GetPresetCollection() : nullptr;
}

int CTN3CanvasPane::AddSpecialCategories() {
  return AddSpecialCategory(kRecentCategory, kRecentRowString);
}

int CTN3CanvasPane::OnAddButton() {
  return RunPaneCommand(kAddCategoryCommand, CommandParameter());
}

// Both buttons store into the current category. The recent list is filled by ChoosePreset instead,
// so they are switched off there.
int CTN3CanvasPane::OnCategorySelected(int id) {
  for (const int button : {kImportId, kAddPresetId})
    if (CTN2Control* control = FindControl(button)) control->SetActive(id != kRecentCategory, 1, 0);
  return 0;
}

// Has an effect in a modal pane only. The given preset is copied into the working one, which the
// edits then change.
int CTN3CanvasPane::SetPreset(CTN3CanvasPreset* preset) {
  if (!IsModal() || !preset) return 0;
  if (!m_workingPreset) m_workingPreset.reset(new (std::nothrow) CTN3CanvasPreset());
  if (!m_workingPreset) return kResultBadParameter;
  m_workingPreset->CopyFrom(preset);
  RefreshSettings(0);
  return 0;
}

// Returns 1 when settings were read and 0 when there are none, the reverse of the result codes
// used elsewhere here, where 0 is success.
int CTN3CanvasPane::ReadSettings(CCanvasInfo& settings) {
  if (IsModal()) {
    const CCanvasInfo* own = m_workingPreset ? m_workingPreset->GetCanvasInfo() : nullptr;
    if (!own) return 0;
    settings = *own;
    return 1;
  }
  // Starting from defaults gives each field a defined value, even one that the answer leaves
  // alone.
  settings = CCanvasInfo();
  return QueryPaperSettings(*this, &settings, kCanvasPaper) == 0 ? 1 : 0;
}

void CTN3CanvasPane::StoreSettings(CCanvasInfo& settings) {
  if (!IsModal()) {
    SendPaperSettings(*this, &settings, kCanvasPaper);
    return;
  }
  CCanvasInfo* own = m_workingPreset ? m_workingPreset->GetCanvasInfo() : nullptr;
  if (!own) return;
  // The working preset keeps its own grain pointer across the assignment, so storing a dial or
  // colour cannot replace it. A new grain goes in through the preset itself, as TakeGrainFile
  // does.
  CImage8* grain = own->grainImage;
  *own = settings;
  own->grainImage = grain;
}

// Fails without the settings panel or a working preview; other widgets that are missing are
// skipped.
int CTN3CanvasPane::BuildExtraControls() {
  CWidget* root = Content();
  CWidget* panel = root ? root->FindChildById(kSettingsPanelId) : nullptr;
  if (!panel) return kResultCreateFailed;
  // The library's parts are laid out for a pane of their own: they make
  // room for the settings panel.
  const float shift = static_cast<float>(panel->GetWidth());
  // The panel's width is added to the position each part has now, 10 becoming 210 beside a panel
  // 200 wide, so this may run only once for a set of widgets.
  for (const int id : {kCategoryViewId, kCategoryScrollBarId, kSpecialRowsId, kAddButtonId,
                       kItemViewId, kItemScrollBarId})
    if (CWidget* part = root->FindChildById(id)) part->SetX(part->GetFrame().left + shift, 0);
  m_preview.reset(new (std::nothrow) CPaperPreview());
  if (!m_preview) return kResultCreateFailed;
  // A preview that failed to set up is dropped, so that a non-null m_preview means one ready to
  // render. RedrawPreview and CreateItemWidget test nothing more.
  if (const int result = m_preview->SetUp()) {
    m_preview.reset();
    return result;
  }
  // The grain and colour pictures become buttons, so clicks on them reach OnControlClicked by
  // these ids.
  for (const int id : {kGrainId, kColourId})
    if (CWidget* widget = root->FindChildById(id)) m_controls.Bind<CTN2Button>(widget, this, 0, id);
  const struct {
    int id;
    int title;
  } dials[] = {{kOpacityDialId, kOpacityDialId},
               {kReflectDialId, kReflectDialId},
               {kDepthDialId, kDepthDialId},
               {kScaleDialId, kScaleDialId}};
  for (const auto& dial : dials) {
    CWidget* widget = root->FindChildById(dial.id);
    if (!widget) continue;
    // The title is handed to Bind by address and therefore needs a variable of its own.
    int32_t title = dial.title;
    auto* control = m_controls.Bind<CTN3DialControl>(widget, this, PayloadOf(&title), dial.id);
    if (!control) continue;
    CTN3ControlList::LetEventsThrough(widget);
    if (dial.id == kDepthDialId) control->EnableSign(1);
  }
  BindPushButtons(
      {kLightingId, kPaperMenuButtonId, kImportId, kAddPresetId, kAddPresetMenuButtonId});
  // The button carries its command, which is why OnControlClicked has no case for it. It is
  // switched off in a modal pane, which edits a preset and not the painting.
  if (CTN2Control* lighting = FindControl(kLightingId)) {
    lighting->SetCommandId(static_cast<int>(kLightingCommand));
    if (IsModal()) lighting->SetActive(0, 1, 0);
  }
  if (IsModal()) m_stateTag = -1;
  return RefreshSettings(0);
}

// Setting a dial uses kMessageValue, whereas a value to be stored arrives as kMessageValueChosen.
// Keeping the two apart stops a refresh from being stored as an edit.
void CTN3CanvasPane::SetDial(int id, float value) {
  if (CTN2Control* dial = FindControl(id))
    dial->HandleControlMessage(CTN3DialControl::kMessageValue, this, PayloadOf(&value), 1);
}

// Brings every part in line with the settings. The parts are changed with a redraw of 0, and the
// preview comes last with the caller's value. The colour is forced opaque for the swatch,
// 0x00336699 becoming 0xFF336699, and an opacity of 51 sets its dial to 0.2.
int CTN3CanvasPane::RefreshSettings(int redraw) {
  CCanvasInfo settings;
  if (!ReadSettings(settings)) return 0;
  ShowGrain(settings, 0);
  if (auto* swatch =
          dynamic_cast<CCoWidget*>(Content() ? Content()->FindChildById(kColourId) : nullptr))
    swatch->SetColour(settings.colour | 0xFF000000u, 0);
  SetDial(kOpacityDialId, static_cast<float>(settings.opacity) / 255.0f);
  SetDial(kReflectDialId, settings.reflect);
  SetDial(kDepthDialId, settings.grainDepth);
  SetDial(kScaleDialId, settings.grainScale);
  return RedrawPreview(&settings, redraw);
}

// The painting's paper may leave its grain to the canvas, which has one.
CImage8* CTN3CanvasPane::ShownGrain(const CCanvasInfo& settings) {
  // A modal pane does not ask the painting: its preset has a grain or shows none. The result may
  // be null, and callers do not own it.
  CImage8* grain = settings.grainImage;
  // The grain travels in the sender's place, the payload naming the
  // current layer.
  if (!grain && !IsModal()) QueryBackbone(kQueryGrain, reinterpret_cast<tCCmdTarget*>(&grain), -1);
  return grain;
}

void CTN3CanvasPane::ShowGrain(const CCanvasInfo& settings, int redraw) {
  auto* widget = dynamic_cast<CImWidget*>(Content() ? Content()->FindChildById(kGrainId) : nullptr);
  CImage* image = WidgetImage(widget);
  if (!image) return;
  CImage8* grain = ShownGrain(settings);
  // White covers a missing grain, an empty one and pixels that cannot be locked.
  if (!grain || TileGrain(*image, *grain)) FillWhite(*image);
  widget->Invalidate(redraw);
}

// Null settings mean the current ones, which are read first.
int CTN3CanvasPane::RedrawPreview(const CCanvasInfo* settings, int redraw) {
  CCanvasInfo current;
  if (!settings) {
    if (!ReadSettings(current)) return 0;
    settings = &current;
  }
  auto* widget =
      dynamic_cast<CImWidget*>(Content() ? Content()->FindChildById(kPreviewId) : nullptr);
  CImage* image = WidgetImage(widget);
  if (!image) return 0;
  // The large preview always shows the same shine.
  CCanvasInfo shown = *settings;
  shown.shine = CCanvasInfo().shine;
  // Shine and grain are replaced in a copy, so a grain borrowed from the canvas does not get into
  // the caller's settings and from there into the stored ones.
  shown.grainImage = ShownGrain(*settings);
  if (!m_preview || m_preview->Render(shown, image)) FillWhite(*image);
  widget->Invalidate(redraw);
  return 0;
}

int CTN3CanvasPane::OnDialChanged(int dialId, float value, int redraw) {
  CCanvasInfo settings;
  if (!ReadSettings(settings)) return 0;
  switch (dialId) {
    case kOpacityDialId:
      // Opacity is kept as a whole number from 0 to 255, the other three as the dial gives them.
      // 0.5 is 127.5 and rounds to 128; 1.2 would be 306 and is held at 255.
      settings.opacity = std::clamp(static_cast<int>(std::lround(value * 255.0f)), 0, 255);
      break;
    case kReflectDialId:
      settings.reflect = value;
      break;
    case kDepthDialId:
      settings.grainDepth = value;
      break;
    case kScaleDialId:
      settings.grainScale = value;
      break;
    default:
      // An unknown dial leaves before anything is stored.
      return 0;
  }
  StoreSettings(settings);
  // The preview alone is redrawn, from the settings just stored: the dial already shows its value,
  // and grain and colour have not changed.
  return RedrawPreview(&settings, redraw);
}

int CTN3CanvasPane::SetPaperColour(uint32_t colour) {
  CCanvasInfo settings;
  if (!ReadSettings(settings)) return 0;
  settings.colour = colour;
  StoreSettings(settings);
  // Unlike a dial, the swatch does not yet show the new value, so everything is refreshed.
  return RefreshSettings(1);
}

// A missing file or one that is no loadable image is ignored without a message; an image that then
// fails to load is reported. The pane is refreshed in both of the latter outcomes.
int CTN3CanvasPane::TakeGrainFile(const tCFRef* file) {
  if (!file || !file->Exists()) return 0;
  {
    // The file object is confined to this block, so it is gone before the loaders below turn to
    // the same file.
    tCFile opened;
    if (opened.OpenExisting(file, kFileRead) || !IsLoadableImage(&opened)) return 0;
  }
  int result = 0;
  if (!IsModal()) {
    CTN3CanvasPresetManager* presets = Presets();
    result = presets ? presets->ApplyGrainFile(file) : kResultCreateFailed;
  } else if (m_workingPreset) {
    result = m_workingPreset->LoadGrainImageFromFile(file);
  }
  if (result) ReportError(kResultReadWriteFailed, PaneText(kNoGrainString));
  return RefreshSettings(1);
}

int CTN3CanvasPane::ChoosePreset(int index) {
  CTN3CanvasPresetManager* presets = Presets();
  if (!presets) return 0;
  // With 5 items an index of 9 becomes 4. In an empty list the upper bound would be -1, which
  // std::max lifts to 0 to keep the range valid for std::clamp.
  index = std::clamp(index, 0, std::max(0, GetItemReferenceCount() - 1));
  tCFRef* item = GetItemReference(index);
  // The other branch dereferences item, so a missing one goes this way even in a modal pane, and
  // the manager receives null.
  if (!IsModal() || !item) {
    presets->ApplyCanvasPresetFile(item, kCanvasPaper);
  } else {
    // The selection is overwritten in place; CreateItemWidget compares paths with it to colour the
    // chosen cell.
    if (tCFRef* chosen = GetSelectedItem()) *chosen = *item;
    if (!m_workingPreset) m_workingPreset.reset(new (std::nothrow) CTN3CanvasPreset());
    if (m_workingPreset) m_workingPreset->LoadFromFile(item);
    RefreshSettings(1);
  }
  if (CTN3ResourceCollection* collection = GetCollection(); collection && item)
    collection->AddRecentItem(item, 1);
  return 0;
}

// Cells of the library share one widget id and are told apart by the index in user value 0, so
// they are tested first. The panel's controls go by control id, and the rest is left to the base
// class.
int CTN3CanvasPane::OnControlClicked(CTN2Control* control, int64_t payload) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (!widget) return 0;
  if (widget->GetId() == kItemId) {
    ChoosePreset(static_cast<int>(widget->GetUserValue(0)));
    return kResultHandled;
  }
  switch (control->GetControlId()) {
    case kGrainId:
      ShowGrainPicker();
      return kResultHandled;
    case kColourId: {
      CCanvasInfo settings;
      if (!ReadSettings(settings)) return kResultHandled;
      // The command receives the address of this local, which lasts only until the case ends. A
      // chosen colour comes back separately, as kColourChosen.
      uint32_t colour = settings.colour;
      RunPaneCommand(kShowPreciseColourCommand, CommandParameter::Record(&colour));
      return kResultHandled;
    }
    case kImportId:
      if (CTN3CanvasPresetManager* presets = Presets())
        presets->ImportCanvasPreset(GetCurrentCategory());
      return kResultHandled;
    case kAddPresetId:
      AddPreset();
      return kResultHandled;
    case kPaperMenuButtonId:
      ShowPaneMenu(kPaperMenu);
      return kResultHandled;
    case kAddPresetMenuButtonId:
      ShowPaneMenu(kAddPresetMenu);
      return kResultHandled;
    default:
      return CTN3ResourcePane::OnControlClicked(control, payload);
  }
}

// The chosen file comes back as kMessageItemPicked from the grain pane and ends in TakeGrainFile.
void CTN3CanvasPane::ShowGrainPicker() {
  int32_t value = -1;
  RunPaneCommand(kShowGrainPickerCommand, CommandParameter::Record(&value));
}

// The command is given the category alone, which suffices for the painting's paper. A modal pane's
// settings exist only in its working preset, so it saves them directly.
void CTN3CanvasPane::AddPreset() {
  if (!IsModal()) {
    RunPaneCommand(kAddPresetCommand, CommandParameter::Integer(GetCurrentCategory()));
  } else if (CTN3CanvasPresetManager* presets = Presets(); presets && m_workingPreset) {
    presets->SaveCanvasPreset(GetCurrentCategory(), m_workingPreset->GetCanvasInfo());
  }
}

int CTN3CanvasPane::OnControlRightClicked(CTN2Control* control, int64_t) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (widget && widget->GetId() == kItemId) ShowItemMenu(static_cast<int>(widget->GetUserValue(0)));
  return 0;
}

// Holding the colour starts the floating colour. A shorter press returns 0 and is left to the
// ordinary click, which opens the precise colour instead.
int CTN3CanvasPane::OnControlPressed(CTN2Control* control, int64_t) {
  if (!control || control->GetControlId() != kColourId) return 0;
  if (!WaitForLongPress(control->GetWidget(), kHoldMilliseconds)) return 0;
  CCanvasInfo settings;
  if (ReadSettings(settings))
    RunPaneCommand(kTriggerFloatingColourCommand, CommandParameter::Integer(settings.colour));
  return kResultHandled;
}

int CTN3CanvasPane::OnRefreshed(int64_t) { return RefreshSettings(0); }

int CTN3CanvasPane::OnPaneControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                       int set) {
  switch (code) {
    case kNewPainting:
    case kPaperChanged:
      // Messages sent by this pane are skipped, since its own edits have already redrawn what they
      // changed.
      if (IsShown() && set && sender != this) RefreshSettings(1);
      return 0;
    case kLightingChanged:
      return 0;
    case kFloatingColourChosen:
      // Taken only when the message names this pane as its sender; a colour picked on behalf of
      // something else would otherwise recolour the paper.
      if (sender != this) return 0;
      [[fallthrough]];
    case kColourChosen:
      SetPaperColour(static_cast<uint32_t>(payload));
      return kResultHandled;
    case CTN3DialControl::kMessageValueChosen: {
      const auto* control = dynamic_cast<CTN2Control*>(sender);
      const auto* value = PointerOf<float>(payload);
      if (!control || !value) return 0;
      OnDialChanged(control->GetControlId(), *value, 1);
      return kResultHandled;
    }
    case CTN3MenuManager::kMessageMenuChoice:
      return OnPopupMenuItem(CTN3MenuManager::MenuIdOfSender(sender), static_cast<int>(payload));
    case kPresetsChanged:
      // The payload is the category that changed, and the list is rebuilt only if that is the one
      // on view.
      if (IsShown() && static_cast<int32_t>(payload) == GetCurrentCategory())
        SelectCategory(GetCurrentCategory(), 1);
      return 0;
    case kMessageItemPicked: {
      const auto* pane = dynamic_cast<CTN3Pane*>(sender);
      // Other panes send this message too, a modal canvas pane among them when it closes, with
      // settings as payload. The id of the sending pane must therefore be checked before the
      // payload is read as a file.
      if (pane && pane->GetPaneId() == kGrainPaneId) TakeGrainFile(PointerOf<tCFRef>(payload));
      return kResultHandled;
    }
    default:
      return 0;
  }
}

// A modal pane hands its working preset's settings to its requester on
// OK; the painting's paper, once the pane closes, is what new paintings
// take from now on.
int CTN3CanvasPane::OnClosing(int, int, int64_t value, int64_t) {
  if (CTN3CanvasPresetManager* presets = Presets(); presets && !IsModal()) {
    CCanvasInfo settings;
    if (ReadSettings(settings)) {
      // A paper without a grain of its own takes the canvas's, so the default preset carries the
      // grain that was on show.
      settings.grainImage = ShownGrain(settings);
      presets->SetDefaultPreset(&settings);
    }
  }
  // The requester receives a pointer into the working preset, which this pane goes on owning.
  // Closing with any value but OK sends nothing.
  tCCmdTarget* opener = GetRequester();
  if (IsModal() && opener && value == kOkId && m_workingPreset)
    opener->OnMessage(kMessageItemPicked, this, PayloadOf(m_workingPreset->GetCanvasInfo()), 1);
  return 0;
}

// Null means that the cell could not be made or added. Other failures still return the cell, with
// the parts concerned left unfilled.
CWidget* CTN3CanvasPane::CreateItemWidget(int, int index, CWidget* parent) {
  CWidget* cell = CCoWidget::CreateFromResource(kItemId, nullptr, nullptr);
  if (!cell) return nullptr;
  // A cell that was not added still belongs to this code. Once added, it is the parent's, so the
  // later exits do not delete it.
  if (parent->AddChild(cell, 0)) {
    delete cell;
    return nullptr;
  }
  const tCFRef* item = GetItemReference(index);
  if (!item) return cell;
  CTN3ResourceCollection* collection = GetCollection();
  if (auto* mark = dynamic_cast<CTxWidget*>(cell->FindChildById(kBuiltInMark));
      mark && collection && collection->IsBuiltInFile(item)) {
    mark->SetText(PaneText(kBuiltInMark), 1, 0);
    mark->SetVisible(1, 0);
  }
  // Each cell loads its file into a preset that lasts for this call only; the rendered picture is
  // what remains.
  CTN3CanvasPreset preset;
  auto* picture = dynamic_cast<CImWidget*>(cell->FindChildById(kItemPreviewId));
  if (m_preview && picture && preset.LoadFromFile(item) == 0) {
    // The preset's own shine is rendered here, unlike in the large preview. A failed rendering
    // leaves a white picture, a failed load leaves the picture untouched.
    if (CImage* image = WidgetImage(picture);
        image && m_preview->Render(*preset.GetCanvasInfo(), image))
      FillWhite(*image);
  }
  if (auto* label = dynamic_cast<CTxWidget*>(cell->FindChildById(kItemNameId))) {
    label->SetText(item->GetName(), 1, 0);
    FitRowLabel(label, cell->GetWidth());
  }
  if (IsModal()) {
    const tCFRef* chosen = GetSelectedItem();
    // Paths are compared, not pointers, because ChoosePreset copies the chosen item into the
    // selection.
    const bool isChosen = chosen && chosen->IsSet() && chosen->GetPath() == item->GetPath();
    if (auto* coloured = dynamic_cast<CCoWidget*>(cell))
      coloured->SetColour(isChosen ? CategoryRowColour(PanelTint()) : 0xFFFFFFFFu, 0);
  }
  return cell;
}
