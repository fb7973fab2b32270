/*
 * Runs the preset dialog from building its controls to handing the finished preset to the manager.
 * Build binds controls to the pane's widgets, and Refresh sets tool, categories, name and
 * thumbnail for an opening. Clicks, menu choices and answers arrive through OnUIMessage. Confirm
 * checks the input and either closes with OK or asks a question, whose answer comes back to
 * OnAnswer; OnClosed then reads the controls again and adds the preset. m_question and
 * m_pendingFile tie an answer to the question it belongs to.
 */
#include "content/presets/AddPresetDialog.h"

#include <cmath>
#include <new>

#include "content/library/ResourceCollection.h"
#include "content/presets/PresetManager.h"
#include "content/presets/PresetNames.h"
#include "framework/app/App.h"
#include "framework/base/BasePath.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/Resampling.h"
#include "framework/text/TextList.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PopupListControl.h"
#include "ui/kit/OwnImage.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/TextEdit.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/FileChooser.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
constexpr int kOpeningSound = 2;

// Without an app the text is empty, so callers need no check of their own.
tCString AppText(int id, int part = 0) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id, part);
  return text;
}

void Tell(int code, int stringId) { ReportError(code, AppText(stringId)); }

// The string's two fields around the text, "@" breaking lines.
tCString Around(int stringId, const tCString& text, const char16_t* lineBreak) {
  tCString out = AppText(stringId, 0);
  out.Append(text);
  out.Append(AppText(stringId, 1));
  out.Replace(tCString(u"@"), tCString(lineBreak));
  return out;
}

// The control writes its answer through the payload pointer; a last argument of 0 asks for the
// value, where Refresh passes 1 to set it. Without a control the value stays -1.
float ControlValue(CTN2Control* control) {
  float value = -1.0f;
  if (control)
    control->OnMessage(CTN3AddPresetDialog::kMessageValue, nullptr, PayloadOf(&value), 0);
  return value;
}

}  // namespace

CTN3AddPresetDialog::CTN3AddPresetDialog() : CTN3Pane(kPaneId) {
  m_modal = 1;
  m_titleStringId = kPaneId;
  m_hasFrameMenu = 0;
}

CTN3AddPresetDialog::~CTN3AddPresetDialog() { m_controls.Clear(); }

// The controls are bound to the widgets, so they go before the base class destroys those.
int CTN3AddPresetDialog::DestroyWidgets() {
  m_controls.Clear();
  return CTN3Pane::DestroyWidgets();
}

// A widget that is not found is skipped. The build fails without content, when the category menu
// button cannot be bound, or when the name field has no text widget to type in.
int CTN3AddPresetDialog::Build(int64_t, int64_t) {
  if (!m_content) return kResultResourceNotFound;
  // The key handlers are static functions that get the dialog as an integer and cast it back.
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  if (m_frame) m_frame->SetKeyDownHandler(OnFrameKey, self);
  const struct {
    int id;
    int label;
  } buttons[] = {{kOkId, static_cast<int>(3000000016u)}, {kCancelId, kCancelLabel}};
  for (const auto& button : buttons)
    if (CWidget* widget = m_content->FindChildById(button.id))
      m_controls.Bind<CTN3PushButton>(widget, this, button.label, -1);
  if (CWidget* widget = m_content->FindChildById(kCategoryWidgetId)) {
    // The list is kept because FillCategoryList refills it at each opening. Its control has an id
    // of its own: look it up by kCategoryControlId, not by the widget's id as with the name field.
    m_categoryList = CTextList::FindOrLoad(kCategoryListId, nullptr, nullptr, nullptr);
    m_controls.Bind<CTN3PopupListControl>(widget, this, kCategoryListId, kCategoryControlId);
  }
  if (CWidget* widget = m_content->FindChildById(kCategoryMenuButtonId)) {
    if (!m_controls.Bind<CTN3PushButton>(widget, this, kMenuArrowString, -1))
      return kResultCreateFailed;
  }
  if (CWidget* widget = m_content->FindChildById(kThumbnailButtonId)) {
    // Without its skin the button keeps showing the thumbnail.
    std::unique_ptr<CTN3PushButton> button(new (std::nothrow) CTN3PushButton());
    // Made by hand instead of through Bind, because the skin and the tooltip are set before
    // Create. A failure here does not fail the build.
    if (button) {
      button->SetAutoSkin(0);
      button->SetToolTipText(AppText(kThumbnailLabelString));
      if (button->Create(widget, this, 0, -1) == 0 && m_controls.Add(std::move(button)) == 0)
        CTN3ControlList::LetEventsThrough(widget);
    }
  }
  if (CWidget* widget = m_content->FindChildById(kNameFieldId)) {
    CTN2Control* field = m_controls.Bind<CTN3TextEdit>(widget, this, 0, -1);
    if (!field || !field->GetTextWidget()) return kResultCreateFailed;
    field->GetTextWidget()->SetKeyDownHandler(OnNameKey, self);
  }
  return 0;
}

// Depends on m_toolCommand, so Refresh has to set that before anything asks for a category.
CTN3ResourceCollection* CTN3AddPresetDialog::Collection() {
  CTN3UIManager* ui = GetUIManager();
  CTN3PresetManager* presets = ui ? ui->GetPresetManager() : nullptr;
  return presets ? presets->GetToolPresetCollection(m_toolCommand, 1) : nullptr;
}

CTN3ResourceCategory* CTN3AddPresetDialog::ChosenCategory() {
  CTN2Control* control = FindControl(kCategoryControlId);
  CTN3ResourceCollection* collection = Collection();
  if (!control || !collection) return nullptr;
  // The control's value is a position in the list, which FillCategoryList fills in the
  // collection's order. Rounding keeps a value such as 1.9999 at 2, where a plain cast would give
  // 1.
  return collection->GetCategory(static_cast<int>(std::lround(ControlValue(control))));
}

int CTN3AddPresetDialog::Refresh(int, int, int64_t, int64_t) {
  m_controls.ResetHighlights();
  CTN3UIManager* ui = GetUIManager();
  if (ui) ApplyTint(ui->GetInterfaceTint(), 0);
  int32_t toolId = 0;
  QueryBackbone(kQueryToolId, this, PayloadOf(&toolId));
  // Comes before the list, the thumbnail and the name, all of which are derived from the command.
  m_toolCommand = CTN3UIManager::CommandFromToolId(toolId);
  Collection();
  // With -1 no category is selected yet; that is done below, by name.
  FillCategoryList(-1, 0);
  SShownPresetCategory shown;
  shown.toolCommand = m_toolCommand;
  QueryBackdrop(kQueryShownCategory, this, PayloadOf(&shown));
  // The category shown in the backdrop is preselected. With the list "A", "B", "C" and the name
  // "B" the index becomes 1; without a name or a match it stays 0, the first entry.
  float index = 0.0f;
  if (m_categoryList && !shown.name.IsEmpty()) {
    for (int i = 0; i < m_categoryList->GetCount(); ++i)
      if (m_categoryList->GetString(i) == shown.name) {
        index = static_cast<float>(i);
        break;
      }
  }
  if (CTN2Control* control = FindControl(kCategoryControlId))
    control->OnMessage(kMessageValue, this, PayloadOf(&index), 1);
  // Also drops a picture chosen at an earlier opening.
  ResetThumbnail(0);
  if (CTN2Control* field = FindControl(kNameFieldId); field && field->GetTextWidget() && ui)
    field->GetTextWidget()->SetText(ui->GetCommandName(m_toolCommand), 1, 0);
  // Centred in the main window at every opening, wherever it was dragged.
  if (m_frame) {
    PanePlacement placement;
    placement.Clear();
    placement.xCentre = 1;
    placement.yCentre = 1;
    m_frame->PlaceOnScreen(placement, kPlacementMainWindow, 0);
  }
  SendToBackdrop(kMessagePlaySound, this, kOpeningSound);
  return 0;
}

// The proposed name is selected as a whole, so that typing replaces it.
int CTN3AddPresetDialog::OnOpened() {
  CTN2Control* field = FindControl(kNameFieldId);
  if (CTxEdWidget* edit = field ? field->GetTextWidget() : nullptr) {
    edit->TakeFocus(1);
    edit->SelectAll(1);
  }
  return 0;
}

void CTN3AddPresetDialog::ApplyTint(uint32_t colour, int present) {
  m_controls.SetTint(colour);
  if (present && m_content) m_content->Present();
}

int CTN3AddPresetDialog::FillCategoryList(int32_t categoryId, int update) {
  CTN3ResourceCollection* collection = Collection();
  // A question asked about the old list answers nothing now.
  ++m_question;
  m_pendingFile.reset();
  if (m_categoryList) {
    m_categoryList->Clear();
    // Without a collection the list is left empty instead of keeping another tool's categories.
    for (int i = 0; collection && i < collection->GetCategoryCount(); ++i)
      if (CTN3ResourceCategory* category = collection->GetCategory(i))
        m_categoryList->Add(category->GetName(), category->GetSerial());
  }
  if (categoryId != -1 && collection) {
    // The control works with positions, so the id is translated first.
    float index = static_cast<float>(collection->IndexOfCategoryById(categoryId));
    if (CTN2Control* control = FindControl(kCategoryControlId))
      control->OnMessage(kMessageValue, this, PayloadOf(&index), 1);
  }
  if (update && m_content) m_content->Present();
  return 0;
}

// The image returned is the one the button shows: ResetThumbnail and SetThumbnail draw into it,
// and OnClosed passes it on as the preset's picture.
CImage* CTN3AddPresetDialog::ThumbnailImage() const {
  CTN2Control* button = FindControl(kThumbnailButtonId);
  return EnsureOwnImage(button ? dynamic_cast<CImWidget*>(button->GetWidget()) : nullptr);
}

int CTN3AddPresetDialog::ResetThumbnail(int update) {
  // Cleared before anything can return early, so that OnClosed passes no picture even when there
  // is no image to draw into.
  m_customThumbnail = 0;
  CImage* shown = ThumbnailImage();
  if (!shown) return 0;
  const CTN3UIManager* ui = GetUIManager();
  const int iconId = ui ? ui->GetCommandIconId(m_toolCommand) : 0;
  CImage* icon = iconId > 0 ? GetImageResource(iconId, nullptr, nullptr) : nullptr;
  // ResampleImage returns nonzero on failure. A missing icon or a failed resampling leaves a white
  // thumbnail instead of the previous picture.
  if (!icon || ResampleImage(shown, icon, 1)) CImNav(shown).Fill(0xFFFFFFFFu);
  auto* widget = dynamic_cast<CImWidget*>(FindControl(kThumbnailButtonId)->GetWidget());
  widget->RefreshEffects(update);
  return 0;
}

int CTN3AddPresetDialog::SetThumbnail(CImage* image, int update) {
  // Declared outside the branch because image points to it until the resampling below is done.
  std::unique_ptr<CImage> loaded;
  if (!image) {
    loaded.reset(new (std::nothrow) CImage());
    if (!loaded) return kResultCreateFailed;
    CTN3UIManager* ui = GetUIManager();
    CTN3FileChooser* chooser = ui ? ui->GetFileChooser() : nullptr;
    tCFRef chosen;
    CTN3FileChooser::SChooseFileRequest request;
    request.kind = kThumbnailKind;
    request.file = &chosen;
    const int choice = chooser ? chooser->ChooseFile(request) : kResultBadParameter;
    // kResultHandled ends the call quietly with the thumbnail as it was. Other nonzero codes, and
    // a chosen file that does not exist, are told to the user; they too return 0 and change
    // nothing.
    if (choice == kResultHandled) return 0;
    if (choice || !RegularFileExists(chosen)) {
      Tell(choice ? choice : kResultOpenFailed, kPictureFailedString);
      return 0;
    }
    tCFile file;
    if (const int result = file.OpenExisting(&chosen, kFileRead)) {
      Tell(result, kPictureFailedString);
      return 0;
    }
    if (const int result = LoadImage(&file, loaded.get(), nullptr)) {
      Tell(result, kPictureFailedString);
      return 0;
    }
    image = loaded.get();
  }
  if (CImage* shown = ThumbnailImage()) {
    ResampleImage(shown, image, 1);
    dynamic_cast<CImWidget*>(FindControl(kThumbnailButtonId)->GetWidget())->RefreshEffects(update);
  }
  // From here on OnClosed hands the picture to the manager, until ResetThumbnail clears the flag.
  m_customThumbnail = 1;
  return 0;
}

// Confirm and OnClosed both take the name from here, so the name that was checked and the name
// that is saved are cleaned alike.
tCString CTN3AddPresetDialog::GetCleanName() const {
  CTN2Control* field = FindControl(kNameFieldId);
  return field ? CleanPresetName(field->GetText()) : tCString();
}

int CTN3AddPresetDialog::MakePresetFileRef(const tCString& name, tCFRef& file) {
  CTN3ResourceCollection* collection = Collection();
  CTN3ResourceCategory* category = ChosenCategory();
  // Falls back to the first category when none is chosen; Confirm has already refused that case
  // before it calls this.
  if (!category && collection) category = collection->GetCategory(0);
  if (!category) return kResultBadParameter;
  tCString fileName = name;
  fileName.Append(AppText(kExtensionString));
  tCFolderRef* folder = category->GetUserFolder(1);
  if (!folder) return kResultBadParameter;
  folder->GetChild(fileName, file);
  // An empty path means that no file could be named; the reference is cleared so that the caller
  // is not left with a partial one.
  if (file.GetPath().IsEmpty()) {
    file.Clear();
    return kResultBadParameter;
  }
  return 0;
}

// Each refusal tells the user and returns 0 with the dialog still open, so the input can be
// corrected. The name is checked before a file name is built from it.
int CTN3AddPresetDialog::Confirm() {
  if (!Collection() || !FindControl(kNameFieldId)) {
    Tell(kResultResourceNotFound, kMissingPartString);
    return 0;
  }
  CTN3ResourceCategory* category = ChosenCategory();
  if (!category) {
    Tell(kResultResourceNotFound, kMissingPartString);
    return 0;
  }
  const tCString name = GetCleanName();
  if (!IsUsablePresetName(name)) {
    ReportError(kResultBadParameter, Around(kNameRefusedString, name, u"\n"));
    return 0;
  }
  tCFRef file;
  if (MakePresetFileRef(name, file)) {
    Tell(kResultResourceNotFound, kMissingPartString);
    return 0;
  }
  // Only the chosen category is searched, so the same name in another category raises no question.
  const tCFRef* same = category->FindItemByName(file.GetName());
  if (!same) return Close(1, 1, kOkId, 0);
  CTN3YesNoDialogSetup setup;
  // The user's own preset is asked about by the name it has.
  if (!Collection()->IsBuiltInFile(same)) {
    file = *same;
    setup.captionId = kReplaceOwnTitle;
    setup.message = Around(kReplaceOwnText, file.GetName(), u"\r");
    setup.yesLabelId = kReplaceOwnButton;
  } else {
    setup.captionId = kHideBuiltInTitle;
    setup.message = AppText(kHideBuiltInText);
    setup.message.Replace(tCString(u"@"), tCString(u"\r"));
    setup.yesLabelId = kYesLabel;
  }
  setup.noLabelId = kCancelLabel;
  setup.requester = this;
  CTN3YesNoCustomData question;
  question.key = kQuestionKey;
  // The number travels with the question and is compared in OnAnswer. If question 5 is open and
  // the category list is refilled, m_question becomes 6 and the answer to 5 is ignored.
  question.value = ++m_question;
  setup.customData.Add(question);
  // Set before the command runs, because OnAnswer ignores an answer while there is no pending
  // file.
  m_pendingFile.reset(new (std::nothrow) tCFRef(file));
  if (CTN3UIManager* ui = GetUIManager())
    ui->ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&setup), this);
  return 0;
}

int CTN3AddPresetDialog::OnAnswer(const CTN3Pane* question, int64_t answer) {
  if (!question) return 0;
  // The title tells this dialog's two questions from others whose answers arrive here.
  const int title = question->GetQuestionId();
  if (title != kReplaceOwnTitle && title != kHideBuiltInTitle) return 0;
  // An answer to an older question, or one that comes after the dialog
  // closed, no longer knows what it is about.
  const PromptCustomData* asked = question->FindCustomData(kQuestionKey);
  if (!asked || asked->value != m_question || !m_pendingFile || !IsShown()) return 0;
  // 1 confirms and closes with OK, which leads to OnClosed. Any other answer drops the question
  // and leaves the dialog open for another name.
  if (answer == 1) return Close(1, 1, kOkId, 0);
  m_pendingFile.reset();
  return 0;
}

int CTN3AddPresetDialog::ShowMenu(int menuId, CTextList* prebuilt) {
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  if (!menus) return 0;
  CTN3MenuInfo request;
  request.descriptionId = menuId;
  request.prebuiltMenu = prebuilt;
  return menus->ShowPopupMenu(&request, this);
}

// What sender means depends on the message: a control for a click, a pane for an answer, but a
// menu id in the form of a pointer for a menu choice. It must not be cast to an object or followed
// before the code is known.
int CTN3AddPresetDialog::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  switch (code) {
    case kMessageClicked: {
      auto* control = dynamic_cast<CTN2Control*>(sender);
      switch (control ? control->GetControlId() : 0) {
        case kOkId:
          return Confirm();
        case kCancelId:
          return Close(1, 1, kCancelId, 0);
        case kCategoryMenuButtonId:
          return ShowMenu(kCategoryMenuId, nullptr);
        case kThumbnailButtonId:
          return ShowMenu(kThumbnailMenuId,
                          CTextList::FindOrLoad(kThumbnailMenuId, nullptr, nullptr, nullptr));
        default:
          return 0;
      }
    }
    case kMessageIconMade:
      return SetThumbnail(PointerOf<CImage>(payload), 1);
    case kMessageMenuChoice: {
      // The id is compared as a number and the pointer is never followed. Choices from other menus
      // are left unhandled with 0.
      if (static_cast<int>(reinterpret_cast<intptr_t>(sender)) != kThumbnailMenuId) return 0;
      if (payload == kUseIconEntry) ResetThumbnail(1);
      if (payload == kPictureFileEntry) SetThumbnail(nullptr, 1);
      if (payload == kIconCreatorEntry) {
        if (CTN3UIManager* ui = GetUIManager())
          ui->ExecuteCommand(kGetCustomPresetIcon, CommandParameter(), this);
      }
      return kResultHandled;
    }
    case kMessageAnswered:
      return OnAnswer(dynamic_cast<const CTN3Pane*>(sender), payload);
    case kMessageCategoryChanged:
      // While the dialog is hidden the change can be ignored, since Refresh refills the list at
      // the next opening. The payload is the id of the category to select.
      if (IsShown()) FillCategoryList(static_cast<int32_t>(payload), 1);
      return 0;
    default:
      return 0;
  }
}

// Adds the preset only for the pair kOkId and 0 that Confirm and OnAnswer close with; Cancel and
// Escape pass other values. Name and category are read from the controls again, so these must
// still exist here, and a missing one ends the call without a preset.
int CTN3AddPresetDialog::OnClosed(int64_t first, int64_t second) {
  m_pendingFile.reset();
  if (first != kOkId || second != 0) return 0;
  const tCString name = GetCleanName();
  CTN3ResourceCategory* category = ChosenCategory();
  CTN3UIManager* ui = GetUIManager();
  CTN3PresetManager* presets = ui ? ui->GetPresetManager() : nullptr;
  if (!IsUsablePresetName(name) || !category || !presets) return 0;
  // A null picture means that the user chose none of his own. The pending file is not passed on:
  // the manager gets just the names.
  presets->AddPreset(name, category->GetName(), m_customThumbnail ? ThumbnailImage() : nullptr, 1);
  return 0;
}

// Enter and Escape act on the dialog and are marked as handled by the field. Other keys must go on
// to the widget's own OnKeyDown, or nothing could be typed.
int CTN3AddPresetDialog::OnNameKey(intptr_t dialog, CWidget* widget, CWidget** handled, int key) {
  auto* self = reinterpret_cast<CTN3AddPresetDialog*>(dialog);
  if (key == kEnterKey) {
    *handled = widget;
    self->Confirm();
    return 0;
  }
  if (key == kEscapeKey) {
    *handled = widget;
    self->Close(1, 1, 0, 0);
    return 0;
  }
  return widget->OnKeyDown(handled, key);
}

// Unlike the name field's handler, this one marks each key as handled, even those it does nothing
// with, and does not call the widget's own OnKeyDown.
int CTN3AddPresetDialog::OnFrameKey(intptr_t dialog, CWidget* widget, CWidget** handled, int key) {
  auto* self = reinterpret_cast<CTN3AddPresetDialog*>(dialog);
  *handled = widget;
  if (key == kEnterKey) self->Confirm();
  if (key == kEscapeKey) self->Close(1, 1, 0, 0);
  return 0;
}
