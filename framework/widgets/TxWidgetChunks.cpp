// Loading a text label from its widget data block.
#include <new>

#include "framework/text/TextList.h"
#include "framework/widgets/LabelChunks.h"
#include "framework/widgets/MaskWidgetDataHolder.h"
#include "framework/widgets/TxWidget.h"

// The mask chunks are read as every mask widget's; the text makes the mask.
class CTxWidget::CTxWidgetDataHolder : public CMaskWidget::CMaskWidgetDataHolder {
 public:
  // Filled chunk by chunk through label_chunks::Parse; FinishDataBlock applies it once the
  // children are built.
  label_chunks::SListChoice list;
};

namespace {

constexpr SWidgetChunkSpec kChunks[] = {
    {ChunkTag('t', 'x', 'w', 'r'), "i"},
    {ChunkTag('f', 'j', 's', 't'), "s"},
};

// "left" 0, "right" 1, "centre" and "center" 2, exactly; anything else 0.
int JustificationOf(const tCString& word) {
  if (word == u"right") return CTextRenderer::kRight;
  if (word == u"centre" || word == u"center") return CTextRenderer::kCentre;
  return CTextRenderer::kLeft;
}

}  // namespace

// The tables form a chain: this class's tags, then the label tags, then the mask widget's. Both
// are static because each link is a stored address that must outlive the call.
const SWidgetChunkTable& CTxWidget::DataChunks() {
  static const SWidgetChunkTable labels{label_chunks::kChunks, &CMaskWidget::DataChunks()};
  static const SWidgetChunkTable table{kChunks, &labels};
  return table;
}

// ParseDataChunk and FinishDataBlock cast the holder to this type unchecked, so a derived class's
// holder must derive from it. Null when memory runs out.
CWidget::CWidgetDataHolder* CTxWidget::NewDataHolder() {
  return new (std::nothrow) CTxWidgetDataHolder();
}

int CTxWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& base) {
  auto& holder = static_cast<CTxWidgetDataHolder&>(base);
  bool handled = false;
  const int result = label_chunks::Parse(*this, tag, chunk, holder.list, &handled);
  // The flag decides, not the result: a label chunk that failed must return its error here instead
  // of falling through to the mask tags.
  if (handled) return result;
  int32_t wrap = 0;
  tCString word;
  switch (tag) {
    case ChunkTag('t', 'x', 'w', 'r'):
      if (const int read = label_chunks::Checked(chunk->ReadExactValue(&wrap), u"TxWidget txwr."))
        return read;
      return label_chunks::Checked(SetWrap(wrap != 0, 1, 1), u"TxWidget txwr.");
    case ChunkTag('f', 'j', 's', 't'):
      if (const int read = label_chunks::Checked(ReadChunkString(chunk, &word), u"TxWidget fjst."))
        return read;
      // Set on the renderer directly, so nothing is redrawn here; the UpdateText in
      // FinishDataBlock picks it up.
      m_renderer.SetJustification(JustificationOf(word));
      return kResultSuccess;
    default:
      return CMaskWidget::ParseDataChunk(tag, chunk, holder);
  }
}

int CTxWidget::ReadDataBlock(tCStream* file) {
  m_loading = 1;
  const int result = CMaskWidget::ReadDataBlock(file);
  // Cleared here too, for a read that ends before FinishDataBlock.
  m_loading = 0;
  return result;
}

int CTxWidget::FinishDataBlock(CWidgetDataHolder& base, tCStream* file) {
  auto& holder = static_cast<CTxWidgetDataHolder&>(base);
  // Runs with m_loading still set, so text setters do not draw yet. The flag drops before the
  // layout and the single UpdateText that follow.
  label_chunks::ApplyListChoice(*this, holder.list, file, u"TxWidget text list failed.");
  m_loading = 0;
  if (const int result = UpdateLayout(0)) return result;
  return UpdateText(1, 0);
}

CTxWidget* CTxWidget::CreateFromResource(int id, tCStream* file, tCResourceDirectory* directory) {
  return CreateLoadedWidget<CTxWidget>(id, file, directory);
}

CTxWidget* CTxWidget::CreateFromResourceName(const tCString& name, tCStream* file,
                                             tCResourceDirectory* directory) {
  return CreateLoadedWidget<CTxWidget>(name, file, directory);
}
