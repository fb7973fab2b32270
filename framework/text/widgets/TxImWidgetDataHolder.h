#pragma once
#include "framework/text/widgets/TxImWidget.h"
#include "framework/widgets/ImWidgetDataHolder.h"
#include "framework/widgets/LabelChunks.h"

// The image of the block, then the text list it names.
class CTxImWidget::CTxImWidgetDataHolder : public CImWidget::CImWidgetDataHolder {
 public:
  label_chunks::SListChoice list;
};
