/*
 * Runs the new-painting dialog on top of the resize pane: it trims and shifts the inherited
 * layout, binds the image and paper controls, and routes their clicks and menu choices. Refresh
 * saves the document's modified flag and resets the image and paper chosen earlier. The user then
 * edits m_image, m_preset and the inherited size fields in any order. OnClosed ends the run: OK
 * packs that state into a project description for the backbone, and any other result sends the
 * saved flag back.
 */
#include "ui/dialogs/NewFile.h"

#include <algorithm>
#include <new>

#include "canvas/PaperPreview.h"
#include "content/library/CanvasPreset.h"
#include "content/library/CanvasPresetManager.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/AppBase.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "ui/dialogs/SizeUnits.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/WidgetDecorations.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

// Both panels hold widgets with these ids, so they are looked up inside one panel through ChildOf
// and not through the dialog-wide FindWidget.
constexpr int kPercentSigns[] = {102014, 102015};
constexpr int kFieldLabels[] = {102010, 102011};
constexpr int kPixelPanelParts[] = {102012, CTN2ResizePane::kWidthField, 102013,
                                    CTN2ResizePane::kHeightField};
constexpr int kUnitPanelParts[] = {CTN2ResizePane::kUnitWidthLabel, CTN2ResizePane::kUnitWidthField,
                                   CTN2ResizePane::kUnitHeightLabel,
                                   CTN2ResizePane::kUnitHeightField};
constexpr int kPercentFields[] = {
    CTN2ResizePane::kWidthPercentField, CTN2ResizePane::kHeightPercentField,
    CTN2ResizePane::kUnitWidthPercentField, CTN2ResizePane::kUnitHeightPercentField};
constexpr int kPixelRing[] = {CTN2ResizePane::kWidthField, CTN2ResizePane::kHeightField,
                              CTN2ResizePane::kResolutionField};
constexpr int kUnitRing[] = {CTN2ResizePane::kUnitResolutionField, CTN2ResizePane::kUnitWidthField,
                             CTN2ResizePane::kUnitHeightField};

// Moves relative to the present position, so a second call moves the widget again; a null widget
// is ignored, which lets callers pass a failed lookup straight in.
void Shift(CWidget* widget, int dx, int dy) {
  if (!widget) return;
  const tCPointF at = widget->GetFloatPosition();
  widget->SetPosition(at.x + static_cast<float>(dx), at.y + static_cast<float>(dy), 0);
}

CWidget* ChildOf(CWidget* parent, int id) { return parent ? parent->FindChildById(id) : nullptr; }

}  // namespace

CTN3NewFile::CTN3NewFile() : CTN2ResizePane(kPaneId) {
  m_titleStringId = kPaneId;
  m_releaseAfterClose = 1;
  // Width and height of a new painting are not linked.
  m_keepProportions = 0;
}

CTN3NewFile::~CTN3NewFile() = default;

// AdjustLayout has to run before the base Build and ShiftFields after it, because ShiftFields
// looks up the two size buttons as controls, not as bare widgets. A failure of the base Build
// stops before any image control is bound.
int CTN3NewFile::Build(int64_t first, int64_t second) {
  AdjustLayout();
  if (const int result = CTN2ResizePane::Build(first, second)) return result;
  ShiftFields();
  BindImageControls();
  return 0;
}

// What only an existing painting has goes before the resize pane binds
// its controls.
void CTN3NewFile::AdjustLayout() {
  for (int id : {kKeepProportionsToggle, kCropArea, kAnchorMenuButton}) {
    CWidget* widget = FindWidget(id);
    if (widget && widget->GetParent()) widget->GetParent()->DeleteChild(widget, 0);
  }
  // Hidden, not deleted as the widgets above are, so a lookup by id still finds it; the same goes
  // for the percent signs and fields.
  if (CWidget* preview = FindWidget(kPreviewContainer)) preview->SetVisible(0, 0);
  // The panels slide inside a holder that clips them: the holder moves up.
  if (CWidget* panel = FindWidget(kPixelPanel)) Shift(panel->GetParent(), 0, -kRowHeight);
  for (int id : {kPixelPanel, kUnitPanel}) {
    CWidget* panel = FindWidget(id);
    for (int sign : kPercentSigns)
      if (CWidget* widget = ChildOf(panel, sign)) widget->SetVisible(0, 0);
  }
  for (int id : kPercentFields)
    if (CWidget* field = FindWidget(id)) field->SetVisible(0, 0);
  Shift(FindWidget(kBackgroundImage), 0, -kRowHeight);
}

void CTN3NewFile::ShiftFields() {
  CWidget* pixels = FindWidget(kPixelPanel);
  CWidget* units = FindWidget(kUnitPanel);
  for (int id : kFieldLabels) {
    Shift(ChildOf(pixels, id), kFieldShift, 0);
    Shift(ChildOf(units, id), kFieldShift, 0);
  }
  for (int id : kPixelPanelParts) Shift(ChildOf(pixels, id), kFieldShift, 0);
  for (int id : kUnitPanelParts) Shift(ChildOf(units, id), kFieldShift, 0);
  for (int id : {kWindowSizeButton, kTracingSizeButton}) {
    CTN2Control* button = FindControl(id);
    if (!button) continue;
    CWidget* widget = button->GetWidget();
    // The widget is widened first, and OnResize then lets the control follow its new width.
    widget->SetWidth(static_cast<float>(widget->GetWidth() + kButtonWidening), 0);
    button->OnResize(0);
  }
}

void CTN3NewFile::BindImageControls() {
  for (int id : {kPresetButton, kImageMenuButton})
    if (CWidget* widget = FindWidget(id))
      m_controls.Bind<CTN3PushButton>(widget, this, kMenuButtonLabel, -1);
  for (int id : {kPaperPreview, kImageThumbnail}) {
    CWidget* widget = FindWidget(id);
    if (!widget) continue;
    AddOverlayImageChild(widget, 0);
    CTN2Control* button = m_controls.Bind<CTN2Button>(widget, this, 0, -1);
    // The tool tips reuse the ids of the menu items that do the same as a click: the paper preview
    // opens the canvas pane, the thumbnail asks for an image.
    if (button) button->SetToolTipId(id == kPaperPreview ? kCanvasSettingsItem : kChooseImageItem);
  }
}

int CTN3NewFile::Refresh(int transition, int redraw, int64_t first, int64_t second) {
  // Zeroed before the query, so an unanswered query leaves "not modified" to be sent back on
  // Cancel.
  m_savedModified = 0;
  QueryBackbone(kMessageModifiedFlag, this, PayloadOf(&m_savedModified));
  if (const int result = CTN2ResizePane::Refresh(transition, redraw, first, second)) return result;
  ClearImage(0);
  m_preset.reset();
  m_paperChosen = 0;
  // ShowPaper fills m_preset again through GetCanvasPreset. A non-null m_preset therefore doesn't
  // mean that the user chose a paper; only m_paperChosen says so.
  ShowPaper(0);
  return 0;
}

CTxEdWidget* CTN3NewFile::NextField(int fieldId, int forward) {
  // A field outside the pixel ring gives -1 and is tried in the unit ring; one in neither ring
  // yields null.
  int next = NextInRing(kPixelRing, fieldId, forward);
  if (next == -1) next = NextInRing(kUnitRing, fieldId, forward);
  return next == -1 ? nullptr : FieldText(next);
}

int CTN3NewFile::OnButton(CTN2Control* control) {
  const int id = control->GetControlId();
  // Ids above kTracingSizeButton leave here, so a new case in the switch is reached only if its id
  // is not greater than that one.
  if (id > kTracingSizeButton) return CTN2ResizePane::OnButton(control);
  switch (id) {
    case kTracingSizeButton:
      // The pair -1, -1 stands for no image. Each side is clamped on its own to the range a
      // painting may have.
      if (m_imageSize.x != -1 && m_imageSize.y != -1)
        UpdateFields(1, std::clamp(m_imageSize.x, kMinPaintingSide, kMaxPaintingSide),
                     std::clamp(m_imageSize.y, kMinPaintingSide, kMaxPaintingSide), 1);
      return 0;
    case kPaperPreview:
      OpenCanvasPane();
      return 0;
    case kImageThumbnail:
      return ChooseImage();
    case kPresetButton:
      return ShowPresetMenu(control->GetWidget());
    case kImageMenuButton: {
      CTN3UIManager* manager = GetUIManager();
      CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
      if (!menus) return 0;
      CTN3MenuInfo request;
      // The request keeps only the address of this array, so the array has to live until
      // ShowPopupMenu returns.
      tCArray<int> disabled;
      FillImageMenu(request, disabled);
      request.anchorWidget = control->GetWidget();
      return menus->ShowPopupMenu(&request, this);
    }
    default:
      return CTN2ResizePane::OnButton(control);
  }
}

void CTN3NewFile::FillImageMenu(CTN3MenuInfo& request, tCArray<int>& disabled) const {
  request.descriptionId = kImageMenu;
  if (!m_image) disabled.Add(kClearImageItem);
  request.disabledIds = &disabled;
}

// The image menu is consumed whichever item was picked. The preset menu consumes only its settings
// item. Presets arrive under a menu id of their category, so other ids go to OnPresetChosen first
// and reach the base class when that returns 0.
int CTN3NewFile::OnMenuChoice(int menu, int item) {
  if (menu == kImageMenu) {
    if (item == kChooseImageItem) ChooseImage();
    if (item == kClearImageItem) ClearImage(1);
    return 2;
  }
  if (menu == kPresetMenu) {
    if (item != kCanvasSettingsItem) return 0;
    OpenCanvasPane();
    return 2;
  }
  if (const int chosen = OnPresetChosen(menu, item)) return chosen;
  return CTN2ResizePane::OnMenuChoice(menu, item);
}

int CTN3NewFile::OnClosed(int64_t first, int64_t) {
  // Committed first, so that a size still being typed is in place before MakePainting reads
  // m_newSize.
  CommitFocusedField();
  CTN3UIManager* manager = GetUIManager();
  CBackdrop* backdrop = manager ? manager->GetBackdrop() : nullptr;
  if (backdrop) backdrop->TakeFocus(1);
  // The low 32 bits of the first argument carry the id of the button that closed the dialog.
  if (static_cast<int32_t>(first) == kOkButton) {
    MakePainting();
  } else {
    // The message carries an address; a local copy keeps a receiver from changing m_savedModified.
    int32_t modified = m_savedModified;
    SendToBackbone(kMessageModifiedFlag, this, PayloadOf(&modified));
  }
  // Comes after MakePainting, which still reads the path from m_image.
  ClearImage(0);
  return 0;
}

// Collects the dialog's state in a local description and passes its address to the backbone, so
// the description and the preset its canvasInfo points into must both last until the send returns.
void CTN3NewFile::MakePainting() {
  CProjectInfo painting;
  painting.width = m_newSize.x;
  painting.height = m_newSize.y;
  painting.name = AppString(kPaintingNameString);
  if (m_image) painting.tracingPath = m_image->GetPath();
  // The paper kept as the default, else the painting's own default surface.
  CTN3UIManager* manager = GetUIManager();
  CTN3CanvasPresetManager* presets = manager ? manager->GetCanvasPresetManager() : nullptr;
  // m_preset counts only when the user chose a paper, as ShowPaper fills it in any case. Without a
  // choice the default preset is asked for, and without one of those canvasInfo stays null.
  CTN3CanvasPreset* kept = m_paperChosen ? m_preset.get()
                           : presets     ? presets->GetDefaultPreset()
                                         : nullptr;
  painting.canvasInfo = kept ? kept->GetCanvasInfo() : nullptr;
  painting.resolution = m_resolution;
  painting.sizeUnit = m_printUnit;
  CBackdrop* backdrop = manager ? manager->GetBackdrop() : nullptr;
  SScreenUpdateHold hold(backdrop);
  SendToBackdrop(kMessageDrawingAidsRemoved, this, 0);
  tCProgress progress(100, tCString(), kProgressBar);
  // Both 0 and kResultHandled mean that the painting was made; any other value is a failure to
  // report.
  if (const int result = SendToBackbone(kMessageNewPainting, this, PayloadOf(&painting));
      result && result != kResultHandled) {
    // The hold ends before anything has to appear: here the error message, below the new painting.
    hold.Release();
    if (CAppBase* app = GetApp()) app->ShowErrorMessage(result, AppString(kNotCreatedString));
    return;
  }
  hold.Release();
  if (backdrop) backdrop->Present();
}
