// The field's data block: the text-and-image widget's chunks and the text
// colour, and the field's row in the widget factory's table.
#include <new>

#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/text/widgets/TxImWidgetDataHolder.h"
#include "framework/widgets/WidgetChunkTable.h"
#include "framework/widgets/WidgetFactory.h"

namespace {

constexpr int32_t kTextColourTag = ChunkTag('t', 'x', 'c', 'l');

CWidget* CreateFieldByName(const tCString& name, tCStream* file) {
  return CTxEdWidget::CreateFromResourceName(name, file, nullptr);
}

}  // namespace

class CTxEdWidget::CTxEdWidgetDataHolder : public CTxImWidget::CTxImWidgetDataHolder {
 public:
  uint32_t textColour = 0xFF000000u;
};

const SWidgetChunkTable& CTxEdWidget::DataChunks() {
  static constexpr SWidgetChunkSpec kChunks[] = {{kTextColourTag, "i"}};
  static const SWidgetChunkTable table{kChunks, &CTxImWidget::DataChunks()};
  return table;
}

CWidget::CWidgetDataHolder* CTxEdWidget::NewDataHolder() {
  return new (std::nothrow) CTxEdWidgetDataHolder();
}

int CTxEdWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& base) {
  if (tag != kTextColourTag) return CTxImWidget::ParseDataChunk(tag, chunk, base);
  auto& holder = static_cast<CTxEdWidgetDataHolder&>(base);
  if (const int result = chunk->ReadExactValue(&holder.textColour)) {
    ReportError(kResultResourceReadFailed, tCString(u"TxEdWidget txcl."));
    return result;
  }
  return kResultSuccess;
}

int CTxEdWidget::FinishDataBlock(CWidgetDataHolder& base, tCStream* file) {
  // The label is drawn in the field's colour from its first rendering on.
  GetLabel().SetColour(static_cast<CTxEdWidgetDataHolder&>(base).textColour, 0);
  return CTxImWidget::FinishDataBlock(base, file);
}

// The symbol the linker is told to keep: dialogs list their fields by the
// field's type code.
extern "C" const bool TintoraTextEditWidgetsRegistered =
    RegisterWidgetKind({kWidgetTypeTextEdit, CreateFieldByName,
                        u"Widget Constructor txedwidget create failed.",
                        &CTxEdWidget::DataChunks()}) == kResultSuccess;
