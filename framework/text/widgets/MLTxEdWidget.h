#pragma once
#include <cstdint>

#include "framework/app/Timer.h"
#include "framework/base/Array.h"
#include "framework/text/widgets/TableWidget.h"
#include "framework/widgets/TimeTrack.h"

class CWidgetWatch;

inline constexpr int32_t kWidgetTypeMultiLineEdit = ChunkTag('m', 'x', 'w', 'g');

// The multi-line plain-text field: one text with carriage returns as line
// breaks, wrapped to the width; every laid-out line is one row of the
// table's single column, its user value the index of its first character.
// Caret and anchor are (column, line) pairs; a character beyond the first
// plane takes two units of the text and neither ever lies between them.
// Keys and presses: MLTxEdWidgetInput.cpp; caret and drawing:
// MLTxEdWidgetDrawing.cpp.
class CMLTxEdWidget : public CTableWidget {
 public:
  // Notifications of the end of an edit (Ctrl + Enter) and of its cancel
  // (Escape).
  static constexpr uint32_t kEditFinished = 0xF0000003u;
  static constexpr uint32_t kEditCancelled = 0xF0000004u;

  CMLTxEdWidget();
  ~CMLTxEdWidget() override;
  int32_t GetTypeCode() const override { return kWidgetTypeMultiLineEdit; }

  void SetBlinkPeriod(int milliseconds) { m_blinkTrack.SetDuration(static_cast<float>(milliseconds)); }
  int GetBlinkPeriod() const { return static_cast<int>(m_blinkTrack.GetDuration()); }
  int SelectAll(int present);
  int CollapseSelection(int present);
  void ResetClickCount() { m_clickCount = 0; }

  int SetText(const tCString& text, int present);
  // Null for an empty text.
  const tChar* GetText() const { return m_text.GetBuffer(); }
  const tCString& GetTextString() const { return m_text; }
  void GetSelectedText(tCString& out, int wholeWhenNone) const;
  int DeleteSelection(int clearAllWhenNone, int present);
  // A null text removes the selection.
  int InsertText(const tCString* text, int present);
  int Cut();
  int Copy();
  int Paste();
  void SetMaxLength(int length) { m_maxLength = length; }
  int GetMaxLength() const { return m_maxLength; }
  void SetCollapseOnFocusLoss(int collapse) { m_collapseOnFocusLoss = collapse; }
  void SetCaretEnabled(int enabled) { m_caretEnabled = enabled; }

  // Never between the two units of one character: before it.
  int SetCaretIndex(int index, int extend);
  int GetCaretIndex() const { return LineColumnToIndex(m_caret[0], m_caret[1]); }
  int GetAnchorIndex() const { return LineColumnToIndex(m_anchor[0], m_anchor[1]); }
  // (column, line).
  void GetCaretPosition(int out[2]) const {
    out[0] = m_caret[0];
    out[1] = m_caret[1];
  }
  bool HasSelection() const { return m_caret[0] != m_anchor[0] || m_caret[1] != m_anchor[1]; }
  int GetClickCount() const { return m_clickCount; }

  int HideCaret(int present);
  int RestartCaretBlink();
  // Restart starts the blink from now, else the caret shows steadily.
  int ShowCaret(int restart, int present);
  int IsCaretShown() const { return m_blinkPhase == 0; }
  // In the widget's coordinates.
  tCRect GetCaretRect() const;

  // A character beyond the first plane goes in as its two units.
  int InsertChar(int ch);
  int DeleteChar(int backward);

  int UpdateCaretMetrics();
  int LineColumnToIndex(int column, int line) const;
  void IndexToLineColumn(int out[2], int index) const;
  int Relayout();
  int RelayoutAll();
  tCString GetLineText(int line) const;
  int GetLineIndent(int line);
  int SetCaretColumnFromX(int x);
  int SetAnchorColumnFromX(int x);
  // x of each caret column of the caret's line, from its text's origin.
  const tCArray<int>& GetCaretPositions() const { return m_caretX; }

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) override;
  int OnKeyDown(CWidget** handled, int key) override;
  int OnTick() override;
  int OnLeftDown(CWidget** handled, tCPoint point) override;
  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;
  int OnSizeChanged() override;
  int OnNavigationKey(int key) override;
  int DrawCell(int line, int column, const tCRect* clip) override;

 private:
  int LineCount() const { return GetRowCount(); }
  int LineStart(int line) const { return GetRowValue(line); }
  int ColumnCount(int line) const;
  int LastLine() const { return LineCount() - 1; }
  // 3 (justified) is 0 on a paragraph's last line.
  int EffectiveJustification(int line) const;
  // The line's text with the character that ends it.
  tCString LineTextWithEnd(int line) const;
  // The caret x positions of the line's columns.
  int MeasureLine(int line, tCArray<int>& positions);
  // Removes the selection; the index it leaves the caret at.
  int RemoveSelection();
  // After an edit: lines again, caret and anchor at the index.
  int FinishEdit(int index, int present);
  // Column from x on the line of that end, by its position array.
  int ColumnFromX(int line, const tCArray<int>& positions, int x);
  // The column moved off the middle of a pair, to the character's start.
  int WholeCharacterColumn(int column, int line) const;
  void SetCaretFromIndex(int index);
  // Invalidates the band of the lines between the two, inclusive.
  void InvalidateLines(int first, int last);
  // Runs ticks while the button is down, moving the caret after the
  // pointer; stops when the field goes or its window closes.
  int DragSelect(CWidgetWatch& watch, tCPoint press);
  int PressCount(int line);
  // Word, line and all of presses in quick succession.
  void SelectByPresses(int line);
  // A typed key: typed says whether it went in (a dropped character or the
  // first unit of a pair did not).
  int TypeCharacter(uint32_t key, uint32_t high, bool* typed);
  // A word move of the caret by Control + Left or Right; false where there
  // is nowhere to go.
  bool WordMove(bool forward);

  tCString m_text;
  int m_caret[2] = {0, 0};
  int m_anchor[2] = {0, 0};
  int m_blinkPhase = 1;
  int m_tickCounter = 0;
  CTimeTrack m_blinkTrack;
  CTimer m_clickTimer;
  int m_clickInterval = 250;
  int m_clickCount = 0;
  int m_lastClickLine = -999;
  tCArray<int> m_caretX;
  tCArray<int> m_anchorX;
  int m_caretEnabled = 1;
  int m_collapseOnFocusLoss = 1;
  int m_maxLength = -1;
  // The first unit of a character beyond the first plane, whose keys come
  // one unit at a time, until its second unit arrives; 0 when none waits.
  uint32_t m_pendingHighUnit = 0;
};
