/*
 * Writes the dialog's wells to disk as a sticker sheet and reads a sheet back into them. Create
 * checks the name and the category, settles the target file and either closes the dialog or puts a
 * question; a close with the Create button's id goes through OnClosing to WriteSheet, which builds
 * the sheet, replaces the file and announces it. The decision travels between these steps in
 * m_targetFile, m_replacedFile and m_sheetId, which settle whether a sheet keeps the id of the
 * file it replaces or gets a new one. OpenSheetIntoWells sets the same three from a chosen file.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "content/library/ImmutableTexts.h"
#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetHeader.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Uuid.h"
#include "framework/text/TextList.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "platform/FileOperations.h"
#include "ui/dialogs/StickerCreatorDialog.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/PopupListControl.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;
constexpr int kNotMade = static_cast<int>(0xB2D0610Bu);
constexpr int kNameMissing = static_cast<int>(0xB2D05EFBu);
constexpr int kOverwriteText = static_cast<int>(0xB2D05FF2u);
constexpr int kOverwriteLabel = static_cast<int>(0xB2D05FD3u);
constexpr int kBuiltInText = static_cast<int>(0xB2D0610Au);
constexpr int kCancelLabel = static_cast<int>(0xB2D05E0Fu);
constexpr int kNotWritten = static_cast<int>(0xB2D06101u);
constexpr int kNotOpened = static_cast<int>(0xB2D06102u);

// Part `index` of a text whose parts the string files separate by "|".
tCString Part(const tCString& text, int index) {
  tCArray<tCString> parts;
  text.SplitByChar(parts, u'|');
  // A missing part gives an empty string, so callers can join parts without checking. With the
  // text "Replace |?" and the file name "stars", part 0, the name and part 1 join to "Replace
  // stars?".
  return index < parts.GetCount() ? parts[index] : tCString();
}

tCString WithLineBreaks(tCString text) {
  text.Replace(u"@", u"\r");
  return text;
}

// A name that would leave the category's folder, or name none, is refused.
bool IsUsableName(const tCString& name) {
  if (name.IsEmpty()) return false;
  const std::u16string_view text = name.View();
  // Separators are looked for anywhere in the name, since TypedName trims them only at the ends:
  // "a/b" arrives here whole and fails, and so does "a..b".
  return text.find(u'/') == text.npos && text.find(u'\\') == text.npos &&
         text.find(u"..") == text.npos;
}

// The extension of new sheets; the library knows sheets by their header,
// so a missing string still gives a sheet it reads.
tCString SheetExtension() {
  const tCString extension = ImmutableText(CTN3StickerCreatorDialog::kSheetExtensionString);
  return extension.IsEmpty() ? tCString(u".tsk") : extension;
}

bool SamePath(const tCFRef& a, const tCFRef& b) { return a.GetPath() == b.GetPath(); }

}  // namespace

tCString CTN3StickerCreatorDialog::TypedName() const {
  CTN2Control* field = FindControl(kNameField);
  CTxEdWidget* text = field ? field->GetTextWidget() : nullptr;
  tCString name = text ? text->GetText() : tCString();
  name.Trim(u"\t \n\r");
  name.Trim(u"\\/:*?<>\"|");
  return name;
}

CTN3ResourceCategory* CTN3StickerCreatorDialog::ChosenCategory() {
  CStickerManager* manager = StickerManager();
  CTN3ResourceCollection* collection = manager ? manager->GetCollection() : nullptr;
  auto* popup = dynamic_cast<CTN3PopupListControl*>(FindControl(kCategoryPopup));
  CTextList* list = popup ? popup->GetTextList() : nullptr;
  if (!collection || !list) return nullptr;
  float shown = 0.0f;
  // The popup writes its position through the pointer as a float; the last argument 0 asks for the
  // value, where 1 would set it. Rounding takes 2.9999 to entry 3, where a plain cast would give
  // 2.
  popup->OnMessage(CTN3PopupListControl::kMessageValue, this, PayloadOf(&shown), 0);
  const int position = static_cast<int>(std::lround(shown));
  if (position < 0 || position >= list->GetCount()) return nullptr;
  return collection->FindCategoryById(list->GetValue(position));
}

// Puts the question with this dialog as the requester. The answer is not in the return value: 0
// comes back in either case, so Create can return it directly without having closed the dialog.
int CTN3StickerCreatorDialog::AskQuestion(int questionId, int yesLabel, const tCString& message) {
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return 0;
  CTN3YesNoDialogSetup setup;
  setup.captionId = questionId;
  setup.yesLabelId = yesLabel;
  setup.noLabelId = kCancelLabel;
  setup.message = WithLineBreaks(message);
  setup.requester = this;
  ui->ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&setup), this);
  return 0;
}

void CTN3StickerCreatorDialog::NewSheetId() {
  // Made in a local array first, so a failed creation leaves m_sheetId as it was.
  uint8_t id[16] = {};
  if (CreateUuid(id) == kResultSuccess) std::memcpy(m_sheetId, id, sizeof m_sheetId);
}

// Create: a dialog without images closes as by Cancel; the name must name
// a file inside the category's folder; an existing file is only replaced
// after the user agreed, and a built-in sheet of the name is never
// touched: the user gets a sheet of their own in its place.
int CTN3StickerCreatorDialog::Create() {
  if (!m_planes.HasAnyImage()) return Close(1, 1, kCancelButton, 0);
  CStickerManager* manager = StickerManager();
  CTN3ResourceCollection* collection = manager ? manager->GetCollection() : nullptr;
  CTN3ResourceCategory* category = collection ? ChosenCategory() : nullptr;
  if (!category) {
    ReportError(kResultResourceNotFound, AppString(kNotMade));
    return 0;
  }
  const tCString name = TypedName();
  if (!IsUsableName(name)) {
    const tCString text = AppString(kNameMissing);
    ReportError(kResultBadParameter, Part(text, 0) + Part(text, 1));
    return 0;
  }
  // The folders as they are now: another program may have written there.
  category->ScanFiles(0);
  tCFRef* found = category->FindItemByName(name);
  tCFRef target;
  // A sheet outside the user's own folders is built-in content, which is
  // never written over.
  const tCFolderRef* userRoot = collection->GetUserRoot();
  // Without a set user root a found sheet counts as built-in, so the doubtful case leads to a file
  // in the user folder and not to an overwrite of the found one.
  const bool builtIn = found && !(userRoot && userRoot->IsSet() && found->IsWithin(*userRoot));
  if (found && !builtIn) {
    target.SetPath(found->GetPath());
  } else {
    tCFolderRef* folder = category->GetUserFolder(1);
    if (!folder) return kResultBadParameter;
    folder->GetChild(name + SheetExtension(), target);
    // No file is being replaced so far, not even a sheet opened earlier. Open "stars", type the
    // unused name "moons", and WriteSheet sees no replaced file and makes a new id instead of
    // giving both files the same one.
    m_replacedFile.Clear();
  }
  if (!target.IsSet()) {
    ReportError(kResultResourceNotFound, AppString(kNotMade));
    return 0;
  }
  m_targetFile.SetPath(target.GetPath());
  // The disk is asked in both cases, since a file of that name can lie in the user folder even
  // when the library found a built-in sheet or nothing.
  if (FileExists(target)) {
    // Marks the target as the file being replaced. Together with the id read from its header
    // below, this makes WriteSheet keep that id, so the rewritten sheet is still known by it.
    m_replacedFile = m_targetFile;
    tCFile file;
    StickerSheetHeader header;
    if (file.OpenExisting(&m_targetFile, kFileRead) == kResultSuccess &&
        ReadStickerSheetHeader(&file, &header) == kResultSuccess)
      std::memcpy(m_sheetId, header.sheetId, sizeof m_sheetId);
    const tCString text = AppString(kOverwriteText);
    return AskQuestion(kOverwriteQuestion, kOverwriteLabel,
                       Part(text, 0) + target.GetName() + Part(text, 1));
  }
  if (builtIn) {
    // Drops the id of any sheet opened before; WriteSheet takes all zeros for no id and makes a
    // new one.
    std::memset(m_sheetId, 0, sizeof m_sheetId);
    return AskQuestion(kBuiltInQuestion, kOverwriteLabel, AppString(kBuiltInText));
  }
  return Close(1, 1, kCreateButton, 0);
}

int CTN3StickerCreatorDialog::OnClosing(int, int, int64_t first, int64_t) {
  if (first == kCreateButton) WriteSheet();
  return 0;
}

int CTN3StickerCreatorDialog::WriteSheet() {
  if (!m_targetFile.IsSet()) {
    ReportError(kResultBadParameter, AppString(kNotMade));
    return 0;
  }
  CStickerSheet sheet;
  // A sheet without stickers is not written: the old file stays whole.
  if (const int built = m_planes.BuildSheet(&sheet)) {
    ReportError(built == kResultHandled ? kResultBadParameter : built, AppString(kNotMade));
    return 0;
  }
  const bool sameFile = m_replacedFile.IsSet() && SamePath(m_replacedFile, m_targetFile);
  const bool hasId = std::any_of(std::begin(m_sheetId), std::end(m_sheetId),
                                 [](uint8_t byte) { return byte != 0; });
  // The old id is kept only when the target is the file in m_replacedFile and there is an id to
  // keep; a different path, or an id of zeros, gets a fresh one.
  if (!sameFile || !hasId) NewSheetId();
  sheet.SetId(m_sheetId);
  sheet.SetName(TypedName());
  tCMemFile bytes;
  // The whole sheet goes into memory first, so a failure while serialising comes before the old
  // file is touched.
  if (const int written = sheet.Write(&bytes, 1)) {
    ReportError(written, AppString(kNotWritten));
    return 0;
  }
  const tCString path = m_targetFile.GetPath();
  if (platform::WriteFileReplacing(path.View(), bytes.GetData(),
                                   static_cast<size_t>(bytes.GetLength())) !=
      platform::FileOutcome::kDone) {
    ReportError(kResultReadWriteFailed, AppString(kNotWritten));
    return 0;
  }
  SendToBackbone(CStickerManager::kMessageReloadLibrary, nullptr, 0);
  SendToBackdrop(kMessageSheetRewritten, this, PayloadOf(m_sheetId));
  int32_t shownCategory = -1;
  if (CStickerManager* manager = StickerManager())
    if (CTN3ResourceCollection* collection = manager->GetCollection()) {
      tCFolderRef folder;
      m_targetFile.GetFolderRef(folder);
      // The category is found from the target's folder and not from the popup, since the folder is
      // where the sheet really went. When no category bears the folder's name, -1 goes out below.
      if (CTN3ResourceCategory* category =
              collection->FindCategoryByName(folder.GetLastComponent())) {
        shownCategory = category->GetSerial();
        category->ScanFiles(1);
      }
    }
  SendToBackdrop(kMessageCategoryShown, this, shownCategory);
  return 0;
}

int CTN3StickerCreatorDialog::OpenSheetIntoWells() {
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return 0;
  tCFRef file;
  const int chosen = ui->ChooseFile(kSheetFileKind, 1, tCString(), &file);
  if (chosen == kResultHandled) return 0;
  if (chosen) return chosen;
  tCFile stream;
  if (const int opened = stream.OpenExisting(&file, kFileRead)) {
    ReportError(opened, AppString(kNotOpened));
    return 0;
  }
  CStickerSheet sheet;
  if (const int read = sheet.Read(&stream)) {
    ReportError(read, AppString(kNotOpened));
    return 0;
  }
  LoadSheetIntoWells(sheet);
  // Set only after the sheet was read into a local object, so a file that cannot be opened or read
  // leaves the wells and the target alone.
  m_targetFile = file;
  m_replacedFile = file;
  tCFRef path;
  path.SetPath(file.GetPath());
  if (CTN2Control* name = FindControl(kNameField))
    if (CTxEdWidget* text = name->GetTextWidget()) text->SetText(path.GetName(), 1, 0);
  if (CStickerManager* manager = StickerManager())
    if (CTN3ResourceCollection* collection = manager->GetCollection()) {
      tCFolderRef folder;
      file.GetFolderRef(folder);
      // The popup follows only when the file lies in a category's folder; a sheet opened from
      // elsewhere leaves the chosen category as it is.
      if (collection->IsCategoryFolder(&folder))
        if (auto* popup = dynamic_cast<CTN3PopupListControl*>(FindControl(kCategoryPopup)))
          popup->SelectByText(folder.GetLastComponent(), 0);
    }
  if (m_content) m_content->Present();
  return kResultHandled;
}

int CTN3StickerCreatorDialog::LoadSheetIntoWells(const CStickerSheet& sheet) {
  // The import comes first, because the id, the grid and the images below are all read back from
  // m_planes.
  m_planes.ImportSheet(sheet);
  std::memcpy(m_sheetId, m_planes.GetSheetId(), sizeof m_sheetId);
  // Maps a count onto the slider's range from 0 to 1: one column gives 0 and kMaxGrid columns give
  // 1. If the maximum were 11, 6 columns would give 5 / 10 = 0.5.
  const float positions[2] = {
      static_cast<float>(GetColumns() - 1) / (CStickerPlaneSet::kMaxGrid - 1),
      static_cast<float>(GetRows() - 1) / (CStickerPlaneSet::kMaxGrid - 1)};
  for (int j = 0; j < 2; ++j) {
    float value = positions[j];
    if (CTN2Control* slider = FindControl(kColumnsSlider + j))
      slider->OnMessage(CTN3BlockSlider::kMessageValue, this, PayloadOf(&value), 1);
  }
  UpdateWellThumbnails(-1);
  UpdateClearButtons(-1);
  int first = -1;
  for (const int plane : {0, 4, 1, 5, 2, 6, 3, 7})
    if (m_planes.GetImage(plane)) {
      first = kFirstWell + plane;
      break;
    }
  // For a sheet without images, first is still -1, which hides the marker of every well.
  SelectWell(first, 0);
  UpdateGrid(0);
  return 0;
}
