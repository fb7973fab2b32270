/*
 * Shows text over an image by forwarding text and style calls to one label child, then bringing
 * the whole widget up to date. The setters that end in Relaid with the label's result pass 0 as
 * the label's own update, so the layout or present comes from this widget. In loading, the holder
 * from NewDataHolder carries the text list choice from ParseDataChunk to FinishDataBlock, which
 * applies it after the image part has finished.
 */
#include "framework/text/widgets/TxImWidget.h"

#include <new>

#include "framework/text/TextList.h"
#include "framework/text/widgets/TxImWidgetDataHolder.h"
#include "framework/widgets/WidgetChunkTable.h"

CTxImWidget::CTxImWidget() {
  // The base version is named because this class's own AddChild adds nothing, the label included.
  CWidget::AddChild(&m_label, 0);
  for (int axis : {kAxisX, kAxisY}) {
    SWidgetAxis placement = m_label.GetAxis(axis);
    placement.centred = 1;
    m_label.SetAxis(axis, placement);
  }
  m_label.SetFitToText(1);
  m_label.SetVisible(1, 0);
}

CTxImWidget::~CTxImWidget() {
  // The label is no heap object: it leaves the list before the tree goes.
  DetachChild(&m_label, 0);
}

// A nonzero result returns at once, with neither layout nor present. With refit, update is handed
// on to UpdateLayout, so Present is called here only when refit is 0.
int CTxImWidget::Relaid(int result, int refit, int update) {
  if (result) return result;
  if (refit) return UpdateLayout(update);
  if (update) Present();
  return kResultSuccess;
}

int CTxImWidget::SelectText(int index, int refit, int update) {
  return Relaid(m_label.SelectText(index, refit, 0), refit, update);
}

int CTxImWidget::SetTextResource(CText* text, int refit, int update) {
  return Relaid(m_label.SetTextResource(text, refit, 0), refit, update);
}

int CTxImWidget::SetText(const tCString& text, int refit, int update) {
  return Relaid(m_label.SetText(text, refit, 0), refit, update);
}

int CTxImWidget::NextText(int refit, int update) {
  // A label without an image is first given a size of 4 by 4; if that fails, the text does not
  // advance.
  if (!m_label.GetImage())
    if (const int result = m_label.SetSize(4.0f, 4.0f, 0)) return result;
  return Relaid(m_label.NextText(refit, 0), refit, update);
}

int CTxImWidget::SetTextColour(uint32_t colour, int) {
  m_label.SetColour(colour, 0);
  return kResultSuccess;
}

int CTxImWidget::SetFontName(const tCString& name, int refit, int update) {
  return Relaid(m_label.SetFontName(name, refit, 0), refit, update);
}

int CTxImWidget::SetPixelSize(int pixels, int refit, int update) {
  return Relaid(m_label.SetPixelSize(pixels, refit, 0), refit, update);
}

int CTxImWidget::SetPointSize(float points, int refit, int update) {
  return Relaid(m_label.SetPointSize(points, refit, 0), refit, update);
}

int CTxImWidget::SetJustification(int justification, int refit, int update) {
  return Relaid(m_label.SetJustification(justification, refit, 0), refit, update);
}

int CTxImWidget::SetStyle(int bold, int italic, int underline, int refit, int update) {
  m_label.SetBold(bold, refit, update);
  m_label.SetItalic(italic, refit, update);
  m_label.SetUnderline(underline, refit, update);
  return Relaid(kResultSuccess, refit, update);
}

int CTxImWidget::SetBold(int bold, int refit, int update) {
  return Relaid(m_label.SetBold(bold, refit, 0), refit, update);
}

int CTxImWidget::SetItalic(int italic, int refit, int update) {
  return Relaid(m_label.SetItalic(italic, refit, 0), refit, update);
}

int CTxImWidget::SetUnderline(int underline, int refit, int update) {
  return Relaid(m_label.SetUnderline(underline, refit, 0), refit, update);
}

int CTxImWidget::SetAdvanceScale(float scale, int refit, int update) {
  return m_label.SetAdvanceScale(scale, refit, update);
}

int CTxImWidget::SetLineSpacing(float spacing, int refit, int update) {
  return m_label.SetLineSpacing(spacing, refit, update);
}

int CTxImWidget::SetWidthScale(float scale, int refit, int update) {
  return m_label.SetWidthScale(scale, refit, update);
}

// Both the centring and the far-edge flags are written whatever the word, so the constructor's
// centring does not outlast "left" or "right". The y axis is untouched. For "right", centred is
// cleared and both far-edge flags are set.
void CTxImWidget::PlaceLabel(const tCString& word) {
  SWidgetAxis placement = m_label.GetAxis(kAxisX);
  placement.position = 0.0f;
  const bool right = word == u"right";
  placement.centred = word == u"centre" || word == u"center";
  placement.fromFarEdge = right;
  placement.namesFarEdge = right;
  m_label.SetAxis(kAxisX, placement);
  m_label.UpdateLayout(0);
}

const SWidgetChunkTable& CTxImWidget::DataChunks() {
  static constexpr SWidgetChunkSpec kPlacement[] = {{ChunkTag('f', 'j', 's', 't'), "s"}};
  // The tables are chained by pointer, 'fjst' first, then the label's chunks, then the image's;
  // being static, they outlive the call.
  static const SWidgetChunkTable labels{label_chunks::kChunks, &CImWidget::DataChunks()};
  static const SWidgetChunkTable table{kPlacement, &labels};
  return table;
}

// ParseDataChunk and FinishDataBlock cast the holder to this type unchecked, so an override must
// return one derived from it.
CWidget::CWidgetDataHolder* CTxImWidget::NewDataHolder() {
  return new (std::nothrow) CTxImWidgetDataHolder();
}

int CTxImWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& base) {
  auto& holder = static_cast<CTxImWidgetDataHolder&>(base);
  bool handled = false;
  const int result = label_chunks::Parse(*this, tag, chunk, holder.list, &handled);
  // A chunk the label took ends here with its result, error or not; other tags go on.
  if (handled) return result;
  if (tag != ChunkTag('f', 'j', 's', 't')) return CImWidget::ParseDataChunk(tag, chunk, holder);
  tCString word;
  if (const int read = label_chunks::Checked(ReadChunkString(chunk, &word), u"TxWidget fjst."))
    return read;
  PlaceLabel(word);
  return kResultSuccess;
}

int CTxImWidget::FinishDataBlock(CWidgetDataHolder& base, tCStream* file) {
  if (const int result = CImWidget::FinishDataBlock(base, file)) return result;
  auto& holder = static_cast<CTxImWidgetDataHolder&>(base);
  label_chunks::ApplyListChoice(*this, holder.list, file, u"TxImWidget text list failed.");
  // The text is updated before the layout because the label is sized to its text, and a centred or
  // right-hand place depends on that size.
  if (const int result = m_label.UpdateText(1, 0)) return result;
  return UpdateLayout(0);
}
