/*
 * Fills, clears, copies and shows the eight wells; m_planes holds the images, and the widgets show
 * scaled copies of them. After an image changes, its thumbnail, clear button and the selection
 * have to follow, which the methods see to unless told to leave it to the caller. SelectWell moves
 * the marker and calls ShowWellInPreview, which fits the image into the preview, records its place
 * in m_previewRect and then has UpdateGrid draw the cell lines over that rectangle. A press on a
 * well runs a modal loop in DragFromWell, and a drop on another well ends in CopyWell.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/FrameWidget.h"
#include "framework/widgets/ImWidget.h"
#include "ui/dialogs/StickerCreatorDialog.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kImageNotOpened = static_cast<int>(0xB2D06100u);
constexpr int kNoImageInFile = static_cast<int>(0xB2D05EEEu);
constexpr int kWellNotCopied = static_cast<int>(0xB2D06103u);
constexpr uint32_t kGridColour = 0xFFA8A8A8u;

// The wells in the order a new selection looks at them: each colour well
// before the matching well of the other group.
constexpr int kSelectionOrder[] = {0, 4, 1, 5, 2, 6, 3, 7};

tCPoint Cursor() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

// The image scaled into a new 32-bit image of the size (an 8-bit image
// shown as grey); null on failure.
CImage* Scaled(CImageBase* image, tCPoint size, int areaAverage) {
  // Has to live to the end of the function, as image points into it while the resampling reads it.
  // The caller's own image is only read, and the result is the caller's to delete.
  std::unique_ptr<CImage> grey;
  if (image->GetBitsPerElement() != 32) {
    grey.reset(new (std::nothrow) CImage());
    if (!grey || grey->Allocate(image->GetWidth(), image->GetHeight()) ||
        CopyImage(grey.get(), image))
      return nullptr;
    image = grey.get();
  }
  std::unique_ptr<CImage> scaled(new (std::nothrow) CImage());
  if (!scaled || scaled->Allocate(size.x, size.y)) return nullptr;
  scaled->Clear();
  const int result = areaAverage ? ResampleImageAreaAverage(scaled.get(), image)
                                 : ResampleImage(scaled.get(), image, 1);
  return result ? nullptr : scaled.release();
}

}  // namespace

CImageBase* CTN3StickerCreatorDialog::GetWellImage(int well) const {
  return m_planes.GetImage(PlaneOfWell(well));
}

int CTN3StickerCreatorDialog::LoadWellFromStream(tCStream* stream, int well, int select) {
  if (!stream) return kResultBadParameter;
  const int plane = PlaneOfWell(well);
  if (plane < 0 || plane >= kWellCount) return kResultBadParameter;
  // The old image goes before the decoding, without an update, so that the selection does not jump
  // to another well and back. A failed decode therefore leaves the well without an image.
  if (GetWellImage(well)) ClearWell(well, 0);
  CImageBase* image = CStickerPlaneSet::NewPlaneImage(plane);
  if (!image) return kResultCreateFailed;
  if (const int result = LoadImageFromStream(stream, image, nullptr)) {
    delete image;
    return result;
  }
  m_planes.SetImage(plane, image);
  UpdateWellThumbnails(well);
  UpdateClearButtons(well);
  UpdateGrid(0);
  if (select) SelectWell(well, 1);
  return 0;
}

int CTN3StickerCreatorDialog::LoadWellFromFile(int well) {
  CTN3UIManager* ui = GetUIManager();
  if (!ui || !FindWell(well)) return 0;
  tCFRef file;
  const int chosen = ui->ChooseFile(kImageFileKind, 1, tCString(), &file);
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    ReportError(chosen, AppString(kImageNotOpened));
    return 0;
  }
  tCFile stream;
  if (const int opened = stream.OpenExisting(&file, kFileRead)) {
    ReportError(opened, AppString(kImageNotOpened));
    return 0;
  }
  // Tested before LoadWellFromStream, which empties the well before it decodes: a file that holds
  // no image thus leaves the old picture in place.
  if (!IsLoadableImage(&stream)) {
    ReportError(kResultInvalidFile, AppString(kNoImageInFile));
    return 0;
  }
  if (const int loaded = LoadWellFromStream(&stream, well, 1))
    ReportError(loaded, AppString(kImageNotOpened));
  return 0;
}

int CTN3StickerCreatorDialog::ClearWell(int well, int update) {
  m_planes.SetImage(PlaneOfWell(well), nullptr);
  // Callers about to refill the well pass 0 and do the refresh themselves.
  if (!update) return 0;
  UpdateWellThumbnails(well);
  UpdateClearButtons(well);
  if (GetSelectedWell() == well) {
    int next = -1;
    // The image is already gone, so the search cannot return this well. After clearing plane 0
    // with images left in planes 1 and 4, the order 0, 4, 1 finds plane 4 first; with no image
    // left, next stays -1 and every marker is hidden.
    for (const int plane : kSelectionOrder)
      if (m_planes.GetImage(plane)) {
        next = kFirstWell + plane;
        break;
      }
    SelectWell(next, 0);
  }
  if (m_content) m_content->Present();
  return 0;
}

int CTN3StickerCreatorDialog::CopyWell(int from, int to, int update) {
  CImageBase* source = GetWellImage(from);
  const int plane = PlaneOfWell(to);
  if (!source || plane < 0 || plane >= kWellCount) return 0;
  // The target is emptied before the source is copied, so from and to must differ; DragFromWell
  // checks that before it calls.
  if (GetWellImage(to)) ClearWell(to, 0);
  // The copy is of the target plane's image kind, not the source's, so CopyImage has to convert
  // where the two differ. The unique_ptr keeps it until the plane set takes it.
  std::unique_ptr<CImageBase> image(CStickerPlaneSet::NewPlaneImage(plane));
  if (!image || image->Allocate(source->GetWidth(), source->GetHeight())) {
    ReportError(kResultCreateFailed, AppString(kWellNotCopied));
    return 0;
  }
  if (const int copied = CopyImage(image.get(), source)) {
    ReportError(copied, AppString(kWellNotCopied));
    ClearWell(to, update);
    return 0;
  }
  m_planes.SetImage(plane, image.release());
  if (update) {
    UpdateWellThumbnails(to);
    UpdateClearButtons(to);
    SelectWell(to, 1);
  }
  return 0;
}

void CTN3StickerCreatorDialog::UpdateWellThumbnails(int well) {
  for (int i = 0; i < kWellCount; ++i) {
    if (well != -1 && well != kFirstWell + i) continue;
    CWidget* holder = FindWell(kFirstWell + i);
    auto* thumbnail =
        holder ? dynamic_cast<CImWidget*>(holder->FindChildById(kWellThumbnail)) : nullptr;
    if (!thumbnail) continue;
    CImageBase* image = m_planes.GetImage(i);
    CWidget* parent = thumbnail->GetParent();
    if (!image || !image->HasPixels() || !parent) {
      thumbnail->SetVisible(0, 0);
      continue;
    }
    tCRect fitted;
    FitRectCentred(&fitted, image->GetBounds(), {0, 0, parent->GetWidth(), parent->GetHeight()});
    CImage* scaled = Scaled(image, fitted.Size(), 0);
    // A picture that the thumbnail refused is deleted here and the thumbnail hidden, so that it
    // does not go on showing the previous image.
    if (!scaled || thumbnail->SetImage(scaled, 1, 0)) {
      delete scaled;
      thumbnail->SetVisible(0, 0);
      continue;
    }
    thumbnail->SetPositionPoint(fitted.TopLeft(), 0);
    thumbnail->SetVisible(1, 0);
    thumbnail->RefreshEffects(0);
  }
}

void CTN3StickerCreatorDialog::UpdateClearButtons(int well) {
  for (int i = 0; i < kWellCount; ++i) {
    if (well != -1 && well != kFirstWell + i) continue;
    CWidget* holder = FindWell(kFirstWell + i);
    if (CWidget* clear = holder ? holder->FindChildById(kWellClear) : nullptr)
      clear->SetVisible(m_planes.GetImage(i) ? 1 : 0, 0);
  }
}

int CTN3StickerCreatorDialog::GetSelectedWell() const {
  // The visible marker is the only record of the selection, so a well without a marker widget
  // cannot count as selected, and -1 means that no marker is shown.
  for (int i = 0; i < kWellCount; ++i) {
    CWidget* holder = FindWell(kFirstWell + i);
    CWidget* marker = holder ? holder->FindChildById(kWellMarker) : nullptr;
    if (marker && marker->IsVisible()) return kFirstWell + i;
  }
  return -1;
}

int CTN3StickerCreatorDialog::SelectWell(int well, int repaint) {
  // Sets the marker of every well, so at most one stays visible; -1 matches no well and hides them
  // all.
  for (int i = 0; i < kWellCount; ++i) {
    CWidget* holder = FindWell(kFirstWell + i);
    if (CWidget* marker = holder ? holder->FindChildById(kWellMarker) : nullptr)
      marker->SetVisible(kFirstWell + i == well ? 1 : 0, 0);
  }
  ShowWellInPreview(well, 0);
  if (repaint && m_content) m_content->Present();
  return 0;
}

int CTN3StickerCreatorDialog::ShowWellInPreview(int well, int repaint) {
  auto* preview =
      m_content ? dynamic_cast<CImWidget*>(m_content->FindChildById(kPreview)) : nullptr;
  if (!preview) return 0;
  CImageBase* image = GetWellImage(well);
  if (!image || !image->HasPixels()) {
    ClearPreview();
  } else {
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const int pw = preview->GetWidth();
    const int ph = preview->GetHeight();
    // Never enlarged; the longer side fits the preview.
    int tw = 0;
    int th = 0;
    // In a preview of 100 by 100, an image of 400 by 200 gets tw = 100 and th = 200 * 100 / 400 =
    // 50 and lies at {0, 25, 100, 75}; one of 40 by 20 keeps its size and lies at {30, 40, 70,
    // 60}. The 64-bit product keeps large sizes from overflowing.
    if (height < width) {
      tw = std::min(pw, width);
      th = static_cast<int>(static_cast<int64_t>(height) * tw / width);
    } else {
      th = std::min(ph, height);
      tw = static_cast<int>(static_cast<int64_t>(width) * th / height);
    }
    m_previewRect = {(pw - tw) / 2, (ph - th) / 2, (pw - tw) / 2 + tw, (ph - th) / 2 + th};
    auto* shown = new (std::nothrow) CImage();
    if (!shown || shown->Allocate(pw, ph)) {
      delete shown;
      return kResultOutOfMemory;
    }
    // The picture covers the whole preview, so the margins around the scaled image need clearing.
    shown->Clear();
    CImage* scaled =
        Scaled(image, m_previewRect.Size(), CStickerPlaneSet::IsColourPlane(PlaneOfWell(well)));
    if (scaled) {
      CopyImageNav(std::make_unique<CImNav>(shown, &m_previewRect).get(),
                   std::make_unique<CImNav>(scaled).get());
      delete scaled;
    }
    if (preview->SetImage(shown, 0, 0)) delete shown;
    preview->RefreshEffects(0);
  }
  // Comes after both branches have set m_previewRect, since the grid is laid out from it.
  UpdateGrid(0);
  if (repaint && m_content) m_content->Present();
  return 0;
}

void CTN3StickerCreatorDialog::ClearPreview() {
  auto* preview =
      m_content ? dynamic_cast<CImWidget*>(m_content->FindChildById(kPreview)) : nullptr;
  if (!preview) return;
  auto* blank = new (std::nothrow) CImage();
  if (!blank || blank->Allocate(preview->GetWidth(), preview->GetHeight())) {
    delete blank;
    return;
  }
  CImNav(blank).Fill(0xFFFFFFFFu);
  // Without an image the grid spans the whole preview. The lines are not redrawn here;
  // ShowWellInPreview does that after the call.
  m_previewRect = {0, 0, preview->GetWidth(), preview->GetHeight()};
  if (preview->SetImage(blank, 0, 0)) delete blank;
  preview->RefreshEffects(0);
}

void CTN3StickerCreatorDialog::UpdateGrid(int repaint) {
  CWidget* grid = m_content ? m_content->FindChildById(kGrid) : nullptr;
  if (!grid) return;
  auto* lines = dynamic_cast<CFrameWidget*>(grid->GetChildCount() ? grid->GetChildAt(0) : nullptr);
  if (!lines) {
    lines = new (std::nothrow) CFrameWidget();
    if (!lines) return;
    lines->SetSize(static_cast<float>(grid->GetWidth()), static_cast<float>(grid->GetHeight()), 0);
    lines->SetColour(0, 0);
    lines->SetFrameColour(kGridColour, 0);
    lines->SetVisible(1, 0);
    if (grid->AddChild(lines, 0)) {
      delete lines;
      return;
    }
  }
  // The widget is reused from call to call, so the lines of the last grid would otherwise stay
  // beside the new ones.
  lines->ClearFrameRects(0);
  // The first lines lie one pixel outside the image's left and top edge,
  // the last ones on its right and bottom edge.
  const tCRect r{m_previewRect.left - 1, m_previewRect.top - 1, m_previewRect.right,
                 m_previewRect.bottom};
  // m_previewRect is in the preview's coordinates and is used here unconverted, so the grid holder
  // has to lie exactly over the preview. Both counts must be at least 1, as they are divided by
  // below.
  const int columns = GetColumns();
  const int rows = GetRows();
  // Draws columns + 1 lines, multiplying before dividing so that the last falls exactly on
  // r.right. For an image from 0 to 100 and 4 columns, r runs from -1 to 100 and x takes -1, 24,
  // 49, 74 and 100.
  for (int j = 0; j <= columns; ++j) {
    const int x = (r.right - r.left) * j / columns + r.left;
    lines->AddFrameRect({x, 0, x + 1, grid->GetHeight()}, 0);
  }
  for (int i = 0; i <= rows; ++i) {
    const int y = (r.bottom - r.top) * i / rows + r.top;
    lines->AddFrameRect({0, y, grid->GetWidth(), y + 1}, 0);
  }
  if (repaint) grid->Present();
}

// The drag of a well's thumbnail to another well: the press waits for the
// threshold, then the drag image follows the pointer.
struct CTN3StickerCreatorDialog::SWellDrag {
  CWidget* dragImage = nullptr;
  tCPoint start;
  tCPoint grab;
  bool dragging = false;
};

int CTN3StickerCreatorDialog::WellDragStep(intptr_t data, CWidget*) {
  auto* drag = reinterpret_cast<SWellDrag*>(data);
  const tCPoint now = Cursor();
  if (!drag->dragging) {
    // A move of 6 pixels on either axis is still a click, and 7 starts the drag. Once set,
    // dragging stays set, even if the pointer comes back to where it started.
    if (std::abs(now.x - drag->start.x) <= kDragThreshold &&
        std::abs(now.y - drag->start.y) <= kDragThreshold)
      return 0;
    drag->dragging = true;
    drag->dragImage->SetVisible(1, 0);
  }
  tCPoint local = now;
  if (CWidget* parent = drag->dragImage->GetParent()) parent->RootToLocalPoint(local);
  drag->dragImage->SetPositionPoint({local.x + drag->grab.x, local.y + drag->grab.y}, 1);
  return 0;
}

int CTN3StickerCreatorDialog::DragFromWell(int well) {
  CWidget* holder = FindWell(well);
  auto* dragImage =
      m_content ? dynamic_cast<CImWidget*>(m_content->FindChildById(kDragImage)) : nullptr;
  CWidget* button = holder ? holder->FindChildById(kWellImage) : nullptr;
  auto* thumbnail =
      holder ? dynamic_cast<CImWidget*>(holder->FindChildById(kWellThumbnail)) : nullptr;
  if (!dragImage || !button || !thumbnail || !thumbnail->GetImage() || !GetWellImage(well))
    return 0;
  CImage* picture = Scaled(thumbnail->GetImage(), thumbnail->GetFrame().Size(), 0);
  if (!picture || dragImage->SetImage(picture, 1, 0)) {
    delete picture;
    return 0;
  }
  SWellDrag drag;
  drag.dragImage = dragImage;
  drag.start = Cursor();
  tCPoint press = drag.start;
  thumbnail->RootToLocalPoint(press);
  // A press 10 right of and 4 below the thumbnail's corner gives (-10, -4). With the pointer at
  // (100, 50) in the parent, the drag image then sits at (90, 46), keeping the pressed spot under
  // the pointer.
  drag.grab = {-press.x, -press.y};
  dragImage->BringToFront(0);
  // The loop works on drag through the pointer, and the result is read from it afterwards, so drag
  // can live on the stack.
  CModalPointerLoop::Run(button, CModalPointerLoop::kLeftButton, WellDragStep,
                         reinterpret_cast<intptr_t>(&drag));
  dragImage->SetVisible(0, 1);
  // The threshold was never passed: 0 tells the caller that the press was no drag. A real drag
  // returns kResultHandled, even when it was dropped on no well.
  if (!drag.dragging) return 0;
  const tCPoint release = Cursor();
  for (int i = 0; i < kWellCount; ++i) {
    CWidget* other = FindWell(kFirstWell + i);
    CWidget* target = other ? other->FindChildById(kWellImage) : nullptr;
    if (!target) continue;
    tCPoint point = release;
    target->RootToLocalPoint(point);
    if (point.x < 0 || point.y < 0 || point.x > target->GetWidth() || point.y > target->GetHeight())
      continue;
    // A drop on the starting well changes nothing; CopyWell would empty that well before copying
    // from it.
    if (kFirstWell + i != well) CopyWell(well, kFirstWell + i, 1);
    break;
  }
  return kResultHandled;
}
