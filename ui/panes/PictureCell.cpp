/*
 * Fills one cell of a picture library from a file, and shows the mark on built-in entries. The
 * name is written before the picture is read, so a file that fails to load still gets its label.
 * Child widgets are looked up by id and may be absent.
 */
#include "ui/panes/PictureCell.h"

#include <memory>
#include <new>

#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/panes/FrisketPane.h"
#include "ui/panes/PaneText.h"
#include "ui/panes/ResourcePane.h"

int FillPictureCell(CWidget* cell, const tCFRef& file, int pictureId, int nameId) {
  if (!cell) return kResultBadParameter;
  if (auto* label = dynamic_cast<CTxWidget*>(cell->FindChildById(nameId))) {
    label->SetText(file.GetName(), 1, 0);
    CTN3ResourcePane::FitRowLabel(label, cell->GetWidth());
  }
  auto* child = dynamic_cast<CImWidget*>(cell->FindChildById(pictureId));
  // A cell without a picture child counts as filled.
  if (!child) return 0;
  CImage picture;
  if (LoadImageFromFile(&file, &picture, nullptr)) return kResultReadWriteFailed;
  const tCPoint size = CTN3FrisketPane::FitThumbnail(picture.GetWidth(), picture.GetHeight(),
                                                     tCPoint(child->GetWidth(), child->GetHeight()));
  if (size.x <= 0) return kResultReadWriteFailed;
  // The unique_ptr frees the scaled image on failure, until release() hands it over below.
  std::unique_ptr<CImage> scaled(new (std::nothrow) CImage(size.x, size.y));
  if (!scaled || !scaled->HasPixels() || ResampleImage(scaled.get(), &picture, 1))
    return kResultOutOfMemory;
  // The child takes the fitted size, not the other way round, and is then placed vertically from
  // that height.
  child->SetSizePoint(size, 0);
  child->SetY(static_cast<float>(CTN3FrisketPane::ThumbnailTop(cell->GetHeight(), size.y)), 0);
  child->SetImage(scaled.release(), 0, 0);
  child->SetVisible(1, 0);
  return 0;
}

void ShowBuiltInMark(CWidget* cell, int markId) {
  auto* mark = dynamic_cast<CTxWidget*>(cell ? cell->FindChildById(markId) : nullptr);
  if (!mark) return;
  // The mark's widget id doubles as the id of its text.
  mark->SetText(PaneText(markId), 1, 0);
  mark->SetVisible(1, 0);
}
