#pragma once
#include "framework/base/WideString.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/WidgetDataBlock.h"

// The image or list an image widget's block names, applied once the block
// is read; the image name wins over the list's.
class CImWidget::CImWidgetDataHolder : public CWidget::CWidgetDataHolder {
 public:
  int listIndex = 0;
  tCString imageName;
  tCString listName;
  int shared = 0;
  int sizeToImage = 0;
};
