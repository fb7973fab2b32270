/*
 * Edits the paper of one layer in a working copy made of m_ownPaper, m_depth, m_scale and
 * m_paperImage. OnRefreshed settles the layer index and fills the copy from the backbone; the
 * dials, the toggle, the grain picker and the preset cells then change it, with RefreshControls
 * and SetOwnPaper bringing the widgets in line. OnClosing sends the result back when the pane
 * closes with OK. The grain is held as an image of the pane's own, so it outlasts the record,
 * preset or file it came from.
 */
#include "ui/panes/LayerCanvasPane.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "content/library/ResourceCollection.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/Tiling.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "paint/CanvasInfo.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/Button.h"
#include "ui/kit/DialControl.h"
#include "ui/kit/OwnImage.h"
#include "ui/kit/TintRule.h"
#include "ui/kit/ToggleControl.h"
#include "ui/kit/WidgetDecorations.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/CanvasPresetSource.h"
#include "ui/panes/PaneText.h"
#include "ui/panes/PaperPreview.h"

namespace {

// Where the settings sit in their panel.
constexpr float kPaperButtonTop = 10.0f;
constexpr float kDepthDialTop = 70.0f;
constexpr float kScaleDialTop = 143.0f;
constexpr int kMinimumHeight = 300;
// A cell or button chosen shows the panel tint unless it is too dark or
// too light, then light grey.
constexpr STintLimits kChosenCellLimits{0.5f, true, 0.95f, 0.0f};
constexpr uint32_t kPlainCell = 0xFFFFFFFFu;

// The requester matters for commands that answer later: the grain picker sends its result to the
// requester, where OnPaneControlEvent takes it.
int Run(uint32_t command, const CommandParameter& parameter, tCCmdTarget* requester) {
  CTN3UIManager* ui = GetUIManager();
  return ui ? ui->ExecuteCommand(command, parameter, requester) : kResultCreateFailed;
}

// Where the demonstration stroke of a preview starts.
int StrokeStart(const CWidget* widget) {
  // Three quarters of the width, rounded to the nearest pixel: a widget 101 wide gives 75.75 and
  // so 76.
  return static_cast<int>(std::lround(0.75 * widget->GetWidth()));
}

}  // namespace

CTN3LayerCanvasPane::CTN3LayerCanvasPane() {
  m_layoutId = kPaneId;
  m_titleStringId = kTitleString;
  m_minBodyHeight = kMinimumHeight;
  m_modal = 1;
}

// The body runs before the members are destroyed, so m_paperImage still exists while the widgets
// go. The qualified name spells out what a virtual call in a destructor does anyway, which is to
// stop at this class.
CTN3LayerCanvasPane::~CTN3LayerCanvasPane() { CTN3LayerCanvasPane::DestroyWidgets(); }

int CTN3LayerCanvasPane::DestroyWidgets() { return CTN3ResourcePane::DestroyWidgets(); }

// The finite test comes first because clamp would let a NaN through and turn an infinity into a
// limit. So 1.5 becomes 1.0 and -0.2 becomes 0.0, while NaN and both infinities keep the old
// value.
float CTN3LayerCanvasPane::ClampScale(float value, float old) {
  return std::isfinite(value) ? std::clamp(value, kLeastScale, kMostScale) : old;
}

// The same rule over a signed range: -1.5 becomes -1.0 and -0.4 stays as it is.
float CTN3LayerCanvasPane::ClampDepth(float value, float old) {
  return std::isfinite(value) ? std::clamp(value, kLeastDepth, kMostDepth) : old;
}

CTN3ResourceCollection* CTN3LayerCanvasPane::GetCollection() {
  CTN3CanvasPresetSource* presets = GetCanvasPresetSource();
  return presets ? presets->GetPresetCollection() : nullptr;
}

int CTN3LayerCanvasPane::AddSpecialCategories() {
  AddSpecialCategory(kRecentCategory, kRecentRowString);
  return 0;
}

int CTN3LayerCanvasPane::OnAddButton() { return Run(kAddPresetCategory, CommandParameter(), this); }

int CTN3LayerCanvasPane::OnCategorySelected(int id) {
  if (CTN2Control* control = FindControl(kNotInRecentControlId))
    control->SetActive(id != kRecentCategory ? 1 : 0, 1, 0);
  return 0;
}

// Without presets the base lists nothing and would not reload the layer;
// the layer's paper is loaded all the same.
int CTN3LayerCanvasPane::Refresh(int transition, int redraw, int64_t value, int64_t second) {
  if (GetCollection()) return CTN3ResourcePane::Refresh(transition, redraw, value, second);
  // Here a value of 1 skips the reload and leaves the working copy as it stands.
  return value == 1 ? 0 : OnRefreshed(value);
}

// Stays -1 when nobody answers. Callers take a negative count as unknown and then skip the upper
// bound check on the layer index.
int CTN3LayerCanvasPane::LayerCount() {
  int32_t count = -1;
  QueryBackbone(kQueryLayerCount, this, PayloadOf(&count));
  return count;
}

// The index takes up the payload, so the record travels in the argument meant for the sender. It
// is not a tCCmdTarget and must be cast back before use. Index -1 reads the canvas's paper, and a
// nonzero result means the record was not filled.
int CTN3LayerCanvasPane::ReadPaper(int index, CCanvasInfo* info) {
  return QueryBackbone(kMessagePaperSettings, reinterpret_cast<tCCmdTarget*>(info), index);
}

int CTN3LayerCanvasPane::OnRefreshed(int64_t) {
  int index = m_layerIndex;
  // No layer was set for editing, so the current one is taken.
  if (index < 0) {
    int32_t current = 0;
    QueryBackbone(kQueryCurrentLayer, this, PayloadOf(&current));
    index = current;
  }
  const int count = LayerCount();
  // An index past the end falls back to the last layer: 5 in a stack of 3 becomes 2. An empty
  // stack gives -1, which fails below before anything in the pane has changed.
  if (count >= 0 && index >= count) index = count - 1;
  CCanvasInfo paper;
  if (index < 0 || ReadPaper(index, &paper)) return kResultCreateFailed;
  m_layerIndex = index;
  // The old grain goes first, or SetOwnPaper would keep it for the new layer. A record with a
  // grain counts as own paper. SetFromCanvasInfo runs last because it repaints the preview, which
  // depends on m_ownPaper.
  m_paperImage.reset();
  SetOwnPaper(paper.grainImage ? 1 : 0, 0);
  return SetFromCanvasInfo(&paper, 0);
}

// The held grain is released before the copy is made, so a missing source, an empty one or a
// failed copy leaves the pane without a grain. For the same reason the argument must not be the
// pane's own image.
void CTN3LayerCanvasPane::TakeGrainCopy(const CImageBase* grain) {
  m_paperImage.reset();
  if (!grain || !grain->HasPixels()) return;
  std::unique_ptr<CImage8> copy(new (std::nothrow) CImage8(grain->GetWidth(), grain->GetHeight()));
  if (copy && copy->HasPixels() && !CopyImage(copy.get(), const_cast<CImageBase*>(grain)))
    m_paperImage = std::move(copy);
}

// Takes over a record's values and leaves m_ownPaper alone. A null record changes nothing, but a
// record without a grain clears the held one.
int CTN3LayerCanvasPane::SetFromCanvasInfo(const CCanvasInfo* info, int updateNow) {
  if (!info) return 0;
  m_depth = ClampDepth(info->grainDepth, m_depth);
  m_scale = ClampScale(info->grainScale, m_scale);
  TakeGrainCopy(info->grainImage);
  return RefreshControls(nullptr, updateNow);
}

int CTN3LayerCanvasPane::SetOwnPaper(int own, int updateNow) {
  m_ownPaper = own ? 1 : 0;
  // The search runs only when no grain is held, so switching to the canvas's paper and back keeps
  // the grain picked before.
  if (m_ownPaper && !m_paperImage) {
    // The lowest layer at or below this one that has a grain gives it;
    // else the canvas.
    for (int i = m_layerIndex; i >= 0; --i) {
      CCanvasInfo below;
      if (ReadPaper(i, &below) || !below.grainImage) continue;
      TakeGrainCopy(below.grainImage);
      // The walk goes on after a successful copy, so a grain further down replaces it: with layer
      // 3 edited and grains on layers 2 and 0, the one from layer 0 remains. A failed copy ends
      // the walk, and the canvas is asked next.
      if (!m_paperImage) break;
    }
    if (!m_paperImage) {
      CCanvasInfo canvas;
      if (!ReadPaper(-1, &canvas)) TakeGrainCopy(canvas.grainImage);
    }
  }
  // Turning own paper on clears the highlight of the preset cells, and turning it off leaves them
  // alone. A caller that wants a cell highlighted has to colour it after this call.
  if (m_ownPaper)
    for (const auto& button : GetItemButtons())
      if (auto* cell = dynamic_cast<CCoWidget*>(button ? button->GetWidget() : nullptr))
        cell->SetColour(kPlainCell, 0);
  // The toggle stands for the canvas's paper, so its value is the reverse of m_ownPaper: own paper
  // sends 0.0. OnValueChanged reverses it again on the way back.
  float toggle = m_ownPaper ? 0.0f : 1.0f;
  if (CTN2Control* control = FindControl(kCanvasPaperToggleId))
    control->OnMessage(kMessageSetValue, this, PayloadOf(&toggle), 1);
  for (int id : {kPaperButtonId, kDepthDialId, kScaleDialId, kPreviewId}) {
    CTN2Control* control = FindControl(id);
    if (!control) continue;
    // The settings stay visible under the canvas's paper, but dimmed and without input.
    control->SetActive(m_ownPaper, 1, 0);
    if (CWidget* widget = control->GetWidget())
      widget->SetOpacity(m_ownPaper ? 255 : kDimmedOpacity, 0);
  }
  if (CWidget* cover = m_body ? m_body->FindChildById(kCoverId) : nullptr)
    cover->SetVisible(m_ownPaper ? 0 : 1, 0);
  if (updateNow && m_body) m_body->Invalidate(1);
  return 0;
}

// A null control refreshes the grain button and both dials, any other just itself if it is one of
// the three. The preview is repainted either way, since it depends on all of them.
int CTN3LayerCanvasPane::RefreshControls(CTN2Control* control, int updateNow) {
  for (int id : {kPaperButtonId, kDepthDialId, kScaleDialId}) {
    CTN2Control* each = FindControl(id);
    if (!each || (control && control != each)) continue;
    if (id == kPaperButtonId) {
      UpdatePaperButton(0);
      continue;
    }
    float value = id == kDepthDialId ? m_depth : m_scale;
    each->OnMessage(kMessageSetValue, this, PayloadOf(&value), 1);
  }
  return RepaintSettingsPreview(updateNow);
}

int CTN3LayerCanvasPane::UpdatePaperButton(int updateNow) {
  CTN2Control* button = FindControl(kPaperButtonId);
  auto* widget = dynamic_cast<CImWidget*>(button ? button->GetWidget() : nullptr);
  CImage* image = widget ? EnsureOwnImage(widget) : nullptr;
  if (!image) return 0;
  // The button face turns white when there is no grain and also when tiling fails, so no earlier
  // grain stays on it.
  if (!m_paperImage || TileImage(image, m_paperImage.get(), 0)) FillPreviewWhite(image);
  widget->Invalidate(updateNow);
  return 0;
}

int CTN3LayerCanvasPane::RepaintSettingsPreview(int updateNow) {
  auto* widget = dynamic_cast<CImWidget*>(m_body ? m_body->FindChildById(kPreviewId) : nullptr);
  CImage* image = widget ? EnsureOwnImage(widget) : nullptr;
  if (!image) return 0;
  if (m_ownPaper) {
    CCanvasInfo paper;
    paper.grainScale = m_scale;
    paper.grainDepth = m_depth;
    // Lent to the record for the painting only; m_paperImage keeps ownership.
    paper.grainImage = m_paperImage.get();
    PaintPaperPreview(image, paper, StrokeStart(widget), kStrokeColour);
  } else {
    FillPreviewWhite(image);
  }
  widget->Invalidate(updateNow);
  return 0;
}

int CTN3LayerCanvasPane::OnValueChanged(CTN2Control* control, float value, int updateNow) {
  if (!control) return 0;
  switch (control->GetControlId()) {
    case kDepthDialId:
    case kScaleDialId:
      if (control->GetControlId() == kDepthDialId)
        m_depth = ClampDepth(value, m_depth);
      else
        m_scale = ClampScale(value, m_scale);
      // The dials are set again from the members, so they show the clamped value that was kept: a
      // scale of 1.2 comes back as 1.0.
      RefreshControls(nullptr, updateNow);
      break;
    case kCanvasPaperToggleId:
      SetOwnPaper(value == 0.0f ? 1 : 0, 0);
      // SetOwnPaper may have found a grain but paints neither the button nor the preview, so both
      // are brought up to date afterwards.
      RefreshControls(nullptr, updateNow);
      break;
    default:
      break;
  }
  return 0;
}

int CTN3LayerCanvasPane::LoadPaperImage(const tCFRef* file, int updateNow) {
  if (!file) return 0;
  tCFile stream;
  // A file that is missing or cannot be opened leaves the present grain untouched. Past this point
  // the old grain is gone, even if loading fails.
  if (!FileExists(*file) || stream.Open(file, kFileRead)) return kResultOpenFailed;
  m_paperImage.reset(new (std::nothrow) CImage8());
  int result = m_paperImage ? LoadImage(&stream, m_paperImage.get(), nullptr) : kResultOutOfMemory;
  // A load that reports success but yields no pixels is treated as an invalid file, so
  // m_paperImage is either null or has pixels.
  if (!result && !m_paperImage->HasPixels()) result = kResultInvalidFile;
  if (result) m_paperImage.reset();
  // Runs after a failure too, so the button and preview stop showing the grain that was dropped.
  RefreshControls(FindControl(kPaperButtonId), updateNow);
  return result;
}

int CTN3LayerCanvasPane::OpenGrainPicker() {
  // The paper grain pane is a library pane of its own; a program without
  // it says so rather than opening nothing.
  if (!FindPaneConstructor(kGrainPaneId)) {
    ReportError(kResultNotImplemented, PaneText(kGrainPaneMissingString));
    return kResultNotImplemented;
  }
  return Run(kShowGrainPicker, CommandParameter::Integer(-1), this);
}

int CTN3LayerCanvasPane::OnPaneControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                            int) {
  switch (code) {
    case kMessageValueChosen: {
      const auto* value = PointerOf<const float>(payload);
      // A sender that is not a control becomes null in the cast, and OnValueChanged ignores it.
      if (value) OnValueChanged(dynamic_cast<CTN2Control*>(sender), *value, 1);
      return kResultHandled;
    }
    case kMessagePresetSaved:
      // The payload is the category the preset was saved in, so the list reloads only when that
      // category is on screen.
      if (IsShown() && static_cast<int>(payload) == GetCurrentCategory())
        SelectCategory(GetCurrentCategory(), 1);
      return 0;
    case kMessageItemPicked: {
      auto* picker = dynamic_cast<CTN3Pane*>(sender);
      const auto* file = PointerOf<const tCFRef>(payload);
      // The message code alone does not say which pane sent it, so the pane id is checked before
      // the payload is used as a grain file.
      if (!picker || picker->GetPaneId() != kGrainPaneId || !file) return kResultHandled;
      if (LoadPaperImage(file, 1)) ReportError(kResultReadWriteFailed, PaneText(kGrainNotReadString));
      return kResultHandled;
    }
    default:
      return 0;
  }
}

int CTN3LayerCanvasPane::BuildExtraControls() {
  CWidget* root = Content();
  CWidget* panel = root ? root->FindChildById(kSettingsPanelId) : nullptr;
  if (!panel) return kResultCreateFailed;
  // The settings panel takes the left edge and the library moves right by its width. With a panel
  // 200 wide, the category parts are put at x 200, while an item view at x 150 moves to 350.
  const float shift = static_cast<float>(panel->GetWidth());
  for (int id : {kCategoryViewId, kSpecialRowsId})
    if (CWidget* part = root->FindChildById(id)) part->SetX(shift, 0);
  for (int id : {kCategoryScrollBarId, kItemViewId, kAddButtonId, kItemScrollBarId})
    if (CWidget* part = root->FindChildById(id))
      part->SetX(static_cast<float>(part->GetTopLeft().x) + shift, 0);
  for (int id : {kPaperButtonId, kPreviewId})
    if (CWidget* widget = root->FindChildById(id)) {
      AddOverlayImageChild(widget, 0);
      m_controls.Bind<CTN2Button>(widget, this, 0, id);
    }
  for (int id : {kDepthDialId, kScaleDialId})
    if (CWidget* widget = root->FindChildById(id)) {
      // The dial's control id is also its title string id, 119122 for depth and 119123 for scale.
      // It is passed by address and lives until the end of this pass of the loop.
      int32_t title = id;
      auto* dial = m_controls.Bind<CTN3DialControl>(widget, this, PayloadOf(&title), id);
      if (!dial) continue;
      dial->SetReportWhileDragging(0);
      // Depth runs from -1 to 1 and scale from 0 to 1, so only the depth dial takes a sign.
      if (id == kDepthDialId) dial->EnableSign(1);
    }
  if (CWidget* widget = root->FindChildById(kCanvasPaperToggleId))
    m_controls.Bind<CTN3ToggleControl>(widget, this, 0, kCanvasPaperToggleId);
  if (CWidget* add = root->FindChildById(kAddButtonId)) add->SetVisible(0, 0);
  const struct {
    int id;
    float top;
  } tops[] = {{kPaperButtonId, kPaperButtonTop},
              {kDepthDialId, kDepthDialTop},
              {kScaleDialId, kScaleDialTop}};
  for (const auto& row : tops)
    if (CWidget* widget = root->FindChildById(row.id)) widget->SetY(row.top, 0);
  // Raised above its siblings so that it lies over the settings when SetOwnPaper shows it.
  if (CWidget* cover = root->FindChildById(kCoverId)) cover->BringToFront(0);
  return RefreshControls(nullptr, 0);
}

uint32_t CTN3LayerCanvasPane::HighlightColour() {
  const uint32_t tint = PanelTint();
  return TintsInOwnHue(tint, kChosenCellLimits) ? tint : kNeutralGlowColour;
}

CWidget* CTN3LayerCanvasPane::CreateItemWidget(int, int index, CWidget* parent) {
  CWidget* cell = CCoWidget::CreateFromResource(kPresetCellId, nullptr, nullptr);
  if (!cell) return nullptr;
  // A cell the parent refuses still belongs to this function and is deleted. Without a parent the
  // cell is returned unattached.
  if (parent && parent->AddChild(cell, 0)) {
    delete cell;
    return nullptr;
  }
  CTN3ResourceCollection* collection = GetCollection();
  CTN3CanvasPresetSource* presets = GetCanvasPresetSource();
  const tCFRef* file = GetItemReference(index);
  auto* preview = dynamic_cast<CImWidget*>(cell->FindChildById(kPresetPreviewId));
  if (preview && file && presets && collection) {
    if (collection->IsBuiltInFile(file))
      if (CWidget* badge = cell->FindChildById(kBuiltInBadgeId)) badge->SetVisible(1, 0);
    CCanvasInfo paper;
    // Declared outside the reading step because the record only points at it, and it has to live
    // until the preview is painted.
    CImage8 grain;
    // A preset that cannot be read keeps its cell and its name; only the painted preview is left
    // out.
    if (!presets->ReadPreset(*file, &paper, &grain)) {
      if (grain.HasPixels()) paper.grainImage = &grain;
      if (CImage* image = EnsureOwnImage(preview))
        PaintPaperPreview(image, paper, StrokeStart(preview), kStrokeColour);
      preview->Invalidate(0);
    }
  }
  if (auto* label = dynamic_cast<CTxWidget*>(cell->FindChildById(kPresetNameId)); label && file) {
    label->SetText(file->GetName(), 1, 0);
    FitRowLabel(label, cell->GetWidth());
  }
  // This class overrides GetSelectedItem to return null, so the base version is named to reach the
  // stored choice. An empty path there counts as nothing chosen.
  const tCFRef* chosen = CTN3ResourcePane::GetSelectedItem();
  const bool isChosen = chosen && file && !chosen->GetPath().IsEmpty() &&
                        chosen->GetPath() == file->GetPath();
  if (auto* coloured = dynamic_cast<CCoWidget*>(cell))
    coloured->SetColour(isChosen ? HighlightColour() : kPlainCell, 0);
  return cell;
}

int CTN3LayerCanvasPane::OnPresetClicked(CWidget* cell) {
  const int index = cell->GetUserValue(0);
  const tCFRef* file = GetItemReference(index);
  CTN3CanvasPresetSource* presets = GetCanvasPresetSource();
  if (!file || !presets) return 0;
  // The choice is kept as a path in the base's reference, where CreateItemWidget finds it when the
  // cells are built again.
  if (tCFRef* chosen = CTN3ResourcePane::GetSelectedItem()) chosen->SetPath(file->GetPath());
  // A preset that does not read gives an empty record: the defaults
  // without a grain.
  CCanvasInfo paper;
  CImage8 grain;
  if (presets->ReadPreset(*file, &paper, &grain)) paper = CCanvasInfo();
  else if (grain.HasPixels()) paper.grainImage = &grain;
  // The pane copies the grain, so the local image may go when this function returns. A preset
  // without a grain clears the held one, and SetOwnPaper then looks for one in the layers and the
  // canvas.
  SetFromCanvasInfo(&paper, 1);
  // Own paper first, which clears every cell, then the chosen one shows.
  SetOwnPaper(1, 1);
  const uint32_t chosenColour = HighlightColour();
  // The position in the button list is compared with the item index, so the buttons must stand in
  // the same order as the items.
  for (size_t i = 0; i < GetItemButtons().size(); ++i) {
    const auto& button = GetItemButtons()[i];
    if (auto* coloured = dynamic_cast<CCoWidget*>(button ? button->GetWidget() : nullptr))
      coloured->SetColour(static_cast<int>(i) == index ? chosenColour : kPlainCell, 0);
  }
  if (CTN3ResourceCollection* collection = GetCollection()) collection->AddRecentItem(file, 1);
  return 0;
}

int CTN3LayerCanvasPane::OnControlClicked(CTN2Control* control, int64_t payload) {
  if (!control) return 0;
  if (control->GetControlId() == kPaperButtonId) {
    OpenGrainPicker();
    return kResultHandled;
  }
  CWidget* widget = control->GetWidget();
  if (widget && widget->GetId() == kPresetCellId) {
    OnPresetClicked(widget);
    return kResultHandled;
  }
  return CTN3ResourcePane::OnControlClicked(control, payload);
}

int CTN3LayerCanvasPane::OnControlRightClicked(CTN2Control* control, int64_t) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (!widget || widget->GetId() != kPresetCellId) return 0;
  ShowItemMenu(widget->GetUserValue(0));
  return kResultHandled;
}

int CTN3LayerCanvasPane::OnClosing(int, int, int64_t value, int64_t) {
  if (value != kOkId) return 0;
  // The layer may have gone while the pane was open: then nothing is
  // written.
  const int count = LayerCount();
  // An unknown count, below zero, does not stop the write; only a known count that the index
  // reaches or passes does.
  if (m_layerIndex < 0 || (count >= 0 && m_layerIndex >= count)) return 0;
  CCanvasInfo paper;
  if (m_ownPaper) {
    paper.grainScale = m_scale;
    paper.grainDepth = m_depth;
    paper.grainImage = m_paperImage.get();
  } else {
    // The layer's other paper values are read back so that they survive the write, and then the
    // grain is taken out. A record without a grain is what OnRefreshed reads as using the canvas's
    // paper.
    if (ReadPaper(m_layerIndex, &paper)) paper = CCanvasInfo();
    paper.grainImage = nullptr;
  }
  // The record goes in the sender's place, as in ReadPaper. It is a local and is gone once this
  // function returns.
  SendToBackbone(kMessagePaperSettings, reinterpret_cast<tCCmdTarget*>(&paper), m_layerIndex);
  return 0;
}
