// The composite widget's chunk of its data block: its colour.
#include "framework/base/MemFile.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/LabelChunks.h"
#include "framework/widgets/WidgetDataBlock.h"
#include "framework/widgets/WidgetResourceLoading.h"

int ParseCompositeChunk(CCoWidget& widget, int32_t tag, tCMemFile* chunk) {
  if (tag != ChunkTag('c', 'o', 'l', 'r')) return ParseCommonWidgetChunk(widget, tag, chunk);
  int32_t colour = 0;
  if (const int read = label_chunks::Checked(chunk->ReadExactValue(&colour), u"CoWidget colr."))
    return read;
  return widget.SetColour(static_cast<uint32_t>(colour), 0);
}
