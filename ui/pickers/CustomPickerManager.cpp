#include "ui/pickers/CustomPickerManager.h"

#include <new>

#include "content/library/ContentFolders.h"
#include "content/library/ResourceCollection.h"
#include "content/library/TakenItemPaths.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/AppString.h"
#include "ui/manager/CustomPickerSides.h"
#include "ui/manager/UIManager.h"

namespace {

void Report(int code, int stringId) { ReportError(code, AppString(stringId)); }

}  // namespace

CTN3CustomPickerManager::CTN3CustomPickerManager() = default;
CTN3CustomPickerManager::~CTN3CustomPickerManager() = default;

int CTN3CustomPickerManager::IsCustomPickerFile(tCFile* file, CTN3ResourceCategory*) {
  return file && IsLoadableImage(file) ? 1 : 0;
}

int CTN3CustomPickerManager::LoadPickerImage(tCStream* stream, CImage* image) {
  if (!stream || !image) return kResultBadParameter;
  if (!IsLoadableImage(stream)) return kResultBadParameter;
  return LoadImageWithin(stream, image, nullptr, kCustomPickerSides);
}

int CTN3CustomPickerManager::Init() {
  std::unique_ptr<CTN3ResourceCollection> made(new (std::nothrow) CTN3ResourceCollection());
  if (!made) return kResultCreateFailed;
  tCFolderRef builtIn;
  tCFolderRef user;
  if (const int result = GetBuiltInContentFolder(kContentKind, &builtIn, 1)) return result;
  // A user root that cannot be made fails the collection's Init below.
  GetUserContentFolder(kContentKind, &user, 1);
  made->SetFileFilter(IsCustomPickerFile);
  if (const int result = made->Init(0, this, &builtIn, &user, 0, kStateTag)) return result;
  m_collection = std::move(made);
  return 0;
}

int CTN3CustomPickerManager::OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) {
  // A failed write leaves the rest of the preferences to the others.
  if (code == kMessageSaveSettings && m_collection)
    m_collection->WriteState(PointerOf<tCStream>(payload));
  return 0;
}

int CTN3CustomPickerManager::ImportPicker(int32_t categorySerial) {
  if (!m_collection) return kResultCreateFailed;
  CTN3ResourceCategory* category = m_collection->FindCategoryById(categorySerial);
  if (!category) return kResultCreateFailed;
  CTN3UIManager* ui = GetOwningUIManager();
  if (!ui) return kResultCreateFailed;
  tCFRef chosen;
  const int asked = ui->ChooseFile(kContentKind, 1, tCString(), &chosen);
  if (asked == kResultHandled) return 0;
  if (asked) {
    Report(kResultReadWriteFailed, kNotStoredString);
    return 0;
  }
  {
    tCFile file;
    if (file.OpenExisting(&chosen, kFileRead)) {
      Report(kResultReadWriteFailed, kNotStoredString);
      return 0;
    }
    // Decoded whole, so that a damaged or oversized picture never enters
    // the library.
    CImage image;
    if (LoadPickerImage(&file, &image)) {
      Report(kResultReadWriteFailed, kNoPictureString);
      return 0;
    }
  }
  CopyIntoCategory(chosen, *category);
  return 0;
}

// The copy keeps the file's own name, a single path component, so it
// cannot land outside the folder; an existing file is never replaced and a
// failed copy leaves no part of the file behind.
void CTN3CustomPickerManager::CopyIntoCategory(const tCFRef& chosen,
                                               CTN3ResourceCategory& category) {
  tCFolderRef* folder = category.GetUserFolder(1);
  if (!folder || !FolderExists(*folder)) {
    Report(kResultReadWriteFailed, kNotStoredString);
    return;
  }
  const int copied = CopyFileIntoCategory(chosen, *folder, &category);
  if (copied == kResultHandled) return;
  if (copied == kResultReadWriteFailed || copied == kResultFileExists) {
    Report(kResultReadWriteFailed, kNameTakenString);
    return;
  }
  if (copied) {
    Report(kResultReadWriteFailed, kNotStoredString);
    return;
  }
  category.ScanFiles(0);
  const int32_t serial = category.GetSerial();
  // Low word the serial, high word its sign.
  SendToBackdrop(kMessageCategoryChanged, this, static_cast<int64_t>(serial));
}

int CTN3CustomPickerManager::LoadPicker(const tCFRef* file) {
  if (!file) {
    Report(kResultBadParameter, kNotLoadedString);
    return 0;
  }
  // The file vanished since the list was made: the list is made again.
  if (!FileExists(*file)) {
    if (m_collection) m_collection->Rescan();
    return 0;
  }
  std::unique_ptr<CImage> image(new (std::nothrow) CImage());
  if (!image) {
    Report(kResultOutOfMemory, kNotLoadedString);
    return 0;
  }
  tCFile stream;
  int loaded = stream.OpenExisting(file, kFileRead);
  if (!loaded) loaded = LoadPickerImage(&stream, image.get());
  if (loaded) {
    Report(loaded, kNoPictureString);
    return 0;
  }
  if (m_collection) m_collection->AddRecentItem(file, 1);
  if (CTN3UIManager* ui = GetOwningUIManager())
    ui->ExecuteCommand(kActivateCommand, CommandParameter::Record(image.get()), nullptr);
  return 0;
}
