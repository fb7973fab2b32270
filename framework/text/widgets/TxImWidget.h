#pragma once
#include <cstdint>

#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"

class tCMemFile;
class tCStream;

inline constexpr int32_t kWidgetTypeTextImage = ChunkTag('t', 'i', 'w', 'g');

// An image with a text label on it: the image is the background (an edit
// field's frame), the label, held by value, its only child, centred both
// ways and sized to its text.
//
// The setters that re-render take (value, refit, update): the label changes
// without presenting, then the widget lays itself out again (refit) or
// presents (update).
class CTxImWidget : public CImWidget {
 public:
  class CTxImWidgetDataHolder;

  CTxImWidget();
  ~CTxImWidget() override;

  int32_t GetTypeCode() const override { return kWidgetTypeTextImage; }
  // The label stays the only child: nothing is added.
  int AddChild(CWidget*, int) override { return 0; }

  CTxWidget& GetLabel() { return m_label; }
  virtual CText* GetTextResource() const { return m_label.GetTextResource(); }
  virtual tCString GetText() const { return m_label.GetText(); }
  virtual int SelectText(int index, int refit, int update);
  virtual int SetTextResource(CText* text, int refit, int update);
  virtual int SetText(const tCString& text, int refit, int update);
  virtual void SetFitToText(int fit) { m_label.SetFitToText(fit); }
  virtual int GetFitToText() const { return m_label.GetFitToText(); }
  virtual int SetTextList(CTextList* list) { return m_label.SetTextList(list); }
  virtual int NextText(int refit, int update);
  virtual uint32_t GetTextColour() const { return m_label.GetColour(); }
  virtual int SetTextColour(uint32_t colour, int update);
  virtual tCString GetFontName() const { return m_label.GetFontName(); }
  virtual int SetFontName(const tCString& name, int refit, int update);
  virtual int GetPixelSize() const { return m_label.GetPixelSize(); }
  virtual int SetPixelSize(int pixels, int refit, int update);
  virtual int SetPointSize(float points, int refit, int update);
  virtual int GetJustification() const { return m_label.GetJustification(); }
  virtual int SetJustification(int justification, int refit, int update);
  virtual int SetStyle(int bold, int italic, int underline, int refit, int update);
  virtual int SetBold(int bold, int refit, int update);
  virtual int SetItalic(int italic, int refit, int update);
  virtual int SetUnderline(int underline, int refit, int update);
  virtual float GetAdvanceScale() const { return m_label.GetAdvanceScale(); }
  virtual int SetAdvanceScale(float scale, int refit, int update);
  virtual float GetLineSpacing() const { return m_label.GetLineSpacing(); }
  virtual int SetLineSpacing(float spacing, int refit, int update);
  virtual float GetWidthScale() const { return m_label.GetWidthScale(); }
  virtual int SetWidthScale(float scale, int refit, int update);

  int ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) override;
  // The chunks ParseDataChunk takes, as the resource compiler checks them.
  static const SWidgetChunkTable& DataChunks();

 protected:
  CWidgetDataHolder* NewDataHolder() override;
  // The image, then the text list; the label takes the size of its text
  // once and is placed on the image.
  int FinishDataBlock(CWidgetDataHolder& holder, tCStream* file) override;

 private:
  // The label's change, then the layout (refit) or a present (update).
  int Relaid(int result, int refit, int update);
  // Where 'fjst' puts the label: "left" at x 0, "right" against the right
  // edge, "centre" or "center" centred; anything else at x 0.
  void PlaceLabel(const tCString& word);

  CTxWidget m_label;
};
