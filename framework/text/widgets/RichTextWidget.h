#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/app/Timer.h"
#include "framework/base/Array.h"
#include "framework/base/RichTextFont.h"
#include "framework/text/RichText.h"
#include "framework/text/RichTextRenderer.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TimeTrack.h"

class CImage;
class CImage8;
class CRichTextWidget;

inline constexpr int32_t kWidgetTypeRichText = ChunkTag('r', 'i', 'w', 'g');

// One laid-out line of the editing widget, with its cached pictures.
struct RichTextLine {
  int height = 0;     // pixels; the first line holds the top margin, the last the bottom
  int top = 0;        // in content coordinates
  int firstChar = 0;
  int styleHint = 0;  // a style run at or before firstChar
  int runHint = 0;    // a paragraph run at or before firstChar
  std::unique_ptr<CImage> image;
  std::unique_ptr<CImage> secondImage;  // the style's custom word as colour
  std::unique_ptr<CImage8> shadowMask;
};

// Told what the widget did; a non-zero answer stops the caller.
class RichTextListener {
 public:
  virtual ~RichTextListener() = default;
  virtual int OnRichTextNotify(uint32_t code, CRichTextWidget* widget, int a, int b) = 0;
};

// A caret or selection end: a column on a line.
struct SRichCaret {
  int column = 0;
  int line = 0;
  bool operator==(const SRichCaret& other) const {
    return column == other.column && line == other.line;
  }
  bool operator!=(const SRichCaret& other) const { return !(*this == other); }
};

// The widget in which the user edits formatted text. The text is wrapped
// to the widget's width into lines, each rendered once into its own image;
// drawing composites those images with a soft shadow, the selection and a
// blinking caret, so scrolling and blinking never lay text out. Edits lay
// out again from the line before the edited one.
//
// Layout and scrolling: RichTextWidget.cpp, RichTextWidgetLayout.cpp;
// caret and pointer: RichTextWidgetCaret.cpp; keys and editing:
// RichTextWidgetEditing.cpp; styles: RichTextWidgetStyles.cpp; drawing:
// RichTextWidgetDrawing.cpp.
class CRichTextWidget : public CCoWidget {
 public:
  // To the listener.
  static constexpr uint32_t kLinesLaidOut = 0xF0100001u;
  static constexpr uint32_t kSizeChanged = 0xF0100002u;
  static constexpr uint32_t kScrollChanged = 0xF0100003u;
  // To the application.
  static constexpr uint32_t kEditFinished = 0xF0000003u;
  static constexpr uint32_t kEditCancelled = 0xF0000004u;
  static constexpr uint32_t kCutRequest = 0xF000000Au;
  static constexpr uint32_t kCopyRequest = 0xF000000Bu;
  static constexpr uint32_t kPasteRequest = 0xF000000Cu;

  CRichTextWidget();
  ~CRichTextWidget() override;

  int32_t GetTypeCode() const override { return kWidgetTypeRichText; }
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnKeyDown(CWidget** handled, int key) override;
  int OnTick() override;
  int OnLeftDown(CWidget** handled, tCPoint point) override;
  int OnMouseWheel(CWidget** handled, int first, int second, tCPoint point) override;
  int HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) override;
  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;
  int OnSizeChanged() override;

  // A period of 0 (or less) keeps the caret steadily shown.
  virtual void SetCaretBlinkPeriod(int milliseconds);
  virtual int GetCaretBlinkPeriod() const;
  virtual int SelectAll(int repaint);
  virtual int SetSelection(int from, int to, int present);
  virtual int CollapseSelection(int present);
  virtual void ResetClickCount() { m_clickCount = 0; }

  virtual int SetRichText(const CRichText& source, int present);
  virtual int SetPlainText(const tCString& text, int present);
  virtual const tChar* GetText() const { return m_text.GetText(); }
  virtual CRichText& GetRichText() { return m_text; }

  // Style of the selection: 0 or 1, and 2 when it mixes values; 25 from
  // the value getters when it begins before the first run.
  virtual int IsBold() { return GetStyleFlag(1); }
  virtual int SetBold(int on, int repaint) { return SetStyleFlag(1, on, repaint); }
  virtual int IsItalic() { return GetStyleFlag(2); }
  virtual int SetItalic(int on, int repaint) { return SetStyleFlag(2, on, repaint); }
  virtual int IsUnderline() { return GetStyleFlag(3); }
  virtual int SetUnderline(int on, int repaint) { return SetStyleFlag(3, on, repaint); }
  // Kind 0 plain, 1 bold, 2 italic, 3 underline.
  virtual int GetStyleFlag(int kind);
  virtual int SetStyleFlag(int kind, int on, int repaint);
  // 0 when the selection mixes sizes.
  virtual float GetFontSize();
  virtual int SetFontSize(float size, int repaint);
  virtual int GetFontFace(CRichTextFont& out);
  virtual int SetFontFace(const CRichTextFont& font, int repaint);
  virtual int GetTextColour(uint32_t& out);
  virtual int SetTextColour(uint32_t colour, int repaint);
  virtual int GetCustomByte(int index, uint8_t& out);
  virtual int SetCustomByte(int index, int value, int repaint);
  virtual int FindStyleIndex(int character, int line);

  virtual int ScaleFontSizes(float factor, int present);

  virtual int SetAlignment(int alignment, int repaint);
  virtual int GetAlignment(int& out);
  virtual int SetAlignmentAll(int alignment, int repaint);
  virtual int GetAlignmentAll(int& out);
  virtual int FindRunIndex(int character, int line);

  virtual int SetKeepSecondImages(int on, int present);
  virtual int GetKeepSecondImages() const { return m_keepSecondImages; }

  virtual void GetSelectedText(tCString& out, int wholeWhenEmpty);
  virtual int DeleteSelection(int wholeWhenEmpty, int present);
  // A null string deletes the selection.
  virtual int InsertText(const tChar* string, int present);
  virtual int Cut();
  virtual int Copy();
  virtual int Paste();
  virtual int CanPaste();
  // Clipboard data larger than this many bytes is not pasted.
  void SetPasteLimit(size_t bytes) { m_pasteLimit = bytes; }

  // Extend keeps the anchor.
  virtual int SetCaretIndex(int index, int extend);
  virtual int GetCaretIndex() { return CaretToIndex(m_caret); }
  virtual SRichCaret GetCaret() const { return m_caret; }

  virtual int GetWheelStep() const { return m_wheelStep; }
  virtual void SetWheelStep(int step) { m_wheelStep = step; }
  virtual int GetScrollOffset() const { return m_scrollOffset; }
  virtual int GetContentHeight() const;

  virtual int SetShadowOn(int on, int present);
  virtual int IsShadowOn() const { return m_shadowOn; }
  virtual int SetShadowOffset(tCPoint offset, int present);
  virtual tCPoint GetShadowOffset() const { return m_shadowOffset; }
  virtual int SetShadowColour(PixelARGB colour, int present);
  virtual PixelARGB GetShadowColour() const { return m_shadowColour; }
  virtual int SetShadowOpacity(int opacity, int present);
  virtual int GetShadowOpacity() const { return m_shadowOpacity; }
  virtual int SetShadowBlur(float radius, int present);
  virtual float GetShadowBlur() const { return m_shadowBlur; }

  virtual int SetScrollFraction(float fraction, int present);
  virtual int SetScrollFromRange(int max, int min, const int range[2], int present);
  virtual int SetScrollOffset(int offset, int present);
  virtual int ScrollUpOnePixel(int present) { return SetScrollOffset(m_scrollOffset - 1, present); }
  virtual int ScrollDownOnePixel(int present) {
    return SetScrollOffset(m_scrollOffset + 1, present);
  }
  virtual int ScrollHome();
  virtual int ScrollHomeToo();
  virtual float GetScrollFraction() const;
  virtual float GetViewFraction() const;

  virtual void GetContentSize(int& width, int& height, int availableWidth);
  virtual int IsLineVisible(int line) const;
  virtual int ScrollLineIntoView(int line, int present);
  virtual int GetLineTop(int line) const;
  virtual int GetLineBottom(int line) const;
  virtual int LineAtY(int y) const;
  virtual int ColumnAtX(int x) const;
  virtual const RichTextLine* GetLine(int index) const;
  virtual int Relayout();
  virtual int GetLineCount() const { return static_cast<int>(m_lines.size()); }
  virtual const tChar* GetLineText(int line) const;
  virtual int GetLineLength(int line) const;
  virtual int Notify(uint32_t code, int a, int b);
  virtual int FillBackground(const tCRect& rect, CImage* target, int opacity);
  virtual int SizeToContent();
  virtual int MeasureEmptyLineHeight(int withMargins);
  virtual int RebuildShadows();
  virtual int BuildLineShadow(int line);

  virtual int InsertChar(int character);
  virtual int DeleteChar(int backward);
  virtual int MoveCaret(int key);

  virtual int UpdateCaretPositions();
  virtual int CaretToIndex(SRichCaret caret) const;
  virtual SRichCaret IndexToCaret(int index) const;

  virtual int LayoutLines();

  virtual int RestartCaretBlink(int restart, int immediate);
  virtual void SetCaretColumnFromX(int x);
  virtual void SetAnchorColumnFromX(int x);

  // Not virtual: the margins change together.
  int SetMargins(float left, float top, float right, float bottom, int repaint);
  // In widget coordinates; (0, 0, 0, 0) without lines.
  tCRect GetCaretRect() const;

  SRichCaret GetAnchor() const { return m_anchor; }
  int GetAnchorIndex() const { return CaretToIndex(m_anchor); }
  const tCArray<int>& GetCaretXs() const { return m_caretXs; }
  // The x positions of the anchor's line, by column.
  const tCArray<int>& GetAnchorXs() const { return m_anchorXs; }
  int IsCaretEnabled() const { return m_caretEnabled; }
  float GetFirstBaseline() const { return m_firstBaseline; }
  int GetCaretBlinkValue() const { return m_caretBlinkValue; }
  int GetClickCount() const { return m_clickCount; }
  int IsShadowDirty() const { return m_shadowDirty; }
  void SetListener(RichTextListener* listener) { m_listener = listener; }
  void SetAutoSize(int on) { m_autoSize = on; }
  // The style at the caret comes from the document again, not from a
  // typing style chosen before.
  void ForgetPendingStyles() { m_pendingStyleOn = m_pendingRunOn = 0; }
  // An empty text's style put in force for typing, as deleting its last
  // character leaves it: its empty line then measures the same.
  void KeepStyleOfEmptyText();
  void SetMask(CImage8* mask);
  void SetInputScopeOnFocus(int on) { m_inputScopeOnFocus = on; }
  void SetCollapseOnFocusLoss(int on) { m_collapseOnFocusLoss = on; }
  void SetCaretEnabled(int on) { m_caretEnabled = on; }
  void SetMaxLength(int length) { m_maxLength = length; }
  void SetMultiClickTime(int milliseconds) { m_multiClickTime = milliseconds; }
  PixelARGB GetSelectionColour() const { return m_selectionColour; }

 protected:
  bool HasSelection() const { return m_caret != m_anchor; }
  // The caret's last column on the line: before its closing break.
  int LastColumn(int line) const;
  // The index one character on (direction 1) or back (-1): a character
  // beyond U+FFFF is two units, and the caret never stands between them.
  int StepOverCharacter(int index, int direction) const;
  int ColumnOutsidePair(int line, int column) const;

 private:
  int SelectionLow() const;
  int SelectionHigh() const;
  int AvailableWidth() const;
  // x of the caret on an empty text, by the first paragraph's alignment.
  int EmptyCaretX() const;
  int FillCaretXs(int line, tCArray<int>& xs);
  // Caret and anchor at index, laid out, shown and presented.
  int CloseEdit(int index, int present);
  // The step shared by the editing operations: removes the selection;
  // index is where new characters go.
  int RemoveSelection(int& index);
  // RemoveSelection for typing over it: a selection of the whole text
  // leaves its style pending, as deleting everything empties the
  // formatting and the font table with it.
  int RemoveSelectionForTyping(int& index);
  // The style of the first run loaded (not put in force) as the pending
  // formatting.
  void LoadPendingFromText();
  void LoadPendingFromFirstRun();
  int ApplyPendingFormatting(int index, int count);
  // Pending formatting taken from the character before the caret when not
  // yet in force.
  void BeginPendingStyle();
  int FinishStyleChange(int result, int repaint);
  int RelayoutFromTop();
  int FinishStyleChangeFromTop(int repaint);
  // The run of the selection's start and whether the selection lies wholly
  // inside it; null when none applies (see GetStyleFlag).
  const CRichText::CCharProp* SelectionStyle(bool& mixedCheck, int& firstRun);
  template <class Differs>
  int StyleMixes(int firstRun, const CRichText::CCharProp& q, Differs differs);
  int DragSelect();
  int SendNotification(uint32_t code);
  bool IsFocusWidget();
  void SetNumericInput(int on);
  int LayoutLine(int index, int first, int top, bool extra, int available, int endsWithBreak,
                 bool& lastLine, int& next);
  void DrawLineRows(int line, const tCRect& rect, CImage* target, PixelARGB selectionBack,
                    PixelARGB shadow, bool selectionShown);

 protected:
  CRichText m_text;

 private:
  CRichTextRenderer m_renderer;
  std::vector<RichTextLine> m_lines;
  int m_inputScopeOnFocus = 0;
  int m_autoSize = 0;
  int m_keepSecondImages = 0;
  std::unique_ptr<CImage8> m_mask;
  int m_scrollOffset = 0;
  int m_wheelStep = 4;
  RichTextListener* m_listener = nullptr;
  int m_shadowOn = 1;
  int m_shadowOpacity = 225;
  tCPoint m_shadowOffset{1, 1};
  PixelARGB m_shadowColour = 0xFF000000u;
  float m_shadowBlur = 3.0f;
  int m_shadowDirty = 1;
  float m_marginLeft = 4.0f;
  float m_marginTop = 4.0f;
  float m_marginRight = 4.0f;
  float m_marginBottom = 4.0f;
  CRichText::CCharProp m_pendingStyle;
  SRichRun m_pendingRun;
  CRichTextFont m_pendingFont;
  int m_pendingStyleOn = 0;
  int m_pendingRunOn = 0;
  PixelARGB m_selectionColour = 0xFF202050u;
  tCArray<int> m_caretXs;
  tCArray<int> m_anchorXs;
  int m_collapseOnFocusLoss = 0;
  int m_maxLength = -1;
  size_t m_pasteLimit = SIZE_MAX;
  float m_firstBaseline = 0.0f;

 protected:
  SRichCaret m_caret;
  SRichCaret m_anchor;
  int m_caretBlinkValue = 50;
  int m_tickCount = 0;
  CTimeTrack m_blinkTrack;
  int m_caretEnabled = 1;
  int m_multiClickTime = 250;
  CTimer m_clickTimer;
  int m_clickCount = 0;
  int m_lastClickColumn = -999;
  int m_lastClickLine = -999;
};
