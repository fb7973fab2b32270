// The chunks of a composite widget's data block: its colour and effects.
#include "framework/base/ErrorReporter.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/WidgetChunkTable.h"
#include "framework/widgets/WidgetEffectChunks.h"

namespace {

constexpr int32_t Tag(const char (&name)[5]) { return ChunkTag(name[0], name[1], name[2], name[3]); }

// The effect chunks and what their failure reports.
struct SEffectChunk {
  int32_t tag;
  const char16_t* failure;
};
// A tag listed here also needs its row in kChunks, which describes the fields of the same chunk.
constexpr SEffectChunk kEffects[] = {
    {Tag("shad"), u"Widget shadow effect failed."},
    {Tag("glow"), u"Widget glow effect failed."},
    {Tag("brde"), u"Widget border effect failed."},
    {Tag("grdf"), u"Widget gradient effect failed."},
    {Tag("ctot"), u"Widget cutout effect failed."},
};

// One name for each letter of the format, in order: "iifiiiii" has eight letters for these eight
// names, and the third, radius, is the float.
constexpr const char* kShadowNames = "layer colour radius x y opacity clip overlay";

constexpr SWidgetChunkSpec kChunks[] = {
    {Tag("colr"), "i"},
    {Tag("shad"), "iifiiiii", kShadowNames},
    {Tag("glow"), "iifiiiii", kShadowNames},
    {Tag("brde"), "iiiiiiiiiifii",
     "layer top left right bottom topActive leftActive rightActive bottomActive style width opacity overlay"},
    {Tag("grdf"), "ifiiffpii", "layer angle blend kind centreX centreY point opacity overlay"},
    {Tag("ctot"), "iifiiii", "layer colour radius x y opacity overlay"},
};
}  // namespace

const SWidgetChunkTable& CCoWidget::DataChunks() {
  // The CWidget table follows this one, just as ParseDataChunk falls back to CWidget for tags it
  // does not know.
  static const SWidgetChunkTable table{kChunks, &CWidget::DataChunks()};
  return table;
}

int CCoWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) {
  if (tag == Tag("colr")) {
    int32_t colour = 0;
    const int read = chunk->ReadExactValue(&colour);
    // The signed value is converted without losing bits, so an alpha of 128 or more, which reads
    // as a negative number, survives.
    StoreColour(static_cast<uint32_t>(colour));
    if (read) ReportError(kResultResourceReadFailed, tCString(u"CoWidget colr."));
    return read;
  }
  for (const SEffectChunk& effect : kEffects) {
    if (effect.tag != tag) continue;
    // Nonzero means success here, the opposite of the result codes around it, where 0 does.
    if (ReadWidgetEffects(tag, this, chunk)) return kResultSuccess;
    ReportError(kResultCreateFailed, tCString(effect.failure));
    // The caller gets a read failure, while the report above names a failed creation.
    return kResultResourceReadFailed;
  }
  return CWidget::ParseDataChunk(tag, chunk, holder);
}
