#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"
#include "paint/LayerGroupState.h"
#include "ui/kit/ControlPane.h"

class CImWidget;
class CImage;
class CTN3ScrollBar;
class CTextList;
class CWidget;

// The layer pane: the layers and groups of the open painting, top layer
// first. A paint, text or sticker layer has a row with its thumbnail, a
// strip of cells (visibility, layer menu, opacity dial, lock or kind) that
// fades in under the pointer, a blend badge and its name; a group has a
// header row and an end row below its members. The pane follows the layer
// stack through the notifications the interface manager relays, and
// changes it only by commands (which scripts record) or layer messages.
// UI thread only.
class CTN3LayerPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 113001;
  static constexpr int kStateTag = static_cast<int>(0xFF003E92u);
  static constexpr int kMinimumBodyHeight = 200;
  static constexpr int kFloatingFromRightEdge = 92;

  // The layout's widgets and the rows' resources.
  static constexpr int kViewportId = 113005;
  static constexpr int kRowListId = 113006;
  static constexpr int kDropLineId = 113007;
  static constexpr int kTitleMenuButtonId = 113009;
  static constexpr int kScrollBarId = 113024;
  static constexpr int kAddButtonId = 113100;
  static constexpr int kMenuButtonId = 113101;
  static constexpr int kLayerRowId = 113030;
  static constexpr int kThumbnailId = 113032;
  static constexpr int kThumbnailCoverId = 113033;
  static constexpr int kStripId = 113050;
  static constexpr int kFirstCellId = 113053;
  static constexpr int kOpacityCellId = 113055;
  static constexpr int kDialId = 113057;
  static constexpr int kBadgeId = 50200;
  static constexpr int kBadgeImageId = 50202;
  static constexpr int kBlendButtonId = 50208;
  static constexpr int kNameLineId = 53090;
  static constexpr int kDragMarkId = 113110;
  static constexpr int kHeaderRowId = 113080;
  static constexpr int kHeaderArrowId = 53051;
  static constexpr int kHeaderNameId = 113086;
  static constexpr int kHeaderMenuId = 53040;
  static constexpr int kEndRowId = 53042;
  static constexpr int kEndTintId = 53043;
  static constexpr int kGroupDragImageId = 113087;
  // The button of each cell, by cell.
  static constexpr int kCellButtonIds[4] = {113052, 113111, 113112, 113113};
  static constexpr int kTextKindImage = 113067;
  static constexpr int kStickerKindImage = 113068;
  static constexpr int kDialImage = 130079;

  // The menus.
  static constexpr int kPaneMenu = 100006;
  static constexpr int kBlendMenu = 100014;
  static constexpr int kLayerMenu = 100030;
  static constexpr int kGroupMenu = 113105;
  static constexpr int kStickerMenu = 113106;
  static constexpr int kTextMenu = 113107;
  static constexpr int kSingleStickerMenu = 113108;

  // Thumbnails fit this box; rows are at least this high around them.
  static constexpr int kThumbBoxWidth = 95;
  static constexpr int kThumbBoxHeight = 60;
  static constexpr int kMinimumRowContent = 46;
  static constexpr int kRowPadding = 20;
  static constexpr int kNameLineHeight = 14;
  // A press becomes a drag once the pointer moved this far.
  static constexpr int kOpacityDragStart = 5;
  static constexpr float kOpacityPerPixel = 0.01f;
  // Hover opacity of the cell buttons.
  static constexpr float kCellHoverOpacity = 180.0f;

  CTN3LayerPane();
  ~CTN3LayerPane() override;

  // The size a painting's thumbnails take: the painting fitted into
  // kThumbBoxWidth x kThumbBoxHeight, kept when it fits.
  static tCPoint ThumbnailSize(int paintingWidth, int paintingHeight);
  // A layer row's height for the thumbnail height (-1 unknown), with or
  // without its name line.
  static int LayerRowHeight(int thumbHeight, bool named);
  // The opacity dial: the full dial image cut to the opacity's share of a
  // turn, clockwise from 12 o'clock, with a soft edge; empty at 0. Nothing
  // for an image too small for a radius.
  static void CutOpacityDial(CImage& dial, float opacity);

  int Refresh(int, int, int64_t, int64_t) override;
  // In a window of its own it opens by the window's right edge, where the
  // layer pod is, from the top.
  int GetDefaultPlacement(PanePlacement& placement, int& kind) override;
  int OnClosed(int64_t, int64_t) override;
  int BuildControls(int64_t, int64_t) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlPressed(CTN2Control* control, int64_t payload) override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnControlRightClicked(CTN2Control* control, int64_t payload) override;
  int OnMenuItemChosen(int menu, int item) override;
  int OnBodyResized() override;
  int OnTintChanged(uint32_t colour) override;
  int DestroyWidgets() override;

  int RebuildRows(int present, int force);
  int LayoutRows(int fromIndex, int present);
  int RemoveAllRows();
  int RevealRow(int index, int present, int openGroups);
  int HighlightCurrentRow(int index, int present);
  int RefreshThumbnail(int index, int present);
  int UpdateThumbnailsFromPreviews(int index, int present);
  int UpdateVisibilityIcons(int index, int present);
  int UpdateLockIcons(int index, int present);
  int UpdateOpacityDial(int index, float opacity, int present);
  int UpdateBlendBadge(int index, int present);
  int UpdateNameLine(int index, const tCString& name, int present);
  int UpdateScrollBar(int present);
  int SelectLayer(int index, int present);

  // The row (layer, header or end row) of a stack index; null when none.
  CWidget* FindRowWidget(int index) const;
  CWidget* GetRowList() const { return m_rowList; }
  CWidget* GetViewport() const { return m_viewport; }
  tCPoint GetThumbnailSize() const { return {m_thumbWidth, m_thumbHeight}; }
  // The usable highlight colour and whether it multiplies (see TintRule).
  uint32_t GetRowHighlight() const;
  // The control of a layer row's cell (0-3), blend button (4) or name line
  // (5); a header's button (0) and menu button (1); an end row's button
  // (2). Null when the row has none.
  CTN2Control* FindRowControl(int index, int slot) const;

 private:
  // What the pane keeps of one row: the widget lies in the row list, the
  // controls are the pane's.
  struct SRow {
    CWidget* widget = nullptr;
    int index = -1;
    int kind = 0;
    CTN2Control* controls[6] = {};
  };

  int BuildLayerRow(const SLayerGroupState& state, int index, int currentIndex);
  int BuildHeaderRow(int index, int kind);
  int BuildEndRow(int index);
  // Makes a button bound to the widget with the id, kept by the pane; null
  // when it cannot be made.
  CTN2Control* BindRowButton(CWidget* widget, int id, float hoverOpacity);
  SRow* FindRow(int index);
  const SRow* FindRow(int index) const;
  int QueryState(int index, SLayerGroupState& state);
  int QueryCount(int& count);
  int QueryCurrent(int& current);
  void SetCellAlwaysShown(CWidget* cell, CWidget* button, bool shown);
  void TintRow(const SRow& row);
  void ApplyRowHeight(SRow& row, int height);
  int ShowLayerMenu(int menu, int index, CWidget* anchor);
  int ShowGroupMenu(int headerIndex, CWidget* anchor);
  int ShowKindMenu(int index, int kind, CWidget* anchor);
  int ToggleGroupOpen(int headerIndex);
  int ToggleFlag(uint32_t message, uint32_t command, int index, bool hiddenMeansSet);
  int RunCommand(uint32_t command, int64_t integer);
  int RunIndexCommand(uint32_t command, int index);
  int DuplicateGroup(int headerIndex);
  int AddLayerInGroup(int headerIndex);
  int EditTextLayer(int index);
  // The text list of a menu the pane makes itself, filled once.
  CTextList* OwnMenu(int menu);
  // The press loops: the opacity drag, and the thumbnail's right button.
  int TrackOpacityDrag(CTN2Control* control);
  static int OnThumbnailRightDown(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnThumbnailLeftDown(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnListRightDown(intptr_t pane, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnRowStripTick(intptr_t pane, CWidget* widget);
  // The hover opacity on every cell of the strip that is not always shown;
  // whether a cell changed.
  static bool ApplyStripFade(CWidget* strip, int opacity);
  // Rebuilding removes rows a press loop may be tracking: while one runs,
  // the rebuild waits and is carried out when the outermost loop ends.
  class CLoopGuard {
   public:
    explicit CLoopGuard(CTN3LayerPane& pane) : m_pane(pane) { ++m_pane.m_loopDepth; }
    ~CLoopGuard() { m_pane.EndLoop(); }
    CLoopGuard(const CLoopGuard&) = delete;
    CLoopGuard& operator=(const CLoopGuard&) = delete;

   private:
    CTN3LayerPane& m_pane;
  };
  void RequestRebuild();
  void EndLoop();

  // Drag reordering (LayerPaneDrag.cpp).
  int DragLayer(CWidget* thumbnail, tCPoint pressPoint);
  int DragGroup(CTN2Control* control, tCPoint pressPoint);
  struct SDrag;
  int FollowDrag(SDrag& drag);
  int UpdateDropIndicator(SDrag& drag);
  static int DragStep(intptr_t drag, CWidget* widget);
  // The indicator joins the list, the drag image the area on top: false
  // when either cannot.
  static bool PlaceDragWidgets(CWidget* rowList, SDrag& drag);

 public:
  // The insertion index for y in row-list coordinates: above the row hit
  // when y lies in its lower half (its index + 1 is given back for the
  // upper half, rows being listed top first); 0 without a hit. A dragged
  // widget kept inside its area pins y to the list's top or bottom once
  // it touches the area's edge.
  int DropIndexAt(int y, CWidget* dragged, CWidget** hitRow) const;
  // The move record's target for a layer dropped at the index.
  static int MoveTarget(int from, int drop) { return from < drop ? drop - 1 : drop; }

 private:
  std::vector<SRow> m_rows;
  std::vector<std::unique_ptr<CTN2Control>> m_rowControls;
  CWidget* m_rowList = nullptr;
  CWidget* m_viewport = nullptr;
  int m_thumbWidth = -1;
  int m_thumbHeight = -1;
  CTN3ScrollBar* m_scrollBar = nullptr;
  std::unique_ptr<CTextList> m_ownMenus[4];
  int m_loopDepth = 0;
  bool m_rebuildPending = false;
};
