// The sticker importer's buttons: loading and clearing a plane, saving the
// cut sheet, opening a sheet file back into the rows; and the window's
// move by its background.
#include <algorithm>
#include <cstring>

#include "content/library/ImmutableTexts.h"
#include "content/stickers/StickerSheet.h"
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Uuid.h"
#include "framework/imaging/ImageImport.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/RoRectWidget.h"
#include "platform/FileOperations.h"
#include "ui/dialogs/StickerImportDlg.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

// The look of a pressed pill button: its colour darkened by a quarter.
uint32_t Pressed(uint32_t colour) {
  uint32_t out = colour & 0xFF000000u;
  for (const int shift : {0, 8, 16})
    out |= ((colour >> shift & 0xFFu) * 3 / 4) << shift;
  return out;
}

// Same file: the paths compared without regard to letter case.
bool IsSamePath(const tCFRef& a, const tCFRef& b) {
  tCString left = a.GetPath();
  tCString right = b.GetPath();
  left.MakeUpper();
  right.MakeUpper();
  return left == right;
}

// The widget, or one inside it, is where the pointer is now.
bool IsUnderPointer(CWidget* widget) {
  auto* backdrop = dynamic_cast<CBackdrop*>(widget->GetBackdrop());
  CAppBase* app = GetApp();
  if (!backdrop || !app) return false;
  tCPoint point;
  app->GetCursorPos(point);
  backdrop->ScreenToLocalPoint(point);
  CWidget* hit = backdrop->HitWidgetAt(point);
  return hit && (hit == widget || hit->IsDescendantOf(widget));
}

// The extension of sticker sheet files, which the library looks for.
tCString SheetExtension() { return ImmutableText(CStickerImportDlg::kSheetExtensionString); }

bool IsZero(const uint8_t* id) {
  return std::all_of(id, id + CStickerSheet::kIdSize, [](uint8_t byte) { return byte == 0; });
}

}  // namespace

int CStickerImportDlg::OnButtonClick(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  auto* dialog = reinterpret_cast<CStickerImportDlg*>(data);
  auto* button = dynamic_cast<CRoRectWidget*>(widget);
  if (!dialog || !button) return kResultSuccess;
  if (handled) *handled = widget;
  const uint32_t colour = button->GetColour();
  button->SetFillColour(Pressed(colour), 1, 1);
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(button, CModalPointerLoop::kLeftButton);
  button->SetFillColour(colour, 1, 1);
  // A release outside the button does nothing.
  if (end.result || !end.released || !IsUnderPointer(button)) return end.result;
  platform::ClearLastWriteFailure();
  const int result = dialog->RunButton(button->GetId());
  // A sheet file the disk refused is told here with the file and the
  // system's reason; the window would tell the bare code.
  if (result != kResultReadWriteFailed || platform::LastWriteFailure().empty()) return result;
  ReportWriteFailure(result, dialog->sheetFileRef.GetPathCopy());
  return kResultSuccess;
}

int CStickerImportDlg::RunButton(int id) {
  if (id >= kRowButtonId && id < kRowButtonId + kRowCount) {
    CAppBase* app = GetApp();
    if (app && app->IsControlDown()) return ClearPlane(id - kRowButtonId);
    return ChoosePlaneImage(id - kRowButtonId);
  }
  switch (id) {
    case kOkId:
      return SaveSheet();
    case kCancelId:
      Close();
      return kResultSuccess;
    case kLoadSheetId:
      return LoadSheet();
    default:
      return kResultSuccess;
  }
}

int CStickerImportDlg::ChoosePlaneImage(int row) {
  CTN3UIManager* ui = GetOwningUIManager();
  if (!ui || !ui->GetFileChooser()) return kResultSuccess;
  const int chosen = ui->ChooseFile(kImageFileKind, 1, tCString(), &imageFileRef);
  if (chosen == kResultHandled) return kResultSuccess;
  if (chosen) return chosen;
  tCFile file;
  if (const int opened = file.OpenExisting(&imageFileRef, kFileRead)) return opened;
  if (!IsLoadableImage(&file)) return kResultInvalidFile;
  return LoadPlaneImage(&file, row, imageFileRef.GetFileName());
}

int CStickerImportDlg::SaveSheet() {
  // The fields hold what was typed even when no edit was ended.
  ReadGridFields(kColumnsFieldId);
  CStickerSheet sheet;
  if (const int built = planes.BuildSheet(&sheet)) return built;
  CTN3UIManager* ui = GetOwningUIManager();
  if (!ui || !ui->GetFileChooser()) return kResultSuccess;
  const int chosen = ui->ChooseFile(kSheetFileKind, 0, tCString(), &sheetFileRef);
  if (chosen == kResultHandled) return kResultSuccess;
  if (chosen) return chosen;
  sheetFileRef.SetExtension(SheetExtension(), 0, ChunkTag('D', 'W', 'S', 'K'));
  // Re-saving over the file the sheet came from keeps its id, so that
  // paintings using it still find it; any other file gets a new one. The
  // sheet takes it only once written: after a refused file, the sheet's
  // own file must still get the id it has.
  uint8_t id[CStickerSheet::kIdSize];
  std::memcpy(id, sheetId, sizeof id);
  if (!loadedSheetRef.IsSet() || !IsSamePath(loadedSheetRef, sheetFileRef) || IsZero(sheetId)) {
    if (const int result = CreateUuid(id)) return result;
  }
  sheet.SetId(id);
  if (const int result = WriteSheetFile(&sheet, sheetFileRef)) return result;
  std::memcpy(sheetId, id, sizeof sheetId);
  Close();
  SendToBackbone(kMessageReloadLibrary, this, 0);
  return kResultSuccess;
}

int CStickerImportDlg::WriteSheetFile(CStickerSheet* sheet, const tCFRef& file) {
  tCMemFile bytes;
  if (const int written = sheet->Write(&bytes, 1)) return written;
  // Through a temporary file: a failed write leaves the old sheet whole.
  if (platform::WriteFileReplacing(file.GetPath().View(), bytes.GetData(),
                                   static_cast<size_t>(bytes.GetLength())) !=
      platform::FileOutcome::kDone)
    return kResultReadWriteFailed;
  return kResultSuccess;
}

int CStickerImportDlg::LoadSheet() {
  CTN3UIManager* ui = GetOwningUIManager();
  if (!ui || !ui->GetFileChooser()) return kResultSuccess;
  const int chosen = ui->ChooseFile(kSheetFileKind, 1, tCString(), &sheetFileRef);
  if (chosen == kResultHandled) return kResultSuccess;
  if (chosen) return chosen;
  sheetFileRef.SetExtension(SheetExtension(), 0, ChunkTag('D', 'W', 'S', 'W'));
  return OpenSheetFile(sheetFileRef);
}

int CStickerImportDlg::OpenSheetFile(const tCFRef& file) {
  tCFile stream;
  if (stream.OpenExisting(&file, kFileRead)) return kResultReadWriteFailed;
  CStickerSheet sheet;
  if (const int read = sheet.Read(&stream)) return read;
  ImportSheet(sheet);
  loadedSheetRef = file;
  return kResultSuccess;
}

void CStickerImportDlg::ImportSheet(const CStickerSheet& sheet) {
  for (int row = 0; row < kRowCount; ++row) SetRowLabel(row, tCString());
  const int last = planes.ImportSheet(sheet);
  std::memcpy(sheetId, planes.GetSheetId(), sizeof sheetId);
  ShowCount(kColumnsFieldId, planes.GetColumns());
  ShowCount(kRowsFieldId, planes.GetRows());
  for (int row = 0; row < kRowCount; ++row)
    if (planes.GetImage(row)) SetRowLabel(row, AppString(kImportedImageString));
  if (last < 0) {
    ShowPlane(selectedRow);
    return;
  }
  SelectRow(last);
  ShowPlane(last);
}

int CStickerImportDlg::OnDrag(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  auto* dialog = reinterpret_cast<CStickerImportDlg*>(data);
  if (!dialog || !widget || widget != dialog->rootWidget) return kResultSuccess;
  if (handled) *handled = widget;
  return dialog->DragWindow();
}

namespace {

struct SWindowDrag {
  CWidget* window = nullptr;
  tCPoint last;
};

tCPoint CursorNow() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

// The window follows the pointer, kept inside its parent.
int DragStep(intptr_t data, CWidget*) {
  auto* drag = reinterpret_cast<SWindowDrag*>(data);
  const tCPoint at = CursorNow();
  if (at == drag->last) return kResultSuccess;
  CWidget* window = drag->window;
  const CWidget* parent = window->GetParent();
  if (!parent) return kResultSuccess;
  const tCPoint to = window->GetTopLeft() + (at - drag->last);
  const int x = std::max(0, std::min(to.x, parent->GetWidth() - window->GetWidth()));
  const int y = std::max(0, std::min(to.y, parent->GetHeight() - window->GetHeight()));
  window->SetPosition(static_cast<float>(x), static_cast<float>(y), 1);
  drag->last = at;
  return kResultSuccess;
}

}  // namespace

int CStickerImportDlg::DragWindow() {
  rootWidget->BringToFront(0);
  SWindowDrag drag{rootWidget, CursorNow()};
  return CModalPointerLoop::Run(rootWidget, CModalPointerLoop::kLeftButton, DragStep,
                                reinterpret_cast<intptr_t>(&drag))
      .result;
}
