// Loading a frame widget from its data block.
#include "framework/base/MemFile.h"
#include "framework/widgets/FrameWidget.h"
#include "framework/widgets/LabelChunks.h"
#include "framework/widgets/WidgetChunkTable.h"
#include "framework/widgets/WidgetDataBlock.h"

namespace {

constexpr int32_t kFrameColourTag = ChunkTag('f', 'r', 'c', 'l');
constexpr SWidgetChunkSpec kChunks[] = {{kFrameColourTag, "i"}};

}  // namespace

// The link to the CCoWidget table lets a frame widget's block carry the base class chunks as well;
// a tag added to kChunks also needs its branch in ParseDataChunk.
const SWidgetChunkTable& CFrameWidget::DataChunks() {
  static const SWidgetChunkTable table{kChunks, &CCoWidget::DataChunks()};
  return table;
}

int CFrameWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) {
  // A tag other than frcl goes on to the base class, whose result is returned as it is.
  if (tag != kFrameColourTag) return CCoWidget::ParseDataChunk(tag, chunk, holder);
  int32_t colour = 0;
  if (const int read = label_chunks::Checked(chunk->ReadExactValue(&colour), u"FrameWidget frcl."))
    return read;
  // Assigned only after the read succeeded, so a failed chunk leaves the colour as it was. The
  // cast keeps all 32 bits: a stored -1 becomes 0xFFFFFFFF.
  m_frameColour = static_cast<uint32_t>(colour);
  return kResultSuccess;
}

int CFrameWidget::FinishDataBlock(CWidgetDataHolder& /*holder*/, tCStream* /*file*/) {
  return UpdateLayout(0);
}

CFrameWidget* CFrameWidget::CreateFromResourceName(const tCString& name, tCStream* file,
                                                   tCResourceDirectory* directory) {
  return CreateLoadedWidget<CFrameWidget>(name, file, directory);
}
