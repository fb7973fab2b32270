#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/Array.h"
#include "framework/imaging/Image.h"
#include "framework/text/TextRenderer.h"
#include "framework/text/widgets/TableCellParts.h"
#include "framework/text/widgets/TableInkSpans.h"
#include "framework/widgets/CoWidget.h"

class tCCmdTarget;

inline constexpr int32_t kWidgetTypeTable = ChunkTag('t', 'b', 'w', 'g');

struct STableColumn {
  int width = 0;
  // 0 left, 1 right, 2 centre, 3 justified.
  int alignment = 0;
  // 0 text column.
  int kind = 0;
  int startX = 0;
  int fadeIn = 0;
  int fadeOut = 0;
  float textOffset[2] = {0.0f, 0.0f};
};

// What a cell shows: a text (text column) or an image (image column), both
// owned, except an image that belongs to a resource pool.
struct STableCell {
  tChar* text = nullptr;
  CImageBase* image = nullptr;
};

// One row: a cell per column, its colour and a word for the owner.
struct STableRow {
  ~STableRow();
  // n empty cells in the row colour.
  int SetColumnCount(int n);
  int AddCell();

  int userValue = 0;
  int selected = 0;
  tCArray<STableCell> cells;
  tCArray<uint32_t> cellColours;
  tCArray<int> cellData;
  uint32_t rowColour = 0xFF000000u;
};

// A grid of text and image cells in rows of one height, kept drawn in a
// content image as large as the widget: scrolling moves the drawn pixels
// and draws only the strip that comes into view, placing the finished
// parts of shadowed text cells drawn before (TableCellParts.h); a paint
// lays the row backgrounds under it, and the ground alone beside each
// line's ink (TableInkSpans.h).
class CTableWidget : public CCoWidget {
 public:
  static constexpr uint32_t kRowsChanged = 0xF0100001u;
  static constexpr uint32_t kColumnsChanged = 0xF0100002u;
  static constexpr uint32_t kScrolled = 0xF0100003u;
  static constexpr uint32_t kSelectionChanged = 0xF0100005u;
  static constexpr uint32_t kCellPressed = 0xF0100006u;
  static constexpr uint32_t kCellActivated = 0xF0100007u;
  static constexpr int kNoHoverRow = -1000000;

  CTableWidget();
  ~CTableWidget() override;
  int32_t GetTypeCode() const override { return kWidgetTypeTable; }

  void SetNotificationTarget(tCCmdTarget* target) { m_notificationTarget = target; }
  void SetNotifyByMessage(int byMessage) { m_notifyByMessage = byMessage; }
  // The target's answer, 0 without one.
  virtual int Notify(uint32_t code, intptr_t low, intptr_t high);

  // Geometry in the widget's coordinates.
  virtual int SetRowHeight(int height, int present);
  int GetRowHeight() const { return m_rowHeight; }
  int GetRowCount() const { return m_rows.GetCount(); }
  int IsRowVisible(int row) const;
  int ScrollRowIntoView(int row, int notifyArg);
  int RowTop(int row) const { return row * m_rowHeight - m_scrollY; }
  int RowBottom(int row) const { return (row + 1) * m_rowHeight - m_scrollY - 1; }
  int RowAt(int y) const { return (y + m_scrollY) / m_rowHeight; }

  int AppendRow(int notifyArg);
  int InsertRow(int index, int present);
  int DeleteRow(int index, int present);
  int DeleteAllRows(int present);
  void SetRowValue(int row, int value) { m_rows[row]->userValue = value; }
  int GetRowValue(int row) const { return m_rows[row]->userValue; }
  int FindRowByValue(int value) const;
  STableRow* GetRow(int row) const { return m_rows[row]; }

  // 6 on a column of the other kind.
  int SetCellText(int row, int column, const tCString& text, int present);
  const tChar* GetCellText(int row, int column) const;
  // The table owns the image unless a resource pool holds it.
  int SetCellImage(int row, int column, CImageBase* image, int present);
  CImageBase* GetCellImage(int row, int column) const;
  void SetCellData(int row, int column, int value) { m_rows[row]->cellData[column] = value; }
  int GetCellData(int row, int column) const { return m_rows[row]->cellData[column]; }
  int SetRowCellColours(int row, uint32_t colour, int present);
  int GetRowCellColour(int row, uint32_t* out) const;
  void SetTextColour(uint32_t colour, int applyToCells, int present);
  uint32_t GetDefaultTextColour() const { return m_defaultTextColour; }

  int RedrawRow(int row, int present);
  int RedrawCell(int row, int column, int present);

  int GetColumnCount() const { return m_columns.GetCount(); }
  int AddColumn(int width, int textColumn, int present);
  int SetColumnWidth(int column, int width, int present);
  int GetColumnWidth(int column) const;
  // 0 text column, else image column; a change empties the column's cells.
  int SetColumnKind(int column, int kind, int present);
  int GetColumnKind(int column) const { return m_columns[column].kind; }
  int SetColumnAlignment(int column, int alignment, int present);
  int GetColumnAlignment(int column) const { return m_columns[column].alignment; }
  int SetColumnFadeIn(int column, int pixels, int present);
  int SetColumnFadeOut(int column, int pixels, int present);
  int ColumnAt(int x) const;
  int ColumnLeft(int column) const { return m_columns[column].startX - m_scrollX; }
  void SetColumnTextOffset(int column, float x, float y) {
    m_columns[column].textOffset[0] = x;
    m_columns[column].textOffset[1] = y;
  }
  int SetCellPadding(int pixels, int present);
  int GetCellPadding() const { return m_cellPadding; }

  int SetScrollY(int y, int notifyArg);
  // Rows of the wheel step per notch, up for a positive delta; nothing
  // while the pointer is over another widget that takes the focus.
  int ScrollByWheel(CWidget** handled, int delta, int ignored);
  int GetWheelStep() const { return m_wheelStep; }
  void SetWheelStep(int rows) { m_wheelStep = rows; }
  int GetScrollY() const { return m_scrollY; }
  int ScrollUpPixel(int notifyArg) { return SetScrollY(m_scrollY - 1, notifyArg); }
  int ScrollDownPixel(int notifyArg) { return SetScrollY(m_scrollY + 1, notifyArg); }
  int ScrollUpRow(int notifyArg) { return SetScrollY(m_scrollY - m_rowHeight, notifyArg); }
  int ScrollDownRow(int notifyArg) { return SetScrollY(m_scrollY + m_rowHeight, notifyArg); }
  int ScrollUpPage(int notifyArg) { return SetScrollY(m_scrollY - PageStep(), notifyArg); }
  int ScrollDownPage(int notifyArg) { return SetScrollY(m_scrollY + PageStep(), notifyArg); }
  int ScrollToFraction(float fraction, int rowCount, int notifyArg);
  // The fraction of the track (from trackStart to trackEnd) where the
  // point's y lies, for a scroll bar's drag; the top for a point at or
  // above the track's start. 6 and nothing moved for an empty track.
  int ScrollToTrackPoint(int trackEnd, int trackStart, tCPoint point, int notifyArg);
  int ScrollToTop(int) { return ScrollToFraction(0.0f, -1, 1); }
  int ScrollToBottom(int) { return ScrollToFraction(1.0f, -1, 1); }
  // The inverse of ScrollToFraction.
  float GetScrollFraction(int rowCount) const;
  float GetVisibleFraction(int rowCount) const;

  int SelectRow(int row, int present);
  int SelectOnlyRow(int row, int present);
  int DeselectRow(int row, int present);
  int SetAllSelected(int select, int present);
  int CountSelectedRows() const;
  int NextSelectedRow(int from) const;
  void SetClickSelects(int clickSelects) { m_clickSelects = clickSelects; }
  int SetMultiSelect(int multiSelect, int present);
  int GetMultiSelect() const { return m_multiSelect; }
  void SetGridShown(int shown, int present) {
    m_gridShown = shown;
    Invalidate(present);
  }
  void SetSelectionColour(uint32_t colour, int present) {
    m_selectionColour = colour;
    Invalidate(present);
  }
  uint32_t GetSelectionColour() const { return m_selectionColour; }
  // The background of the even rows (0, 2, 4 ...).
  void SetRowColour(uint32_t colour, int present) {
    m_evenRowColour = colour;
    Invalidate(present);
  }
  uint32_t GetRowColour() const { return m_evenRowColour; }
  uint32_t GetGridColour() const { return m_gridColour; }
  void SetGridColour(uint32_t colour, int present) {
    m_gridColour = colour;
    if (m_gridShown) Invalidate(0);
    if (present) Present();
  }

  // The row under the pointer, drawn in the hover colour.
  int GetHoverTracking() const { return m_hoverTracking; }
  void SetHoverTracking(int tracking, int present);
  uint32_t GetHoverColour() const { return m_hoverColour; }
  void SetHoverColour(uint32_t colour, int present);
  int GetHoverRow() const { return m_hoverRow; }

  // Soft shadows under the cells' texts and images.
  void SetImageShadow(int on);
  int GetImageShadow() const { return m_imageShadow; }
  void SetTextShadow(int on);
  int GetTextShadow() const { return m_textShadow; }
  int SetShadowOffset(tCPoint offset, int present);
  tCPoint GetShadowOffset() const { return m_shadowOffset; }
  int SetShadowColour(uint32_t colour, int present);
  uint32_t GetShadowColour() const { return m_shadowColour; }
  int SetShadowOpacity(int opacity, int present);
  int GetShadowOpacity() const { return m_shadowOpacity; }
  int SetShadowBlur(float radius, int present);
  float GetShadowBlur() const { return m_shadowBlur; }

  // The styles take the renderer's settings; all cells are drawn again.
  int SetTextStyle(const CTextRenderer& style, int present);
  int SetSelectedTextStyle(const CTextRenderer& style, int present);
  void GetTextStyle(CTextRenderer& out) const { out.CopySettings(m_textStyle); }
  void GetSelectedTextStyle(CTextRenderer& out) const { out.CopySettings(m_selectedTextStyle); }

  virtual int OnNavigationKey(int key);
  int OnKeyDown(CWidget** handled, int key) override;
  int OnTick() override;
  int OnLeftDown(CWidget** handled, tCPoint point) override;
  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;
  int OnSizeChanged() override;
  // A composite widget's colour, cutout, gradient and shadow chunks; its
  // border and glow end a table's block.
  int ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) override;

  // Drawing machinery: the content image holds the drawn cells.
  int DrawCells(const tCRect& rect);
  // A text cell drawn with its shadow replaces every pixel of its area
  // (DrawCellShadow), which DrawCells counts on to leave that area
  // uncleared: an override ends the same way.
  virtual int DrawCell(int row, int column, const tCRect* clip);
  int DrawCellShadow(int column, const tCRect& cell, int left, int top);
  int RebuildCellImages();
  void FreeCellImages();
  int ScrollContent(int top, int height, int delta, int redrawExposed, int present);
  // Whoever takes the image may write into it: its lines count as not
  // known from then on. It may also read it at any time after: from then
  // on every line holds its own ink.
  CImage& GetContentImage() {
    WriteKeptLines();
    ForgetInk();
    m_contentTaken = true;
    return m_content;
  }

 protected:
  CTextRenderer& TextStyle() { return m_textStyle; }
  CTextRenderer& SelectedTextStyle() { return m_selectedTextStyle; }
  CImage* TextScratch(int column) const {
    return column < m_textScratch.GetCount() ? m_textScratch[column] : nullptr;
  }
  int ShadowScratchWidth(int column) const;
  // Frees the rows from count on, without drawing or notifying: for an
  // owner that lays its rows out again at once.
  void TruncateRows(int count);
  int RedrawAll(int present);
  // Fills the rectangle of the content image with 0; 5 when the lock fails.
  int ClearContent(const tCRect& rect);
  // Whether the cells of every row meeting the rectangle replace all its
  // pixels in that row: shadowed text columns side by side across it.
  bool CellsReplaceAcross(const tCRect& rect) const;
  // The band of the rows first .. last, full width, inside the widget.
  tCRect RowsBand(int first, int last) const;
  // Copies the text scratch image of the column into the content image at
  // x0 from the cell's left, inside the clip; 5 when a lock fails.
  int CopyScratch(int column, const tCRect& cell, int left, int top, int x0);
  // Red, green and blue under the opacity; alpha 255 on an opaque widget.
  uint32_t BackgroundColour(uint32_t colour, int opacity) const;


 private:
  int PageStep() const { return m_rowHeight * (GetHeight() / m_rowHeight - 1); }
  int ClampScroll(int y) const;
  int ColumnCellWidth(int column) const;
  int Deselect(int except, int present);
  tCRect RowBand(int row) const;
  void ApplyFades(CImage& scratch, const STableColumn& column) const;
  // The image fitted into the text scratch image: shrunk to fit, never
  // enlarged, placed by the column's alignment and centred vertically.
  int DrawCellImage(CImageBase* image, CImage& scratch, int alignment);
  // Where the hover row's band is invalidated: moves and settings.
  void InvalidateHoverRow(int present);
  // The ink span of the content's line y, null for a line not known.
  STableInkSpan* InkLine(int y) {
    return y >= 0 && y < m_inkSpans.GetCount() ? &m_inkSpans[y] : nullptr;
  }
  // A line not known spans its whole width.
  STableInkSpan InkOf(int y) const {
    if (y >= 0 && y < m_inkSpans.GetCount()) return m_inkSpans[y];
    return {0, m_content.GetWidth(), 0};
  }
  // Every line of the content as not known, after its pixels were replaced.
  void ForgetInk();
  // Line y of the locked content written out where its ink lies in a kept
  // part (TableInkSpans.h); nothing for a line that holds its own.
  void WriteKeptLine(uint8_t* pixels, int y);
  // Every such line written out, as before the kept parts are forgotten;
  // 5 when the lock fails.
  int WriteKeptLines();
  // Line from of the locked content moved onto line to, width pixels.
  void MoveContentLine(uint8_t* pixels, int to, int from, int width);
  // What the cells from c0 to c1 of the rows just after row read first,
  // fetched a stage a row, each stage from what the one before fetched: a
  // long list's rows lie apart in memory, and waiting for each in turn
  // would take longer than drawing it.
  void FetchRowsAhead(int row, int c0, int c1) const;
  // The kept parts (TableCellParts.h) take the table's look; false when a
  // style's face or memory fails.
  bool TakeCellLook();
  // The cell's key among the kept parts; false when memory fails.
  bool CellPartKey(int column, const STableRow* record, const tChar* text,
                   std::u16string* key) const;
  // DrawCellShadow, keeping the cell's part under the key when there is one.
  int DrawShadowKept(int column, const tCRect& cell, int left, int top, const std::u16string* key,
                     STableCellPartHint* hint);
  size_t HintIndex(int row, int column) const {
    return static_cast<size_t>(row) * static_cast<size_t>(m_columns.GetCount()) +
           static_cast<size_t>(column);
  }
  // Where the cell's part was last found, null when memory fails; rows
  // moved since leave hints that are passed over.
  STableCellPartHint* PartHint(int row, int column);
  // The shadow made from the column's text scratch and the text laid over
  // it, between the columns of its part; drawn false where the offset
  // leaves the cell no area.
  int MakeShadowedPart(int column, STableCellPart& made, bool* drawn);
  // The part and the clear shadow around it written into the cell's pixels
  // of the content image inside the cell rectangle. A part that stays kept
  // is left where it is on the lines it gives whole (TableInkSpans.h).
  int PlaceCellPart(int column, const STableCellPartView& part, const tCRect& cell, int left,
                    int top, bool partStays);
  // Draws all cells again when either shadow is on, then presents.
  int ShadowChanged(int present);
  // A face the style names but neither the font file nor the machine has
  // by that name is served by the machine's nearest family.
  void ServeFaces();

  int m_notifyByMessage = 0;
  int m_rowHeight = 16;
  tCArray<STableColumn> m_columns;
  tCArray<STableRow*> m_rows;
  int m_cellPadding = 8;
  uint32_t m_evenRowColour = 0xFFFFFFFFu;
  uint32_t m_selectionColour = 0xA0FFFFFFu;
  CTextRenderer m_textStyle;
  CTextRenderer m_selectedTextStyle;
  uint32_t m_defaultTextColour = 0xFF000000u;
  CImage m_content;
  // One per line of the content image while their counts agree.
  tCArray<STableInkSpan> m_inkSpans;
  // Whether a line may have its ink in a kept part, and whether the
  // content image was taken, after which none may.
  bool m_keptLines = false;
  bool m_contentTaken = false;
  // The part last made, the key of the cell last drawn, and the parts kept.
  STableCellPart m_cellPart;
  std::u16string m_cellPartKey;
  CTableCellParts m_cellParts;
  std::vector<STableCellPartHint> m_partHints;
  // Set while DrawCells draws cells of the look the parts took.
  bool m_partsServe = false;
  tCArray<CImage*> m_textScratch;
  tCArray<CImage*> m_shadowScratch;
  int m_scrollY = 0;
  int m_scrollX = 0;
  tCCmdTarget* m_notificationTarget = nullptr;
  int m_imageShadow = 1;
  int m_textShadow = 1;
  int m_shadowOpacity = 255;
  tCPoint m_shadowOffset{1, 1};
  uint32_t m_shadowColour = 0x80000000u;
  float m_shadowBlur = 1.5f;
  int m_clickSelects = 1;
  int m_multiSelect = 1;
  int m_hoverTracking = 0;
  int m_hoverRow = kNoHoverRow;
  uint32_t m_hoverColour = 0x83FFFFFFu;
  int m_wheelStep = 4;
  uint32_t m_gridColour = 0x80808080u;
  int m_gridShown = 1;
  // The shadow pixel of each blurred shade value's high byte in the shadow
  // colour scaled by its opacity, as last drawn.
  uint32_t m_shadowPixels[256] = {};
  uint32_t m_shadowPixelsColour = 0;
  bool m_shadowPixelsMade = false;
};
