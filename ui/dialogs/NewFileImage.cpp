// The image of the new-painting dialog: chosen from a file, shown as a
// thumbnail, and its size taken over by the image-size button.
#include <memory>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/Widget.h"
#include "ui/dialogs/NewFile.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

void ShowFailure(int code, int stringId) {
  if (CAppBase* app = GetApp()) app->ShowErrorMessage(code, AppString(stringId));
}

}  // namespace

// Returns 0 in every case, since failures have been shown to the user by then. kResultHandled from
// the file chooser ends the call without a message.
int CTN3NewFile::ChooseImage() {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  tCFRef chosen;
  const int asked = manager->ChooseFile(kImageKind, 1, tCString(), &chosen);
  if (asked == kResultHandled) return 0;
  if (asked) {
    ShowFailure(asked, kImageNotOpenedString);
    return 0;
  }
  TakeImage(chosen);
  return 0;
}

int CTN3NewFile::TakeImage(const tCFRef& file) {
  // The old file reference is freed before the argument is copied, so the argument must not refer
  // to the one held in m_image; ChooseImage passes a local.
  m_image.reset();
  m_imageSize = {-1, -1};
  std::unique_ptr<tCFRef> kept(new (std::nothrow) tCFRef(file));
  std::unique_ptr<CImage> image(new (std::nothrow) CImage(1, 1));
  if (!kept || !image) {
    ShowFailure(kResultOutOfMemory, kImageNotKeptString);
    ShowImageThumbnail(nullptr, 1);
    return kResultOutOfMemory;
  }
  if (const int loaded = LoadImageFromFile(kept.get(), image.get(), nullptr)) {
    ShowFailure(loaded, kImageNotOpenedString);
    ShowImageThumbnail(nullptr, 1);
    return loaded;
  }
  // Path and size are set together and only after the load succeeded, so m_image is non-null only
  // when m_imageSize holds a real size.
  m_image = std::move(kept);
  m_imageSize = {image->GetWidth(), image->GetHeight()};
  ShowImageThumbnail(image.get(), 1);
  return 0;
}

void CTN3NewFile::ClearImage(int repaint) {
  m_image.reset();
  m_imageSize = {-1, -1};
  ShowImageThumbnail(nullptr, repaint);
}

// Brings the thumbnail, the image-size button and the "no image" note into line with the image,
// where null means none. The pixels are resampled into the widget's own picture, so the caller may
// free the image afterwards, as TakeImage does.
void CTN3NewFile::ShowImageThumbnail(CImage* image, int repaint) {
  auto* thumbnail = dynamic_cast<CImWidget*>(FindWidget(kImageThumbnail));
  if (thumbnail && thumbnail->GetImage()) {
    CImage* picture = thumbnail->GetImage();
    CImNav all(picture);
    // Filled before the image is drawn, so the background shows beside an image of other
    // proportions and nothing of the previous image remains.
    if (all.IsValid()) all.Fill(kThumbnailBackground);
    if (image) {
      tCRect fitted;
      FitRectCentred(&fitted, tCRect(0, 0, image->GetWidth(), image->GetHeight()),
                     tCRect(0, 0, picture->GetWidth(), picture->GetHeight()));
      CImNav target(picture, &fitted);
      CImNav source(image);
      if (target.IsValid() && source.IsValid()) ResampleNavBilinear(&target, &source, 1);
    }
  }
  if (CTN2Control* sizeButton = FindControl(kTracingSizeButton))
    sizeButton->SetActive(image ? 1 : 0, 1, 0);
  if (CWidget* note = FindWidget(kNoImageNote)) note->SetVisible(image ? 0 : 1, 0);
  if (repaint && m_content) m_content->Present();
}
