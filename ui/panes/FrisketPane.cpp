#include "ui/panes/FrisketPane.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "content/library/ContentNames.h"
#include "content/library/ImmutableTexts.h"
#include "content/library/ResourceCollection.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketRecording.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/AppBase.h"
#include "framework/app/TimeStep.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/TxWidget.h"
#include "paint/undo/UndoStencil.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/Button.h"
#include "ui/kit/Fade.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/PaneText.h"

namespace {

// The stencil messages after which category 10 is listed again.
constexpr uint32_t kMessageCanvasSetUp = 0xFF000002u;
constexpr uint32_t kMessageStencilCreated = 0xFF001085u;
constexpr uint32_t kMessageStencilListChanged = 0xFF001086u;
constexpr uint32_t kMessageAllStencilsHiding = 0xFF001088u;
constexpr uint32_t kMessageStencilRemoved = 0xFF00108Cu;
constexpr uint32_t kMessageStencilsRestored = 0xFF00109Fu;
constexpr uint32_t kMessageStencilFromLayer = 0xFF0010A0u;
// One stencil changed: a record {index, stencil}; the sender; a pointer.
constexpr uint32_t kMessageStencilFlipped = 0xFF00108Fu;
constexpr uint32_t kMessageStencilFlippedVertically = 0xFF001090u;
constexpr uint32_t kMessageStencilInverted = 0xFF001091u;
constexpr uint32_t kMessageThumbnailChanged = 0xFF001092u;
constexpr uint32_t kMessageStencilShown = 0xFF001097u;
constexpr uint32_t kMessageStencilTurned = 0xFF00109Bu;
constexpr uint32_t kMessageFilesImported = 0xFF001112u;
// The fade of a category-10 cell's buttons.
constexpr float kFadeStep = 1.0f;
constexpr int kCellLabelShrinkSteps = 6;
constexpr float kSmallestBeforeShrink = 10.0f;

struct SChangedStencil {
  int32_t index;
  CFrisketWidget* stencil;
};

int Run(uint32_t command, const CommandParameter& parameter, tCCmdTarget* requester) {
  CTN3UIManager* ui = GetUIManager();
  return ui ? ui->ExecuteCommand(command, parameter, requester) : kResultCreateFailed;
}

// Shrinks the cell's label to fit and places it by its size.
void FitCellLabel(CTxWidget* label, int cellWidth) {
  const int room = cellWidth - CTN3FrisketPane::kCellLabelRoom;
  for (int step = 0; step < kCellLabelShrinkSteps && label->GetWidth() > room &&
                     label->GetPointSize() >= kSmallestBeforeShrink;
       ++step)
    label->SetPointSize(label->GetPointSize() - 1.0f, 1, 0);
  switch (static_cast<int>(std::lround(label->GetPointSize()))) {
    case 9:
      label->SetY(3.0f, 0);
      break;
    case 10:
    case 11:
      label->SetY(2.0f, 0);
      break;
    case 12:
      label->SetY(1.0f, 0);
      break;
    case 13:
      label->SetY(0.0f, 0);
      break;
    default:
      break;
  }
}

}  // namespace

CTN3FrisketPane::CTN3FrisketPane() {
  m_layoutId = kPaneId;
  m_stateTag = kStateTag;
}

CTN3FrisketPane::~CTN3FrisketPane() { m_stencilButtons.clear(); }

int CTN3FrisketPane::DestroyWidgets() {
  m_stencilButtons.clear();
  return CTN3ResourcePane::DestroyWidgets();
}

CTN3FrisketManager* CTN3FrisketPane::Friskets() const {
  CTN3UIManager* ui = GetUIManager();
  return ui ? ui->GetFrisketManager() : nullptr;
}

CTN3ResourceCollection* CTN3FrisketPane::GetCollection() {
  CTN3FrisketManager* friskets = Friskets();
  return friskets ? friskets->GetCollection() : nullptr;
}

int CTN3FrisketPane::GetStencilCount() {
  int32_t count = 0;
  QueryBackdrop(kQueryStencilCount, this, PayloadOf(&count));
  return count;
}

CFrisketWidget* CTN3FrisketPane::GetStencil(int index) {
  if (index < 0 || index >= GetStencilCount()) return nullptr;
  SStencilQuery query;
  query.index = index;
  if (QueryBackdrop(kQueryStencilAt, this, PayloadOf(&query))) return nullptr;
  return dynamic_cast<CFrisketWidget*>(query.stencil);
}

int CTN3FrisketPane::IsNewRulerItem(const tCFRef* item) const {
  const tCString path = ImmutableText(kNewRulerPathString);
  return item && !path.IsEmpty() && item->GetPath() == path ? 1 : 0;
}

int CTN3FrisketPane::IsRulersCategory(int id) {
  CTN3ResourceCollection* collection = GetCollection();
  CTN3ResourceCategory* category =
      collection && id >= kFirstLibraryCategory ? collection->FindCategoryById(id) : nullptr;
  const tCString rulers = ImmutableText(kRulersFolderString);
  return category && !rulers.IsEmpty() && SameContentName(category->GetName(), rulers) ? 1 : 0;
}

int CTN3FrisketPane::AddSpecialCategories() {
  if (const int result = AddSpecialCategory(kCanvasCategory, kCanvasRowString)) return result;
  if (const int result = AddSpecialCategory(kRecentCategory, kRecentRowString)) return result;
  m_updatesEnabled = 1;
  return 0;
}

int CTN3FrisketPane::BuildExtraControls() {
  CWidget* root = Content();
  if (!root) return 0;
  const struct {
    int id;
    int look;
  } buttons[] = {{kPaneMenuButtonId, kMenuLook}, {kImportButtonId, 0}};
  for (const auto& button : buttons)
    if (CWidget* widget = root->FindChildById(button.id))
      if (!m_controls.Bind<CTN3PushButton>(widget, this, button.look, button.id))
        widget->SetVisible(0, 0);
  return 0;
}

int CTN3FrisketPane::OnRefreshed(int64_t) {
  m_updatesEnabled = 1;
  return RefreshStencils(nullptr, 0, 1);
}

int CTN3FrisketPane::OnCategoryItemsLoaded(int id) {
  if (!GetCollection() || id < kFirstLibraryCategory || !IsRulersCategory(id)) return 0;
  InsertItem(0, std::unique_ptr<tCFRef>(new (std::nothrow)
                                            tCFRef(ImmutableText(kNewRulerPathString))));
  return 0;
}

int CTN3FrisketPane::OnAddButton() {
  return Run(kAddCategoryCommand, CommandParameter(), this);
}

int CTN3FrisketPane::OnCategorySelected(int id) {
  if (CTN2Control* import = FindControl(kImportButtonId))
    import->SetActive(id != kRecentCategory && id != kCanvasCategory, 1, 0);
  return 0;
}

int CTN3FrisketPane::GetItemCount(int id) {
  return id == kCanvasCategory ? GetStencilCount() : -1;
}

int CTN3FrisketPane::OnItemGridCleared() {
  m_stencilButtons.clear();
  return 0;
}

int CTN3FrisketPane::ApplyTintColour(uint32_t colour) {
  for (const auto& button : m_stencilButtons) button->SetTint(colour, 0);
  return 0;
}

CWidget* CTN3FrisketPane::CreateItemWidget(int id, int index, CWidget* parent) {
  const bool canvas = id == kCanvasCategory;
  CWidget* cell = CCoWidget::CreateFromResource(canvas ? kCanvasCellId : kLibraryCellId, nullptr,
                                                nullptr);
  if (!cell) return nullptr;
  if (parent->AddChild(cell, 0)) {
    delete cell;
    return nullptr;
  }
  if (canvas) {
    if (BuildStencilCell(cell, index)) {
      parent->DeleteChild(cell, 0);
      return nullptr;
    }
  } else if (GetItemReference(index)) {
    SetItemThumbnail(cell, index);
  }
  auto* label = dynamic_cast<CTxWidget*>(cell->FindChildById(kNameId));
  const tCFRef* item = GetItemReference(index);
  if (label && !canvas && item) {
    label->SetText(IsNewRulerItem(item) ? PaneText(kNewRulerLabelString) : item->GetName(), 1, 0);
    FitCellLabel(label, cell->GetWidth());
  }
  return cell;
}

int CTN3FrisketPane::BuildStencilCell(CWidget* cell, int index) {
  SetStencilThumbnail(cell, index);
  if (CWidget* holder = cell->FindChildById(kCellButtonsId)) {
    auto* fade = new (std::nothrow) CTimeStep(0.0f, 0.0f, kFadeStep, 1.0f, 1);
    if (fade && holder->SetUserObject(0, fade)) {
      holder->SetTickHandler(FadeCellButtons, reinterpret_cast<intptr_t>(this));
      CTN3ControlList::LetEventsThrough(holder);
    } else {
      delete fade;
    }
  }
  for (const int id : {kShowHideId, kStencilMenuButtonId}) {
    CWidget* widget = cell->FindChildById(id);
    if (!widget) continue;
    widget->SetUserValue(0, index);
    std::unique_ptr<CTN3PushButton> button(new (std::nothrow) CTN3PushButton());
    const int64_t look = id == kShowHideId ? kShowHideLook : kMenuLook;
    if (!button || button->Create(widget, this, look, id)) return kResultCreateFailed;
    CTN3ControlList::LetEventsThrough(widget);
    if (id == kShowHideId) ShowEyeAlone(*widget);
    if (CTN3UIManager* ui = GetUIManager()) button->SetTint(ui->GetInterfaceTint(), 0);
    m_stencilButtons.push_back(std::move(button));
  }
  return 0;
}

// The show/hide button is too narrow for its eye and a word: the eye
// stands alone in its middle.
void CTN3FrisketPane::ShowEyeAlone(CWidget& button) {
  if (CWidget* label = button.FindChildById(CTN3PushButton::kLabelId)) label->SetVisible(0, 0);
  if (CWidget* eye = button.FindChildById(CTN3PushButton::kStateImageId))
    eye->SetX(static_cast<float>((button.GetWidth() - eye->GetWidth()) / 2), 0);
}

int CTN3FrisketPane::OnItemControlCreated(int id, int index, CTN2Button*) {
  if (id != kCanvasCategory) return 0;
  m_updatesEnabled = 1;
  return UpdateStencilButton(nullptr, index, nullptr, 0);
}

tCPoint CTN3FrisketPane::FitThumbnail(int64_t width, int64_t height, tCPoint box) {
  if (width <= 0 || height <= 0 || box.x <= 0 || box.y <= 0) return tCPoint(0, 0);
  const double scale = std::max(static_cast<double>(width) / box.x,
                                static_cast<double>(height) / box.y);
  const auto side = [scale](int64_t extent) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(extent) / scale)));
  };
  return tCPoint(side(width), side(height));
}

int CTN3FrisketPane::SetItemThumbnail(CWidget* cell, int index) {
  auto* thumbnail = dynamic_cast<CMaskWidget*>(cell->FindChildById(kMaskThumbnailId));
  const tCFRef* item = GetItemReference(index);
  if (!thumbnail || !item) return 0;
  // The mark's text is drawn only for the cells that show it.
  auto* mark = dynamic_cast<CTxWidget*>(cell->FindChildById(kBuiltInMark));
  const auto showMark = [mark] {
    if (!mark) return;
    mark->SetText(PaneText(kBuiltInMark), 1, 0);
    mark->SetVisible(1, 0);
  };
  if (IsNewRulerItem(item)) {
    showMark();
    if (CWidget* picture = CCoWidget::CreateFromResource(kNewRulerPicture, nullptr, nullptr)) {
      if (CWidget* parent = thumbnail->GetParent(); !parent || parent->AddChild(picture, 0))
        delete picture;
      else
        picture->SetVisible(1, 0);
    }
    if (CWidget* parent = thumbnail->GetParent()) parent->DeleteChild(thumbnail, 0);
    return 0;
  }
  // A picture that cannot be read leaves the cell empty.
  CImage8 picture;
  if (LoadImageFromFile(item, &picture, nullptr)) return 0;
  CTN3ResourceCollection* collection = GetCollection();
  if (collection && collection->IsBuiltInFile(item)) showMark();
  const tCPoint size = FitThumbnail(picture.GetWidth(), picture.GetHeight(),
                                    tCPoint(thumbnail->GetWidth(), thumbnail->GetHeight()));
  if (size.x <= 0) return 0;
  thumbnail->SetSizePoint(size, 0);
  thumbnail->SetY(static_cast<float>(ThumbnailTop(cell->GetHeight(), size.y)), 0);
  std::unique_ptr<CImage8> mask(new (std::nothrow) CImage8(size.x, size.y));
  if (!mask || ResampleImage(mask.get(), &picture, 1)) return 0;
  thumbnail->SetImage(mask.release(), 0, 0);
  thumbnail->SetVisible(1, 0);
  return 0;
}

int CTN3FrisketPane::SetStencilThumbnail(CWidget* cell, int index) {
  auto* thumbnail = dynamic_cast<CImWidget*>(cell->FindChildById(kStencilThumbnailId));
  CFrisketWidget* stencil = thumbnail ? GetStencil(index) : nullptr;
  if (!stencil) return 0;
  // The stencil draws itself into the picture the widget holds at its size.
  stencil->RenderThumbnail(thumbnail->GetImage());
  thumbnail->RefreshEffects(0);
  thumbnail->SetVisible(1, 0);
  return 0;
}

int CTN3FrisketPane::UpdateStencilButton(CFrisketWidget* stencil, int index,
                                         CTN3PushButton* button, int redraw) {
  if (!Friskets() || GetCurrentCategory() != kCanvasCategory || (!stencil && index < 0)) return 0;
  if (index < 0) index = Friskets()->IndexOf(stencil);
  if (index < 0) return 0;
  if (!stencil) stencil = GetStencil(index);
  if (!stencil || index >= static_cast<int>(GetItemButtons().size())) return 0;
  if (!button) {
    CWidget* cell = GetItemButtons()[index]->GetWidget();
    CWidget* widget = cell ? cell->FindChildById(kShowHideId) : nullptr;
    for (const auto& own : m_stencilButtons)
      if (own->GetWidget() == widget) button = own.get();
  }
  CWidget* widget = button ? button->GetWidget() : nullptr;
  if (!widget) return 0;
  const int hidden = stencil->IsVisible() ? 0 : 1;
  widget->SetOpacity(hidden ? 255 : widget->GetOpacity(), 0);
  if (auto* state = dynamic_cast<CMaskWidget*>(widget->FindChildById(CTN3PushButton::kStateImageId)))
    state->SelectImage(hidden, 0, redraw && IsShown());
  widget->SetUserValue(5, hidden);
  return 0;
}

// The buttons of a cell show while the pointer is over it; a hidden
// stencil's show/hide button always.
int CTN3FrisketPane::FadeCellButtons(intptr_t, CWidget* holder) {
  auto* fade = dynamic_cast<CTimeStep*>(holder->GetUserObject(0));
  CAppBase* app = GetApp();
  CWidget* parent = holder->GetParent();
  if (!fade || !app || !parent) return 0;
  tCPoint point;
  app->GetCursorPos(point);
  parent->RootToLocalPoint(point);
  const tCRect& frame = holder->GetFrame();
  const bool inside = point.x >= frame.left && point.x <= frame.right && point.y >= frame.top &&
                      point.y <= frame.bottom;
  const float target = inside ? 255.0f : 0.0f;
  if (fade->GetTarget() != target) RestartFadeTowards(*fade, target, kFadeStep);
  const int opacity = static_cast<int>(std::lround(fade->GetValue()));
  for (int i = 0; i < holder->GetChildCount(); ++i) {
    CWidget* child = holder->GetChildAt(i);
    if (child->IsVisible() && child->GetUserValue(5) != 1 && child->GetOpacity() != opacity)
      child->SetOpacity(opacity, 0);
  }
  return 0;
}

int CTN3FrisketPane::RefreshStencils(CFrisketWidget* stencil, int redraw, int evenHidden) {
  if (!m_updatesEnabled || !Friskets() || GetCurrentCategory() != kCanvasCategory) return 0;
  if (!IsShown() && !evenHidden) return 0;
  if (stencil) {
    const int index = Friskets()->IndexOf(stencil);
    for (const auto& button : GetItemButtons())
      if (button->GetWidget()->GetUserValue(0) == index)
        SetStencilThumbnail(button->GetWidget(), index);
    UpdateStencilButton(stencil, -1, nullptr, 0);
  } else {
    SelectCategory(kCanvasCategory, redraw);
  }
  if (redraw && GetWidget()) GetWidget()->Present();
  return 0;
}

int CTN3FrisketPane::ToggleStencilShown(int index) {
  CFrisketWidget* stencil = GetStencil(index);
  if (!stencil) return 0;
  SendToBackbone(kMessageStencilWillChange, this, PayloadOf(stencil));
  stencil->SetShown(stencil->IsVisible() ? 0 : 1, 1, 1);
  return RecordStencilShown(*stencil);
}

int CTN3FrisketPane::ShowStencilMenu(int index) {
  CFrisketWidget* stencil = GetStencil(index);
  CTN3UIManager* ui = GetUIManager();
  CTN3FrisketManager* stencils = ui ? ui->GetFrisketManager() : nullptr;
  if (!stencil || !stencils) return 0;
  return stencils->ShowStencilMenu(stencil);
}

int CTN3FrisketPane::OnControlClicked(CTN2Control* control, int64_t payload) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  switch (widget ? widget->GetId() : -1) {
    case kShowHideId:
      ToggleStencilShown(widget->GetUserValue(0));
      return kResultHandled;
    case kStencilMenuButtonId:
      ShowStencilMenu(widget->GetUserValue(0));
      return kResultHandled;
    case kPaneMenuButtonId: {
      CTN3UIManager* ui = GetUIManager();
      if (CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr) {
        CTN3MenuInfo request;
        request.descriptionId = kPaneMenu;
        menus->ShowPopupMenu(&request, this);
      }
      return kResultHandled;
    }
    case kImportButtonId:
      if (CTN3FrisketManager* friskets = Friskets())
        friskets->ImportIntoCategory(GetCurrentCategory());
      return kResultHandled;
    default:
      return CTN3ResourcePane::OnControlClicked(control, payload);
  }
}

int CTN3FrisketPane::OnControlRightClicked(CTN2Control* control, int64_t) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (!widget || widget->GetId() != kLibraryCellId) return 0;
  ShowItemMenu(widget->GetUserValue(0));
  return kResultHandled;
}

int CTN3FrisketPane::OnControlPressed(CTN2Control* control, int64_t) {
  CWidget* widget = control ? control->GetWidget() : nullptr;
  if (!widget || widget->GetId() != kLibraryCellId) return 0;
  TrackItemPress(control);
  return kResultHandled;
}

int CTN3FrisketPane::OnPaneControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                        int) {
  switch (code) {
    case kMessageCanvasSetUp:
    case kMessageStencilCreated:
    case kMessageStencilListChanged:
    case kMessageStencilRemoved:
    case kMessageStencilsRestored:
    case kMessageStencilFromLayer:
      m_updatesEnabled = 1;
      RefreshStencils(nullptr, 1, 0);
      return 0;
    case kMessageAllStencilsHiding:
      m_updatesEnabled = payload != 0 ? 1 : 0;
      return 0;
    case kMessageStencilFlipped:
    case kMessageStencilFlippedVertically:
    case kMessageStencilInverted:
      if (const auto* changed = PointerOf<SChangedStencil>(payload))
        RefreshStencils(changed->stencil, 1, 0);
      return 0;
    case kMessageThumbnailChanged:
      RefreshStencils(dynamic_cast<CFrisketWidget*>(sender), 1, 0);
      return 0;
    case kMessageStencilShown:
      UpdateStencilButton(PointerOf<CFrisketWidget>(payload), -1, nullptr, 1);
      return 0;
    case kMessageStencilTurned:
      if (auto* const* stencil = PointerOf<CFrisketWidget*>(payload); stencil && *stencil)
        RefreshStencils(*stencil, 1, 0);
      return 0;
    case kMessageFilesImported:
      if (static_cast<int32_t>(payload) == GetCurrentCategory())
        SelectCategory(GetCurrentCategory(), 1);
      return 0;
    default:
      return 0;
  }
}
