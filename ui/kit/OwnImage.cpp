/*
 * Returns the widget's present image or gives it a new one of its width and height, deleting that
 * again if the widget refuses it.
 */
#include "ui/kit/OwnImage.h"

#include <new>

#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"

CImage* EnsureOwnImage(CImWidget* widget) {
  if (!widget) return nullptr;
  if (CImage* image = widget->GetImage()) return image;
  auto* image = new (std::nothrow) CImage(widget->GetWidth(), widget->GetHeight());
  if (!image || !image->HasPixels() || widget->SetImage(image, 0, 0)) {
    delete image;
    return nullptr;
  }
  return image;
}
