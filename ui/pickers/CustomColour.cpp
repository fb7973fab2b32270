/*
 * Runs one capture from opening the frame to activating the saved picture. Refresh picks the
 * target folder, centres the frame and turns solo mode on. A button or key closes the pane with
 * the choice, OnClosed stores that choice and the window's place, and OnHidden starts Capture,
 * which copies, saves and activates. The order matters: the rect is read while the frame still
 * stands there, the pixels only after it is hidden. Solo mode set in Refresh is ended through
 * EndSolo.
 */
#include "ui/pickers/CustomColour.h"

#include <algorithm>
#include <utility>

#include "content/library/ContentFolders.h"
#include "content/library/FileLocationManager.h"
#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "framework/app/AppBase.h"
#include "framework/base/FileDialogs.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/dialogs/IconCapture.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/AppString.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"
#include "ui/pickers/CustomPickerManager.h"

namespace {

constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
constexpr uint32_t kMessageSound = 0xFF00001Fu;
constexpr int kOpeningSound = 2;
// Lies apart from the result codes so that Capture can tell a missing type list and show no
// message for it.
constexpr int kNoTypeList = -1;

void ShowAppError(int code, int stringId) {
  if (CAppBase* app = GetApp()) app->ShowErrorMessage(code, AppString(stringId));
}

}  // namespace

CTN2CustomColour::CTN2CustomColour() : CTN3Pane(kPaneId) {
  m_modal = 1;
  m_hasTitleBar = 0;
  m_hasFrameMenu = 0;
  m_hasCloseButton = 0;
  m_hasShadow = 0;
  // Dragged by its top bar; the pane's grip would cover the window.
  m_gripAreaId = kGripArea;
}

CTN2CustomColour::~CTN2CustomColour() { m_controls.Clear(); }

int CTN2CustomColour::DestroyWidgets() {
  m_controls.Clear();
  return CTN3Pane::DestroyWidgets();
}

int CTN2CustomColour::Build(int64_t, int64_t) {
  // The handler is static, so the pane travels as its data word and OnKey casts it back.
  m_frame->SetKeyDownHandler(OnKey, reinterpret_cast<intptr_t>(this));
  if (CWidget* capture = m_content->FindChildById(kCaptureButton))
    m_controls.Bind<CTN3PushButton>(capture, this, kCaptureLabel, -1);
  if (CWidget* cancel = m_content->FindChildById(kCancelButton))
    m_controls.Bind<CTN3PushButton>(cancel, this, kCancelLabel, -1);
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

// The window's centre goes on the main window's centre.
// A library category's user folder, made when missing; none for 0, a
// special category or one the library does not have.
std::unique_ptr<tCFolderRef> CTN2CustomColour::CategoryFolder(int32_t categoryId) const {
  if (categoryId < kFirstCategoryId) return nullptr;
  const CTN3UIManager* manager = GetUIManager();
  auto* pickers = manager ? dynamic_cast<CTN3CustomPickerManager*>(
                                manager->GetManager(InterfaceManager::kCustomPickers))
                          : nullptr;
  CTN3ResourceCollection* library = pickers ? pickers->GetCollection() : nullptr;
  CTN3ResourceCategory* category = library ? library->FindCategoryById(categoryId) : nullptr;
  const tCFolderRef* folder = category ? category->GetUserFolder(1) : nullptr;
  // The caller gets its own copy, so the target folder does not depend on the category staying in
  // the library.
  return folder ? std::make_unique<tCFolderRef>(*folder) : nullptr;
}

int CTN2CustomColour::Refresh(int, int, int64_t first, int64_t) {
  m_controls.ResetHighlights();
  // Clears any earlier choice, so that a hiding without a new one captures nothing.
  m_closeResult = 0;
  CTN3UIManager* manager = GetUIManager();
  if (manager) ApplyTint(manager->GetInterfaceTint(), 0);
  // Null here is not an error: SavePicture then takes the user's content folder.
  m_targetFolder = CategoryFolder(static_cast<int32_t>(first));
  const CBackdrop* backdrop = manager ? manager->GetBackdrop() : nullptr;
  if (backdrop && m_frame) {
    const tCRect window = GetCaptureRect();
    const tCRect& frame = m_frame->GetFrame();
    // The inner window is centred, not the frame round it, and the frame moves by the same
    // distance. With a backdrop 1000 wide and a window from 100 to 300, dx is 500 - 200 = 300.
    const int dx = backdrop->GetWidth() / 2 - (window.left + window.right) / 2;
    const int dy = backdrop->GetHeight() / 2 - (window.top + window.bottom) / 2;
    m_frame->SetPosition(static_cast<float>(frame.left + dx), static_cast<float>(frame.top + dy),
                         0);
  }
  if (manager) manager->ExecuteCommand(kSetPanelSoloMode, CommandParameter::Integer(1), this);
  SendToBackdrop(kMessageSound, this, kOpeningSound);
  return 0;
}

int CTN2CustomColour::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t, int) {
  if (code != kMessageControlClick) return 0;
  auto* control = dynamic_cast<CTN2Control*>(sender);
  if (!control) return 0;
  const int id = control->GetControlId();
  // The button's id is the close result, which OnClosed reads from its first word.
  if (id == kCaptureButton || id == kCancelButton) Close(1, 1, id, 0);
  return 0;
}

int CTN2CustomColour::OnKey(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  auto* pane = reinterpret_cast<CTN2CustomColour*>(data);
  // Other keys return with handled untouched. Enter closes with the capture button's id, Escape
  // with 0, which Capture treats as a cancel.
  if (key != kEnterKey && key != kEscapeKey) return 0;
  if (handled) *handled = widget;
  return key == kEnterKey ? pane->Close(0, 1, kCaptureButton, 0) : pane->Close(1, 1, 0, 0);
}

// The window is taken where it stood when the choice was made.
int CTN2CustomColour::OnClosed(int64_t first, int64_t) {
  // Only the low 32 bits carry the choice.
  m_closeResult = static_cast<int>(first & 0xFFFF'FFFF);
  m_chosenRect = GetCaptureRect();
  return 0;
}

// Run once the frame is hidden, so that it is not in the picture.
void CTN2CustomColour::OnHidden() { Capture(); }

void CTN2CustomColour::ApplyTint(uint32_t colour, int redraw) {
  m_controls.SetTint(colour);
  if (redraw && m_content) m_content->Present();
}

tCRect CTN2CustomColour::GetCaptureRect() const {
  if (!m_content || !m_frame) return {};
  // Adds up the offsets from the content to the frame, then takes off the insets. With the frame
  // at (100, 50) and a 300 by 200 content directly inside it at (0, 20), the sum is (100, 70) and
  // the rect is 114, 114, 384, 254.
  tCPoint at = m_frame->GetTopLeft();
  for (const CWidget* widget = m_content; widget && widget != m_frame; widget = widget->GetParent())
    at = at + widget->GetTopLeft();
  return {at.x + kInsetLeft, at.y + kInsetTop, at.x + m_content->GetWidth() - kInsetRight,
          at.y + m_content->GetHeight() - kInsetBottom};
}

// A nonzero failed first tells the backdrop that nothing was saved; solo mode is switched off
// either way.
void CTN2CustomColour::EndSolo(int failed) {
  if (failed) {
    int32_t one = 1;
    SendToBackdrop(kMessageSaveFailed, this, PayloadOf(&one));
  }
  if (CTN3UIManager* manager = GetUIManager())
    manager->ExecuteCommand(kSetPanelSoloMode, CommandParameter::Integer(0), this);
}

// The pixels come from the window image the program presented, never from
// the screen. A window partly outside the main window keeps its size: the
// visible part is copied 1:1 into its place and the rest is transparent,
// so a colour picked from the picture is the one that lay under it.
int CTN2CustomColour::Capture() {
  // Taken once: a later hiding captures nothing.
  const int choice = std::exchange(m_closeResult, 0);
  if (choice != kCaptureButton) {
    EndSolo(0);
    return 0;
  }
  CTN3UIManager* manager = GetUIManager();
  CBackdrop* backdrop = manager ? manager->GetBackdrop() : nullptr;
  CImage* window = backdrop ? backdrop->GetImage() : nullptr;
  const tCRect& rect = m_chosenRect;
  // Rejects an empty rect or one wholly outside the image, and ends quietly. A window from -50 to
  // 0 is turned away, while one from -50 to 20 still has 20 visible columns and goes on.
  if (!window || rect.right <= std::max(rect.left, 0) || rect.bottom <= std::max(rect.top, 0) ||
      rect.left >= window->GetWidth() || rect.top >= window->GetHeight()) {
    EndSolo(0);
    return 0;
  }
  std::unique_ptr<CImage> picture = CaptureWindowPixels(*window, rect, nullptr);
  if (!picture) {
    EndSolo(1);
    ShowAppError(kResultCreateFailed, kNotCopiedString);
    return 0;
  }
  const int saved = SavePicture(*picture);
  if (saved) {
    // Solo mode ends before a message is shown. A cancelled save dialog comes this way too, but
    // kResultHandled keeps it silent.
    EndSolo(1);
    if (saved != kResultHandled && saved != kNoTypeList)
      ShowAppError(kResultReadWriteFailed, kNotSavedString);
    return 0;
  }
  SendToBackdrop(kMessageLibraryChanged, this, -1);
  // The manager needs no test here, since the window image was reached through it. The picture
  // passed in the record is still owned by this method and is deleted when it returns.
  manager->ExecuteCommand(kActivateCommand, CommandParameter::Record(picture.get()), nullptr);
  EndSolo(0);
  return 0;
}

int CTN2CustomColour::SavePicture(CImage& picture) {
  tCFolderRef folder;
  if (m_targetFolder) {
    // The chosen category's folder wins; otherwise the user content folder is looked up, and a
    // failure there is returned before any dialog opens.
    folder = *m_targetFolder;
  } else if (const int result = GetUserContentFolder(kContentKind, &folder, 1)) {
    return result;
  }
  CTN3UIManager* manager = GetUIManager();
  CTN3FileLocationManager* locations = manager ? manager->GetFileLocationManager() : nullptr;
  tCFTypeList types;
  if (!locations || locations->GetFileTypeList(kContentKind, &types, 0)) return kNoTypeList;
  tCString start = folder.GetPath();
  // The separator makes the start name a file inside the folder: "/a/b" becomes "/a/b/" before the
  // name is added.
  if (start.IsEmpty() || !(start.Right(1) == u"/")) start += u"/";
  start += AppString(kStartNameString);
  tCFRef file(start);
  // The dialog receives the proposed file and the allowed types. Any nonzero answer, cancelling
  // included, returns before anything is written.
  if (const int asked = AskSaveFileRef(file, &types)) return asked;
  // The type is read from the file after the dialog, so the format follows the file as it stands
  // then, not the proposed name.
  return SaveImageToFile(&file, &picture, file.GetFileType(), ImageSaveOptions());
}
