// Loading a shadow widget from its data block.
#include "framework/base/MemFile.h"
#include "framework/widgets/LabelChunks.h"
#include "framework/widgets/ShadWidget.h"
#include "framework/widgets/WidgetChunkTable.h"
#include "framework/widgets/WidgetDataBlock.h"

namespace {

constexpr int32_t kRadiusTag = ChunkTag('s', 'w', 'r', 'd');

// The side chunks: 1 makes the side soft, any other value hard.
struct SSideChunk {
  int32_t tag;
  int side;
  const char16_t* detail;
};
constexpr SSideChunk kSides[] = {
    {ChunkTag('s', 'w', 's', 't'), CShadWidget::kTop, u"ShadWidget swst."},
    {ChunkTag('s', 'w', 's', 'b'), CShadWidget::kBottom, u"ShadWidget swsb."},
    {ChunkTag('s', 'w', 's', 'l'), CShadWidget::kLeft, u"ShadWidget swsl."},
    {ChunkTag('s', 'w', 's', 'r'), CShadWidget::kRight, u"ShadWidget swsr."},
};

// A tag listed here needs its branch in ParseDataChunk, which reads those marked "i" as int32_t
// and the one marked "f" as float.
constexpr SWidgetChunkSpec kChunks[] = {
    {kSides[0].tag, "i"}, {kSides[1].tag, "i"}, {kSides[2].tag, "i"},
    {kSides[3].tag, "i"}, {kRadiusTag, "f"},
};

}  // namespace

const SWidgetChunkTable& CShadWidget::DataChunks() {
  // Built on the first call and chained to the base class's table, matching ParseDataChunk, which
  // hands tags it does not know to the base class.
  static const SWidgetChunkTable table{kChunks, &CCoWidget::DataChunks()};
  return table;
}

int CShadWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) {
  for (const SSideChunk& side : kSides) {
    if (side.tag != tag) continue;
    int32_t soft = 0;
    if (const int read = label_chunks::Checked(chunk->ReadExactValue(&soft), side.detail))
      return read;
    // The other sides' bits stay as they are, so a side without a chunk keeps its default: a new
    // widget given just a top chunk of 1 ends with top and bottom soft, 1 | 2 = 3.
    return soft == 1 ? AddSides(side.side, 0) : RemoveSides(side.side, 0);
  }
  if (tag != kRadiusTag) return CCoWidget::ParseDataChunk(tag, chunk, holder);
  float radius = 0;
  // A failed read returns before SetRadius, so the widget keeps its former radius.
  if (const int read = label_chunks::Checked(chunk->ReadExactValue(&radius), u"ShadWidget swrd."))
    return read;
  return SetRadius(radius, 1);
}

int CShadWidget::FinishDataBlock(CWidgetDataHolder& /*holder*/, tCStream* /*file*/) {
  return UpdateLayout(0);
}

CShadWidget* CShadWidget::CreateFromResourceName(const tCString& name, tCStream* file,
                                                 tCResourceDirectory* directory) {
  return CreateLoadedWidget<CShadWidget>(name, file, directory);
}
