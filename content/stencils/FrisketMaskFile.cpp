#include <memory>

#include "content/stencils/FrisketWidget.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "framework/base/FileTypeList.h"
#include "ui/manager/UIManager.h"

namespace {

// The content kind of stencil pictures, whose folder the chooser opens in.
constexpr uint32_t kStencilFiles = 0xFF004108u;

}  // namespace

// The bare mask as an ordinary picture file, where the stencil library
// finds it again.

int CFrisketWidget::SaveMaskFile(const tCFRef* file, int fileType) const {
  CImageBase* const mask = GetMaskImage();
  if (!file || !mask) return kResultBadParameter;
  return SaveImageToFile(file, mask, fileType, ImageSaveOptions{});
}

int CFrisketWidget::LoadMaskFile(const tCFRef* file) {
  if (!file) return kResultBadParameter;
  auto mask = std::make_unique<CImage8>();
  if (const int result = LoadImageFromFile(file, mask.get(), nullptr)) return result;
  return SetMaskImage(mask.release());
}

int CFrisketWidget::IsStencilImageFile(tCStream* file) {
  return file && IsLoadableImage(file) ? 1 : 0;
}

int CFrisketWidget::OnSaveMaskCommand() {
  if (!GetMaskImage()) return kResultBadParameter;
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return kResultCreateFailed;
  tCFRef file;
  const int chosen = ui->ChooseFile(kStencilFiles, 0, tCString(u"Stencil"), &file);
  if (chosen == kResultHandled) return 0;
  if (chosen) return chosen;
  return SaveMaskFile(&file, FindFileTypeForWriting(tCString(u"png")));
}
