// The chunks of a table's data block: a composite widget's colour and its
// cutout, gradient and shadow effects; the border and glow a composite
// widget accepts end a table's block.
#include "framework/base/ChunkHeader.h"
#include "framework/text/widgets/TableWidget.h"

int CTableWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) {
  if (tag == ChunkTag('b', 'r', 'd', 'e') || tag == ChunkTag('g', 'l', 'o', 'w'))
    return CWidget::ParseDataChunk(tag, chunk, holder);
  return CCoWidget::ParseDataChunk(tag, chunk, holder);
}
