#pragma once
#include "framework/base/WideString.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/WidgetDataBlock.h"

// The mask or list a mask widget's block names, applied once the block is
// read; the mask name wins over the list's.
class CMaskWidget::CMaskWidgetDataHolder : public CWidget::CWidgetDataHolder {
 public:
  int listIndex = 0;
  tCString maskName;
  tCString listName;
  int shared = 0;
  int sizeToImage = 0;
};
