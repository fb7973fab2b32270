// Loading a text label from its widget data block.
#include <new>

#include "framework/text/TextList.h"
#include "framework/widgets/LabelChunks.h"
#include "framework/widgets/TxWidget.h"

namespace {

// "left" 0, "right" 1, "centre" and "center" 2, exactly; anything else 0.
int JustificationOf(const tCString& word) {
  if (word == u"right") return CTextRenderer::kRight;
  if (word == u"centre" || word == u"center") return CTextRenderer::kCentre;
  return CTextRenderer::kLeft;
}

template <class Load>
CTxWidget* Created(Load load) {
  CTxWidget* widget = new (std::nothrow) CTxWidget();
  if (widget && load(*widget)) {
    delete widget;
    return nullptr;
  }
  return widget;
}

}  // namespace

int CTxWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk, CTxWidgetDataHolder& holder) {
  bool handled = false;
  const int result = label_chunks::Parse(*this, tag, chunk, holder.textListIndex,
                                         holder.textListName, &handled);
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
      m_renderer.SetJustification(JustificationOf(word));
      return kResultSuccess;
    default:
      return ParseCommonWidgetChunk(*this, tag, chunk);
  }
}

int CTxWidget::ReadDataBlock(tCStream* file) {
  CTxWidgetDataHolder holder;
  m_loading = 1;
  const int read = ReadWidgetDataBlock(
      file, GetRecordEnd(), [&](int32_t tag, tCMemFile* chunk) { return ParseDataChunk(tag, chunk, holder); });
  if (read) {
    m_loading = 0;
    return read;
  }
  if (!holder.textListName.IsEmpty()) {
    if (CTextList* list = CTextList::LoadByName(holder.textListName, file, nullptr, nullptr)) {
      SetTextList(list);
      SelectText(holder.textListIndex, 0, 0);
    } else {
      ReportError(kResultCreateFailed, tCString(u"TxWidget text list failed."));
    }
  }
  m_loading = 0;
  if (const int result = UpdateLayout(0)) return result;
  return UpdateText(1, 0);
}

int CTxWidget::LoadFromResourceId(int id, tCStream* file, tCResourceDirectory* directory) {
  if (tCAppResources* resources = GetAppResources())
    resources->ChooseSource(kSystemResourceFile, &file, &directory);
  if (!file) return kResultBadParameter;
  if (const int result = SeekById(GetTypeCode(), id, file)) return result;
  return ReadDataBlock(file);
}

int CTxWidget::LoadFromResourceName(const tCString& name, tCStream* file,
                                    tCResourceDirectory* directory) {
  if (tCAppResources* resources = GetAppResources())
    resources->ChooseSource(kSystemResourceFile, &file, &directory);
  if (!file) return kResultBadParameter;
  if (const int result = SeekByName(GetTypeCode(), name, file)) return result;
  return ReadDataBlock(file);
}

CTxWidget* CTxWidget::CreateFromResource(int id, tCStream* file, tCResourceDirectory* directory) {
  return Created([&](CTxWidget& widget) { return widget.LoadFromResourceId(id, file, directory); });
}

CTxWidget* CTxWidget::CreateFromResourceName(const tCString& name, tCStream* file,
                                             tCResourceDirectory* directory) {
  return Created(
      [&](CTxWidget& widget) { return widget.LoadFromResourceName(name, file, directory); });
}
