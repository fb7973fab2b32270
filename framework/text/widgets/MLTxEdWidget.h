#pragma once
#include <cstdint>

#include "framework/app/Timer.h"
#include "framework/text/widgets/TableWidget.h"

inline constexpr int32_t kWidgetTypeMultiLineEdit = ChunkTag('m', 'x', 'w', 'g');

// The multi-line plain-text field: one text with carriage returns as line
// breaks, wrapped to the width; every laid-out line is one row of the
// table's single column, its user value the index of its first character.
// Caret and anchor are (column, line) pairs.
class CMLTxEdWidget : public CTableWidget {
 public:
  CMLTxEdWidget();
  int32_t GetTypeCode() const override { return kWidgetTypeMultiLineEdit; }

  int SetText(const tCString& text, int present);
  const tCString& GetTextString() const { return m_text; }
  int SelectAll(int present);
  void GetSelectedText(tCString& out, int wholeWhenNone) const;
  int DeleteSelection(int clearAllWhenNone, int present);
  // A null text removes the selection.
  int InsertText(const tCString* text, int present);
  int InsertChar(int ch);
  int DeleteChar(int backward);
  int Cut();
  int Copy();
  int Paste();
  void SetMaxLength(int length) { m_maxLength = length; }

  int LineColumnToIndex(int column, int line) const;
  void IndexToLineColumn(int out[2], int index) const;
  tCString GetLineText(int line) const;
  int GetCaretIndex() const { return LineColumnToIndex(m_caret[0], m_caret[1]); }
  int GetAnchorIndex() const { return LineColumnToIndex(m_anchor[0], m_anchor[1]); }
  bool HasSelection() const { return m_caret[0] != m_anchor[0] || m_caret[1] != m_anchor[1]; }
  int GetClickCount() const { return m_clickCount; }

  int Relayout();
  int RelayoutAll();

  int OnKeyDown(CWidget** handled, int key) override;
  int OnLeftDown(CWidget** handled, tCPoint point) override;
  int OnSizeChanged() override;

 private:
  int LineCount() const { return GetRowCount(); }
  int LineStart(int line) const { return GetRowValue(line); }
  int ColumnCount(int line) const;
  // Removes the selection; the index it leaves the caret at.
  int RemoveSelection();
  // After an edit: lines again, caret and anchor at the index.
  int FinishEdit(int index, int present);
  int MoveCaret(int index, bool extend);
  int ColumnFromX(int line, int x) const;

  tCString m_text;
  int m_caret[2] = {0, 0};
  int m_anchor[2] = {0, 0};
  CTimer m_clickTimer;
  int m_clickInterval = 250;
  int m_clickCount = 0;
  int m_lastClickLine = -999;
  int m_maxLength = -1;
};
