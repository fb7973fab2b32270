/*
 * Runs the dialog that composes a sticker from images in wells, a grid of columns and rows, a name
 * and a category. Build binds the controls to the layout's widgets, and Refresh then puts grid,
 * name and category list into their opening state. OnUIMessage is the hub: presses and clicks go
 * to the handlers for wells and buttons, slider values to SetGridFromSlider, and the replies of
 * the category prompt and of the yes/no questions to their own steps. m_planes holds the grid; the
 * menu and the category list are text lists looked up by id.
 */
#include "ui/dialogs/StickerCreatorDialog.h"

#include <cmath>

#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/stickers/StickerManager.h"
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PopupListControl.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/kit/TextEdit.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
constexpr uint32_t kMessagePressed = 0xFF001033u;
constexpr uint32_t kMessageClicked = 0xFF001034u;
constexpr uint32_t kMessageSound = 0xFF00001Fu;
constexpr int kOpeningSound = 2;
constexpr uint32_t kShowStringPrompt = 0xB2DFA160u;
constexpr int kCategoryNotMade = static_cast<int>(0xB2D05EE8u);
constexpr int kNoCategoriesString = static_cast<int>(0xB2D05F15u);
constexpr int kCreateLabel = static_cast<int>(0xB2D06106u);
constexpr int kCancelLabel = static_cast<int>(0xB2D05E0Fu);
constexpr int kMenuLabel = 130050;
constexpr int kLoadLabel = static_cast<int>(0xB2D06104u);
constexpr int kClearLabel = static_cast<int>(0xB2D06105u);
constexpr int kColumnsLabel = static_cast<int>(0xB2D05FFBu);
// One label per plane kind: colour, height, shine, metal.
constexpr int kWellLabels[CSticker::kKindsPerGroup] = {
    static_cast<int>(0xB2D05FF6u), static_cast<int>(0xB2D05FF7u), static_cast<int>(0xB2D05FF8u),
    static_cast<int>(0xB2D05FF9u)};

// A text of the string files that is set: not empty, not "%%...".
bool IsSetText(const tCString& text) {
  return !text.IsEmpty() && !(text.GetLength() >= 2 && text.View().substr(0, 2) == u"%%");
}

}  // namespace

CTN3StickerCreatorDialog::CTN3StickerCreatorDialog() : CTN3Pane(kPaneId) {
  m_titleStringId = kTitleString;
  m_modal = 1;
  m_releaseAfterClose = 1;
  m_hasFrameMenu = 0;
}

CTN3StickerCreatorDialog::~CTN3StickerCreatorDialog() { m_controls.Clear(); }

int CTN3StickerCreatorDialog::DestroyWidgets() {
  // Controls refer to their widgets, so they are released before the base class destroys those.
  m_controls.Clear();
  return CTN3Pane::DestroyWidgets();
}

CWidget* CTN3StickerCreatorDialog::FindWell(int well) const {
  // The range check turns away ids that are no well's, such as the -1 OnButtonClicked uses for a
  // control without a parent.
  if (!m_content || well < kFirstWell || well >= kFirstWell + kWellCount) return nullptr;
  return m_content->FindChildById(well);
}

// Fails when the preview, the grid or the name field is missing; buttons, sliders, the category
// popup and single wells may be absent and are skipped.
int CTN3StickerCreatorDialog::Build(int64_t, int64_t) {
  if (!m_content) return kResultCreateFailed;
  // The handler is given the dialog as an integer argument, which OnPaneKey casts back.
  m_frame->SetKeyDownHandler(OnPaneKey, reinterpret_cast<intptr_t>(this));
  const struct {
    int id;
    int label;
  } buttons[] = {
      {kCreateButton, kCreateLabel}, {kCancelButton, kCancelLabel}, {kMenuButton, kMenuLabel}};
  for (const auto& button : buttons)
    if (CWidget* widget = m_content->FindChildById(button.id))
      m_controls.Bind<CTN3PushButton>(widget, this, button.label, button.id);
  // The shared menu list holds the resource's entries; the entry that
  // opens a sheet is the dialog's own, added once per run.
  if (CTextList* menu = CTextList::FindOrLoad(kPaneMenu, nullptr, nullptr, nullptr);
      menu && menu->GetCount() == 1)
    menu->Add(AppString(kOpenSheetEntry), kOpenSheetEntry);
  if (CWidget* popup = m_content->FindChildById(kCategoryPopup))
    m_controls.Bind<CTN3PopupListControl>(popup, this, kCategoryList, kCategoryPopup);
  if (!m_content->FindChildById(kPreview) || !m_content->FindChildById(kGrid))
    return kResultCreateFailed;
  for (int i = 0; i < kWellCount; ++i) {
    // Each well repeats the same child ids, so a control's id tells what it does and its parent's
    // id which well it belongs to; OnButtonClicked depends on this.
    CWidget* well = FindWell(kFirstWell + i);
    if (!well) continue;
    if (CWidget* image = well->FindChildById(kWellImage))
      m_controls.Bind<CTN2Button>(image, this, 0, kWellImage);
    if (CWidget* load = well->FindChildById(kWellLoad))
      m_controls.Bind<CTN3PushButton>(load, this, kLoadLabel, kWellLoad);
    if (CWidget* clear = well->FindChildById(kWellClear))
      m_controls.Bind<CTN3PushButton>(clear, this, kClearLabel, kWellClear);
    // The labels start over with each group: with four kinds, index 4 would take the colour label
    // again and index 5 the height label. A text that is not set leaves the layout's own label.
    const tCString label = AppString(kWellLabels[i % CSticker::kKindsPerGroup]);
    if (auto* text = dynamic_cast<CTxWidget*>(well->FindChildById(kWellLabel));
        text && IsSetText(label))
      text->SetText(label, 1, 0);
  }
  CTN3BlockSlider* sliders[2] = {};
  // The rows slider and its label string are reached by adding 1 to the columns ids, so
  // kRowsSlider has to follow kColumnsSlider directly.
  for (int j = 0; j < 2; ++j) {
    CTN3BlockSliderCreator creator(-1, 0, 1, 1.0f, static_cast<float>(CStickerPlaneSet::kMaxGrid),
                                   1);
    creator.suffixText = tCString(u" ");
    sliders[j] = m_controls.Bind<CTN3BlockSlider>(m_content->FindChildById(kColumnsSlider + j),
                                                  this, PayloadOf(&creator), kColumnsSlider + j);
    if (!sliders[j]) continue;
    if (auto* label = dynamic_cast<CTxWidget*>(
            sliders[j]->GetWidget()->FindChildById(CTN3BlockSlider::kLabelId)))
      label->SetText(AppString(kColumnsLabel + j), 1, 0);
  }
  if (sliders[0] && sliders[1]) {
    for (int j = 0; j < 2; ++j) {
      sliders[j]->SetNextSlider(sliders[1 - j]);
      sliders[j]->SetPreviousSlider(sliders[1 - j]);
    }
  }
  CWidget* name = m_content->FindChildById(kNameField);
  if (!name || !m_controls.Bind<CTN3TextEdit>(name, this, 0, kNameField))
    return kResultCreateFailed;
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

int CTN3StickerCreatorDialog::Refresh(int, int, int64_t first, int64_t) {
  m_controls.ResetHighlights();
  // One column and one row match the slider value 0 sent below, which SetGridFromSlider would turn
  // back into 1.
  m_planes.SetGrid(1, 1);
  for (const int slider : {kColumnsSlider, kRowsSlider}) {
    float none = 0.0f;
    if (CTN2Control* control = FindControl(slider))
      control->OnMessage(CTN3BlockSlider::kMessageValue, this, PayloadOf(&none), 1);
  }
  if (CTN2Control* name = FindControl(kNameField))
    if (CTxEdWidget* text = name->GetTextWidget())
      text->SetText(AppString(kDefaultNameString), 1, 0);
  UpdateClearButtons(-1);
  UpdateWellThumbnails(-1);
  SelectWell(GetSelectedWell(), 0);
  UpdateGrid(0);
  // The low 32 bits name the category by its serial. 0 becomes -1, and when no serial matches, the
  // list shows its first row.
  const auto category = static_cast<int32_t>(first & 0xFFFFFFFF);
  FillCategoryList(category ? category : -1, 0);
  PanePlacement placement;
  placement.xCentre = 1;
  placement.yCentre = 1;
  m_frame->PlaceOnScreen(placement, kPlacementMainWindow, 0);
  SendToBackdrop(kMessageSound, this, kOpeningSound);
  return 0;
}

int CTN3StickerCreatorDialog::OnOpened() {
  if (CTN2Control* name = FindControl(kNameField))
    if (CTxEdWidget* text = name->GetTextWidget()) text->TakeFocus(1);
  return 0;
}

void CTN3StickerCreatorDialog::ApplyTint(uint32_t colour, int redraw) {
  m_controls.SetTint(colour);
  if (redraw && m_content) m_content->Present();
}

void CTN3StickerCreatorDialog::SetGridFromSlider(int slider, float value) {
  if (!std::isfinite(value)) return;
  // Maps 0 to 1 onto 1 to kMaxGrid in whole steps: with a limit of 9, 0.5 would give 0.5 * 8 + 1 =
  // 5.
  const int count = static_cast<int>(std::nearbyint(value * (CStickerPlaneSet::kMaxGrid - 1))) + 1;
  if (slider == kColumnsSlider) m_planes.SetGrid(count, m_planes.GetRows());
  if (slider == kRowsSlider) m_planes.SetGrid(m_planes.GetColumns(), count);
  UpdateGrid(1);
}

int CTN3StickerCreatorDialog::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                          int) {
  // Only the controls' messages come from a control: a menu's choice, for
  // one, names its menu by a number in the sender's place.
  const bool fromControl = code == kMessagePressed || code == kMessageClicked ||
                           code == CTN3BlockSlider::kMessageValueChosen;
  // dynamic_cast reads the object behind the pointer, so a menu number in the sender's place must
  // not reach it.
  auto* control = fromControl ? dynamic_cast<CTN2Control*>(sender) : nullptr;
  switch (code) {
    case kMessagePressed:
      return control ? OnControlPressed(control) : 0;
    case kMessageClicked:
      return control ? OnButtonClicked(control) : 0;
    case CTN3BlockSlider::kMessageValueChosen:
      if (const float* value = PointerOf<const float>(payload); control && value)
        SetGridFromSlider(control->GetControlId(), *value);
      return 0;
    case kMessagePromptReply: {
      auto* prompt = dynamic_cast<CTN3Pane*>(sender);
      const auto* text = PointerOf<const tCString>(payload);
      // A reply needs another pane as its sender and a text; a message from this pane itself is
      // not taken for one.
      if (!prompt || prompt == this || !text) return 0;
      OnCategoryNamed(*text);
      return kResultHandled;
    }
    case kMessageYesNoReply: {
      auto* question = dynamic_cast<CTN3Pane*>(sender);
      if (!question) return 0;
      const int asked = question->GetQuestionId();
      // The question's id shows whether the answer belongs here; replies to other questions are
      // passed over with 0.
      if (asked != kOverwriteQuestion && asked != kBuiltInQuestion) return 0;
      // Yes closes with the Create button's id. With another answer the dialog stays open, but the
      // reply still counts as handled.
      if (payload == 1) Close(1, 1, kCreateButton, 0);
      return kResultHandled;
    }
    default:
      return 0;
  }
}

int CTN3StickerCreatorDialog::OnButtonClicked(CTN2Control* control) {
  CWidget* parent = control->GetWidget() ? control->GetWidget()->GetParent() : nullptr;
  const int well = parent ? parent->GetId() : -1;
  switch (control->GetControlId()) {
    case kCreateButton:
      return Create();
    case kCancelButton:
      return Close(0, 1, kCancelButton, 0);
    case kMenuButton: {
      CTN3UIManager* ui = GetUIManager();
      CTN3MenuInfo request;
      request.prebuiltMenu = CTextList::FindOrLoad(kPaneMenu, nullptr, nullptr, nullptr);
      request.descriptionId = kPaneMenu;
      request.anchorWidget = control->GetWidget();
      if (CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr)
        menus->ShowPopupMenu(&request, this);
      return kResultHandled;
    }
    case kWellImage:
      // A filled well is selected, while an empty one asks for a file, as its Load button does.
      if (GetWellImage(well)) return SelectWell(well, 1);
      return LoadWellFromFile(well);
    case kWellLoad:
      return LoadWellFromFile(well);
    case kWellClear:
      return ClearWell(well, 1);
    default:
      return 0;
  }
}

int CTN3StickerCreatorDialog::OnControlPressed(CTN2Control* control) {
  // A press on a well's image is tried as a drag; the parent gives the well, as in
  // OnButtonClicked.
  if (control->GetControlId() != kWellImage || !control->GetWidget()) return 0;
  CWidget* well = control->GetWidget()->GetParent();
  return well ? DragFromWell(well->GetId()) : 0;
}

int CTN3StickerCreatorDialog::OnMenuChoice(int menu, int item) {
  if (menu != kPaneMenu) return 0;
  if (item == kOpenSheetEntry) return OpenSheetIntoWells();
  if (item != kNewCategoryEntry) return 0;
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return 0;
  tCPoint cursor;
  if (CAppBase* app = GetApp()) app->GetCursorPos(cursor);
  // The prompt is given the pointer's position. The name typed does not return from ExecuteCommand
  // but arrives in OnUIMessage as kMessagePromptReply, which leads to OnCategoryNamed.
  CTN3StringPromptSetup setup(kCategoryPrompt, cursor.x, cursor.y, tCString(),
                              CTN3StringPromptSetup::kAnyText, AppString(kCategoryPrompt), -1);
  ui->ExecuteCommand(kShowStringPrompt, CommandParameter::Record(&setup), this);
  return kResultHandled;
}

CStickerManager* CTN3StickerCreatorDialog::StickerManager() {
  // The query is given the address of this local to fill in; it stays null when nothing answers,
  // so callers test for that.
  CStickerManager* manager = nullptr;
  QueryBackbone(CStickerManager::kQueryManager, this, PayloadOf(&manager));
  return manager;
}

int CTN3StickerCreatorDialog::OnCategoryNamed(const tCString& name) {
  CStickerManager* manager = StickerManager();
  if (!manager) {
    ReportError(kResultBadParameter, AppString(kCategoryNotMade));
    return 0;
  }
  CTN3ResourceCollection* collection = manager->GetCollection();
  if (!collection) return 0;
  if (const int result = collection->CreateCategory(name, 1)) {
    ReportError(result, AppString(kCategoryNotMade));
    return 0;
  }
  // CreateCategory returns a result code, not the new category, so it is looked up by name to get
  // the serial that selects it in the refilled list.
  const CTN3ResourceCategory* made = collection->FindCategoryByName(name);
  return FillCategoryList(made ? made->GetSerial() : -1, 1);
}

int CTN3StickerCreatorDialog::FillCategoryList(int categorySerial, int redraw) {
  CStickerManager* manager = StickerManager();
  CTN3ResourceCollection* collection = manager ? manager->GetCollection() : nullptr;
  if (!collection) return kResultBadParameter;
  CTextList* list = CTextList::FindOrLoad(kCategoryList, nullptr, nullptr, nullptr);
  if (!list) return kResultBadParameter;
  list->Clear();
  // chosen is a row of the list, not a category index, since null categories are skipped: with A,
  // null, B, choosing B gives row 1 although i is 2.
  int chosen = -1;
  for (int i = 0; i < collection->GetCategoryCount(); ++i) {
    const CTN3ResourceCategory* category = collection->GetCategory(i);
    if (!category) continue;
    // Read before Add, the count is the row this category is about to take.
    if (category->GetSerial() == categorySerial) chosen = list->GetCount();
    list->Add(category->GetName(), category->GetSerial());
  }
  auto* popup = dynamic_cast<CTN3PopupListControl*>(FindControl(kCategoryPopup));
  const int empty = list->GetCount() == 0;
  // The placeholder row carries a string id as its value, not a category serial, and the popup is
  // made inactive below while it is shown.
  if (empty) list->Add(AppString(kNoCategoriesString), kNoCategoriesString);
  if (popup) {
    // The popup takes its row as a float, and without a match the first row is shown.
    float shown = chosen < 0 ? 0.0f : static_cast<float>(chosen);
    popup->OnMessage(CTN3PopupListControl::kMessageValue, this, PayloadOf(&shown), 1);
    popup->SetActive(!empty, 1, 0);
  }
  if (redraw && m_content) m_content->Present();
  return 0;
}

int CTN3StickerCreatorDialog::OnPaneKey(intptr_t data, CWidget* widget, CWidget** handled,
                                        int key) {
  auto* dialog = reinterpret_cast<CTN3StickerCreatorDialog*>(data);
  // Other keys return 0 and leave handled untouched.
  if (key != kEnterKey && key != kEscapeKey) return 0;
  if (handled) *handled = widget;
  // Enter does the same as the Create button; Escape closes as Cancel does, but with button id 0.
  if (key == kEnterKey) return dialog->Create();
  return dialog->Close(0, 1, 0, 0);
}
