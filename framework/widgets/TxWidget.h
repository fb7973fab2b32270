#pragma once
#include <cstdint>

#include "framework/text/TextRenderer.h"
#include "framework/widgets/MaskWidget.h"

class CText;
class CTextList;
class tCMemFile;
class tCResourceDirectory;
class tCStream;

inline constexpr int32_t kWidgetTypeText = ChunkTag('t', 'x', 'w', 'g');

// The text label: a mask widget whose mask is its rendered text, so a label
// takes the widget's colour, opacity and effects. The text comes from a
// text resource, a string, an entry of a text list or an interface string.
//
// The setters of text and renderer settings take refit (the widget takes
// the size of its text when fit to text is on) and present, and redraw at
// once, except while a data block is read.
class CTxWidget : public CMaskWidget {
 public:
  static constexpr int kOrientationNormal = 0;
  static constexpr int kOrientationUp = 1;          // a quarter turn counter-clockwise
  static constexpr int kOrientationUpsideDown = 2;
  static constexpr int kOrientationDown = 3;        // a quarter turn clockwise

  // What a data block names that the load applies after its chunks.
  class CTxWidgetDataHolder;

  // Opaque black, fit to text.
  CTxWidget();
  ~CTxWidget() override;

  int32_t GetTypeCode() const override { return kWidgetTypeText; }

  virtual CText* GetTextResource() const { return m_text; }
  // Empty without a text.
  virtual tCString GetText() const;
  // 6 without a list or for an index outside it.
  virtual int SelectText(int index, int refit, int present);
  // Takes the text over (unless a pool holds it).
  virtual int SetTextResource(CText* text, int refit, int present);
  virtual int SetText(const tCString& text, int refit, int present);
  // Stores only.
  virtual void SetFitToText(int fit) { m_fitToText = fit; }
  virtual int GetFitToText() const { return m_fitToText; }
  virtual CTextRenderer& GetRenderer() { return m_renderer; }
  // Takes the list over (unless a pool holds it); 6 for null. The text shown
  // stays.
  virtual int SetTextList(CTextList* list);
  virtual CTextList* GetTextList() const { return m_list; }
  // The next entry, after the last the first; 6 without a list of two.
  virtual int NextText(int refit, int present);
  // -1 without a list.
  virtual int GetTextIndex() const;
  virtual tCString GetFontName() const { return m_renderer.GetFaceName(); }
  virtual int SetFontName(const tCString& name, int refit, int present);
  // Setting one size in force sets the other to 0.
  virtual int GetPixelSize() const { return m_renderer.GetPixelSize(); }
  virtual int SetPixelSize(int pixels, int refit, int present);
  virtual float GetPointSize() const { return m_renderer.GetPointSize(); }
  virtual int SetPointSize(float points, int refit, int present);
  // 0 left, 1 right, 2 centre.
  virtual int GetJustification() const { return m_renderer.GetJustification(); }
  virtual int SetJustification(int justification, int refit, int present);
  virtual int SetStyle(int bold, int italic, int underline, int refit, int present);
  virtual int SetBold(int bold, int refit, int present);
  virtual int SetItalic(int italic, int refit, int present);
  virtual int SetUnderline(int underline, int refit, int present);
  virtual int GetBold() const { return m_renderer.GetBold(); }
  virtual int GetItalic() const { return m_renderer.GetItalic(); }
  virtual int GetUnderline() const { return m_renderer.GetUnderline(); }
  virtual int SetWrap(int wrap, int refit, int present);
  virtual int GetWrap() const { return m_renderer.GetWrap(); }
  // 0 to 3; other values draw nothing new.
  virtual int SetOrientation(int orientation, int refit, int present);
  virtual int GetOrientation() const { return m_orientation; }
  virtual float GetAdvanceScale() const { return m_renderer.GetAdvanceScale(); }
  virtual int SetAdvanceScale(float scale, int refit, int present);
  virtual float GetLineSpacing() const { return m_renderer.GetLineSpacing(); }
  virtual int SetLineSpacing(float spacing, int refit, int present);
  virtual float GetWidthScale() const { return m_renderer.GetWidthScale(); }
  virtual int SetWidthScale(float scale, int refit, int present);
  // Renders the text into the mask.
  virtual int UpdateText(int refit, int present);

  // Redraws with refit in the new colour.
  int SetColour(uint32_t colour, int present) override;
  int OnSizeChanged() override;
  // The mask belongs to the text: the image setters do nothing.
  int SetImage(CImage8*, int, int) override { return 0; }

  // The text is drawn once, when the whole block is read.
  int ReadDataBlock(tCStream* file) override;
  int ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) override;
  static const SWidgetChunkTable& DataChunks();
  // New labels loaded from their records; null (nothing left) on failure.
  static CTxWidget* CreateFromResource(int id, tCStream* file, tCResourceDirectory* directory);
  static CTxWidget* CreateFromResourceName(const tCString& name, tCStream* file,
                                           tCResourceDirectory* directory);

 protected:
  CWidgetDataHolder* NewDataHolder() override;
  // Loads the text list the block named and draws the text.
  int FinishDataBlock(CWidgetDataHolder& holder, tCStream* file) override;
  // Makes an empty 4 x 4 mask when there is none; 5 without memory.
  int EnsureMask();
  int ClearMask();

 private:
  template <class Store>
  int Change(Store store, int refit, int present);
  int DrawRotated();
  void ReleaseText();
  void ReleaseList();

  CTextRenderer m_renderer;
  CText* m_text = nullptr;
  CTextList* m_list = nullptr;
  int m_fitToText = 1;
  int m_orientation = kOrientationNormal;
  int m_loading = 0;
};
