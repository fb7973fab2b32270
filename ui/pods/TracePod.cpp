// The tracing pod's face: a thumbnail of the tracing picture.
#include "framework/base/CmdTarget.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/ImWidget.h"
#include "ui/pods/PodKinds.h"
#include "ui/pods/PodMessages.h"

namespace {

constexpr PixelARGB kNoPicture = 0xFFFAFAFAu;

}  // namespace

int CTN3TracePod::Setup(int, int) {
  m_preview = Child(kPreviewId);
  CImage* picture = nullptr;
  // The answer comes back through the address of the local pointer. If nobody fills it in, picture
  // stays null and the face gets the plain fill.
  QueryBackbone(pod_message::kHasTracingImage, this, PayloadOf(&picture));
  return SetPreviewImage(picture, 0);
}

int CTN3TracePod::SetPreviewImage(CImage* picture, int present) {
  auto* preview = dynamic_cast<CImWidget*>(m_preview);
  if (!preview || !preview->GetImage()) return 0;
  if (preview->IsImageCompressed()) preview->DecompressImage();
  // Asked for again after the decompression, so the pointer is to the image as it now stands.
  CImage* face = preview->GetImage();
  CImNav out(face);
  if (!out.IsValid()) return 0;
  if (!picture || !picture->HasPixels()) {
    out.Fill(kNoPicture);
  } else {
    // The fitted rectangle may leave margins beside a picture of another shape, and the resampling
    // writes only inside it, so the whole face is cleared first.
    out.Fill(0);
    tCRect fitted;
    FitRectCentred(&fitted, tCRect(0, 0, picture->GetWidth(), picture->GetHeight()),
                   tCRect(0, 0, face->GetWidth(), face->GetHeight()));
    CImNav into(face, &fitted);
    CImNav from(picture);
    if (into.IsValid() && from.IsValid()) ResampleNavBilinear(&into, &from, 1);
  }
  preview->RefreshEffects(present);
  return 0;
}
