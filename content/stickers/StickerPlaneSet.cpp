#include "content/stickers/StickerPlaneSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "content/stickers/StickerSheet.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"

namespace {

bool IsEmpty(const tCRect& r) { return r.left >= r.right || r.top >= r.bottom; }

tCRect Intersect(const tCRect& a, const tCRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The cell's edge: neighbouring cells share it, so cells of one row differ
// by a pixel at most and together cover the side.
int CellEdge(int index, int side, int count) {
  return static_cast<int>(static_cast<int64_t>(index) * side / count);
}

// The part of the source inside the rectangle, into the destination at
// the offset; 0 or the copy's code.
int CopyPart(CImageBase* destination, tCPoint at, CImageBase* source, const tCRect& part) {
  const tCRect target = part - part.TopLeft() + at;
  CImNavBase to(destination, &target);
  const CImNavBase from(source, &part);
  if (!to.IsValid() || !from.IsValid()) return kResultOutOfMemory;
  return CopyImageNav(&to, &from);
}

}  // namespace

int CStickerPlaneSet::LimitGrid(int count) { return std::clamp(count, 1, kMaxGrid); }

CImageBase* CStickerPlaneSet::NewPlaneImage(int plane) {
  if (IsColourPlane(plane)) return new (std::nothrow) CImage();
  return new (std::nothrow) CImage8();
}

void CStickerPlaneSet::FreeImages() {
  for (CImageBase*& image : planeImages) {
    delete image;
    image = nullptr;
  }
}

CImageBase* CStickerPlaneSet::GetImage(int plane) const {
  return plane >= 0 && plane < CSticker::kPlaneCount ? planeImages[plane] : nullptr;
}

void CStickerPlaneSet::SetImage(int plane, CImageBase* image) {
  if (plane < 0 || plane >= CSticker::kPlaneCount) {
    delete image;
    return;
  }
  if (planeImages[plane] != image) delete planeImages[plane];
  planeImages[plane] = image;
}

CImageBase* CStickerPlaneSet::TakeImage(int plane) {
  if (plane < 0 || plane >= CSticker::kPlaneCount) return nullptr;
  CImageBase* image = planeImages[plane];
  planeImages[plane] = nullptr;
  return image;
}

int CStickerPlaneSet::HasAnyImage() const {
  return std::any_of(std::begin(planeImages), std::end(planeImages),
                     [](const CImageBase* image) { return image != nullptr; });
}

void CStickerPlaneSet::SetGrid(int newColumns, int newRows) {
  columns = LimitGrid(newColumns);
  rows = LimitGrid(newRows);
}

int CStickerPlaneSet::CuttingPlane() const {
  for (const int plane : {0, CSticker::kKindsPerGroup}) {
    const CImageBase* image = planeImages[plane];
    if (image && image->HasPixels() && image->GetWidth() >= 2 * columns &&
        image->GetHeight() >= 2 * rows)
      return plane;
  }
  return -1;
}

int CStickerPlaneSet::BuildSheet(CStickerSheet* sheet) const {
  if (!sheet) return kResultBadParameter;
  const int cutting = CuttingPlane();
  if (cutting < 0) return kResultHandled;
  SCutting cells{this, planeImages[cutting]->GetWidth(), planeImages[cutting]->GetHeight(),
                 std::vector<SCut>(static_cast<size_t>(columns) * rows * CSticker::kPlaneCount)};
  for (int plane = 0; plane < CSticker::kPlaneCount; ++plane)
    if (planeImages[plane] && planeImages[plane]->HasPixels())
      cells.sources[plane] = std::make_unique<CImNavBase>(planeImages[plane]);
  // The copies are the cut's work: each row of cells is its own job. The
  // cells are then handed to the sheet in their order, so that the sheet
  // and the first failure are what cutting one cell after another gives.
  const bool jobs = tCJobGroup::IsMultithreaded() && tCJobGroup::GetWorkerCount() >= 2 && rows >= 2;
  {
    tCJobGroup group;
    for (int row = 0; row < rows; ++row)
      if (!jobs || group.Post(CutRowJob, reinterpret_cast<intptr_t>(&cells), row))
        CutRow(cells, row);
    group.WaitAll();
  }
  sheet->SetGridSize({columns, rows});
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      for (int plane = 0; plane < CSticker::kPlaneCount; ++plane) {
        if (!planeImages[plane]) continue;
        SCut& cut = cells.cuts[CutIndex(column, row, plane)];
        if (cut.result) return cut.result;
        if (cut.image) PlaceCut(sheet, plane, cut.image.release(), column, row);
      }
    }
  }
  const tCPoint largest = sheet->GetMaxStickerSize();
  sheet->SetImageSize({largest.x * columns, largest.y * rows});
  sheet->BuildPreview();
  return kResultSuccess;
}

int CStickerPlaneSet::CutRowJob(intptr_t cutting, intptr_t row) {
  auto& of = *reinterpret_cast<SCutting*>(cutting);
  of.set->CutRow(of, static_cast<int>(row));
  return 0;
}

void CStickerPlaneSet::CutRow(SCutting& cutting, int row) const {
  for (int column = 0; column < columns; ++column) {
    const tCRect cell{CellEdge(column, cutting.width, columns), CellEdge(row, cutting.height, rows),
                      CellEdge(column + 1, cutting.width, columns),
                      CellEdge(row + 1, cutting.height, rows)};
    for (int plane = 0; plane < CSticker::kPlaneCount; ++plane) {
      if (!planeImages[plane]) continue;
      SCut& cut = cutting.cuts[CutIndex(column, row, plane)];
      CImageBase* image = nullptr;
      cut.result = CutCell(plane, cutting.sources[plane].get(), cell, &image);
      cut.image.reset(image);
    }
  }
}

int CStickerPlaneSet::CutCell(int plane, const CImNavBase* source, tCRect cell,
                              CImageBase** cut) const {
  // An image that exists without pixels is a load that failed: the sheet
  // cannot be built until that plane is cleared or loaded again.
  if (!planeImages[plane]->HasPixels() || !source || !source->IsValid()) return kResultOutOfMemory;
  const tCRect inside = Intersect(cell, {0, 0, source->GetWidth(), source->GetHeight()});
  if (IsEmpty(inside)) return kResultSuccess;
  // A sheet opens only planes of sides a sticker may have: a larger cell
  // would be written into a sheet that no longer opens.
  if (cell.right - cell.left > CSticker::kMaxPlaneSide ||
      cell.bottom - cell.top > CSticker::kMaxPlaneSide)
    return kResultBadParameter;
  std::unique_ptr<CImageBase> image(NewPlaneImage(plane));
  if (!image || image->Allocate(cell.right - cell.left, cell.bottom - cell.top))
    return kResultOutOfMemory;
  if (inside != cell) image->Clear();
  const CImNavBase to(image.get());
  if (!to.IsValid()) return kResultOutOfMemory;
  // The rows of the cell straight from the plane's buffer, which was
  // locked once for every job.
  const int bytes = source->GetBytesPerElement();
  const size_t rowBytes = static_cast<size_t>(inside.right - inside.left) * bytes;
  for (int y = inside.top; y < inside.bottom; ++y)
    std::memcpy(
        to.GetRowBytesAt(y - cell.top) + static_cast<ptrdiff_t>(inside.left - cell.left) * bytes,
        source->GetRowBytesAt(y) + static_cast<ptrdiff_t>(inside.left) * bytes, rowBytes);
  *cut = image.release();
  return kResultSuccess;
}

void CStickerPlaneSet::PlaceCut(CStickerSheet* sheet, int plane, CImageBase* image, int column,
                                int row) const {
  // A plane the sheet refuses is dropped; the rest of the sheet still counts.
  if (sheet->SetStickerPlane(column + row * columns, plane, image)) delete image;
  CSticker* sticker = sheet->GetSticker(column + row * columns);
  if (sticker && sticker->GetRelativeCentre().x < 0 && sticker->GetRelativeCentre().y < 0)
    sticker->SetRelativeCentre({(static_cast<float>(column) + 0.5f) / static_cast<float>(columns),
                                (static_cast<float>(row) + 0.5f) / static_cast<float>(rows)});
}

int CStickerPlaneSet::ImportSheet(const CStickerSheet& sheet) {
  FreeImages();
  std::copy(sheet.GetId(), sheet.GetId() + CStickerSheet::kIdSize, sheetId);
  columns = LimitGrid(sheet.GetGridSize().x);
  rows = LimitGrid(sheet.GetGridSize().y);
  const tCPoint size = sheet.GetImageSize();
  const tCRect sheetBounds{0, 0, size.x, size.y};
  int last = -1;
  for (int i = 0; i < sheet.GetStickerCount(); ++i) {
    const CSticker* sticker = sheet.GetSticker(i);
    if (!sticker) continue;
    const tCPoint pixels = sticker->GetPixelSize();
    const tCPointF centre = sticker->GetRelativeCentre();
    const int cx = static_cast<int>(std::lround(centre.x * static_cast<float>(size.x)));
    const int cy = static_cast<int>(std::lround(centre.y * static_cast<float>(size.y)));
    const tCRect placed{cx - (pixels.x >> 1), cy - (pixels.y >> 1), cx - (pixels.x >> 1) + pixels.x,
                        cy - (pixels.y >> 1) + pixels.y};
    for (int plane = 0; plane < CSticker::kPlaneCount; ++plane) {
      CImageBase* from = sticker->GetPlane(plane);
      if (!from) continue;
      last = plane;
      if (!planeImages[plane]) {
        CImageBase* made = NewPlaneImage(plane);
        if (made && made->Allocate(size.x, size.y) == kResultSuccess) made->Clear();
        planeImages[plane] = made;
      }
      CImageBase* into = planeImages[plane];
      if (!into || !into->HasPixels()) continue;
      // The part of the sticker inside the sheet lands where it lies; a
      // plane smaller than the sticker gives only what it holds.
      const tCRect clipped =
          Intersect(Intersect(placed, sheetBounds), from->GetBounds() + placed.TopLeft());
      if (IsEmpty(clipped)) continue;
      CopyPart(into, clipped.TopLeft(), from, clipped - placed.TopLeft());
    }
  }
  return last;
}
