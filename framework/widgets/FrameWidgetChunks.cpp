// Loading a frame widget from its data block.
#include "framework/base/MemFile.h"
#include "framework/widgets/FrameWidget.h"
#include "framework/widgets/LabelChunks.h"
#include "framework/widgets/WidgetDataBlock.h"
#include "framework/widgets/WidgetResourceLoading.h"

int CFrameWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk) {
  if (tag != ChunkTag('f', 'r', 'c', 'l')) return ParseCompositeChunk(*this, tag, chunk);
  int32_t colour = 0;
  if (const int read = label_chunks::Checked(chunk->ReadExactValue(&colour), u"FrameWidget frcl."))
    return read;
  m_frameColour = static_cast<uint32_t>(colour);
  return kResultSuccess;
}

int CFrameWidget::ReadDataBlock(tCStream* file) { return ReadWidgetBlockAndLayOut(*this, file); }

CFrameWidget* CFrameWidget::CreateFromResourceName(const tCString& name, tCStream* file,
                                                   tCResourceDirectory* directory) {
  return NewWidgetFromResourceName<CFrameWidget>(name, file, directory);
}
