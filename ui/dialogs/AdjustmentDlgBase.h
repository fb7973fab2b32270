#pragma once
#include <cstdint>
#include <memory>

#include "framework/app/Timer.h"
#include "framework/base/Geometry.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CCanvas;
class CTN3BlockSliderCreator;
class CWidget;

// The shared base of the layer adjustment dialogs. It builds the derived
// dialog's controls in code into its container, one below the other, and
// closes with OK or Cancel. While it is open every change is previewed on
// the canvas through a clone of the layer that stands in the layer stack
// only while the display image renders; OK commits the adjustment with one
// undo record and the apply message's round trip. The derived dialog owns
// the adjustment: its values, its record and the change of a rectangle.
class CAdjustmentDlgBase : public CTN3Pane {
 public:
  static constexpr int kPreviewWidget = 122101;
  static constexpr int kOkButton = 122102;
  static constexpr int kCancelButton = 122103;
  static constexpr int kControlContainer = 122104;
  static constexpr int kSliderRow = 130550;
  static constexpr int kToggleRow = 130200;
  static constexpr int kOkLabel = static_cast<int>(0xB2D05E10u);
  static constexpr int kCancelLabel = static_cast<int>(0xB2D05E0Fu);
  static constexpr int kConvertQuestion = static_cast<int>(0xB2D05FE6u);
  static constexpr int kConvertText = static_cast<int>(0xB2D05FE7u);
  static constexpr uint32_t kShowYesNo = 0xB2DFA164u;
  static constexpr uint32_t kMessageRedraw = 0xFF001001u;
  static constexpr uint32_t kMessageLayerChanged = 0xFF000011u;
  static constexpr uint32_t kMessageYesNoAnswer = 0xFF001115u;
  static constexpr uint32_t kMessageConvertLayer = 0xFF00102Cu;
  static constexpr int kControlSpacing = 10;
  // The canvas preview: after a pause in the changes, one tile of the
  // visible painting per tick, the ticks at least an interval apart.
  static constexpr int kPreviewTileSize = 200;
  static constexpr uint32_t kPreviewPauseMilliseconds = 200;
  static constexpr uint32_t kTileIntervalMilliseconds = 5;
  enum EPreviewState { kPreviewWaiting = 0, kPreviewDrawing = 1, kPreviewStopped = 2 };

  explicit CAdjustmentDlgBase(int paneId);
  ~CAdjustmentDlgBase() override;

  // 22 without the preview widget; else the first failure of the derived
  // controls.
  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // OK (122102) commits; anything else throws the preview away.
  int OnClosed(int64_t first, int64_t second) override;
  // The frame takes the keyboard focus, so that Return and Escape reach its
  // key handler.
  int OnOpened() override;
  void ApplyTint(uint32_t colour, int redraw) override;
  int DestroyWidgets() override;

  int GetLayerIndex() const { return m_layerIndex; }
  CLayer* GetPreviewLayer() const { return m_previewLayer.get(); }
  CTN2Control* FindControl(int id) const { return m_controls.Find(id); }
  int GetPreviewState() const { return m_previewState; }
  // The part of the painting the preview widget shows at full size.
  const tCRect& GetPreviewRegion() const { return m_previewRegion; }

 protected:
  virtual int BuildControls() { return 0; }
  // 0 with the control's value (0..1), 2 for an id that is not the dialog's.
  virtual int GetControlValue(int, float&) { return 2; }
  virtual int SetControlValue(int, float) { return 0; }
  virtual int Commit() { return 0; }
  // Changes the cells of source inside rect into destination (the same
  // layer for the final apply), never a cell outside it.
  virtual int AdjustRegion(CLayer*, CLayer*, const tCRect&, int) { return 0; }

  // The row is left out (0) when it cannot be loaded or bound; 22 without
  // the container.
  int AddSlider(int id, const CTN3BlockSliderCreator& creator, float initial);
  int AddToggle(int id, int on);
  int SyncControls();
  void LayoutControls();
  // Asks whether the (non-paint) layer is to become a paint layer.
  int AskConvertLayer();
  // Converts on a yes and runs the show command again; 0 for any other
  // message, else the conversion's failure.
  int OnConvertAnswer(uint32_t code, int64_t payload, int set, uint32_t showCommand);

  // Fresh copies for a new opening or a replay; the work rectangle.
  int PrepareWorkArea();
  // A preview is composed into the canvas image, and shown in the window
  // when asked; the final apply redraws the painting.
  int ApplyToRegion(tCRect rect, int preview, int show);
  int ApplyToLayer();
  int UpdatePreview();
  int RecordUndo(int index, uint32_t message, const void* record, int size);
  // While a script records: the adjustment of that kind applied to the
  // layer, with its values as fields, each led by a tab.
  void RecordApplied(uint32_t kind, int index, const tCString& values);

  CCanvas* GetCanvas();
  // The layer at the layer index when it is a paint layer.
  CLayer* GetPaintLayer();
  CImage* GetSnapshot() const { return m_snapshot.get(); }

  int m_layerIndex = -1;
  int m_useSnapshot = 0;

 private:
  int AddRow(int rowId, CWidget*& row);
  int MakeSnapshot(CCanvas& canvas);
  int ClonePreviewLayer(CLayer& layer);
  int PreviewRegion(CCanvas& canvas, CLayer& layer, const tCRect& rect, int show);
  // One step of the canvas preview, as the pane's tick runs it: 0 or the
  // failure of the tile's preview.
  int TickCanvasPreview();
  // The preview region centred on the work area and the preview widget's
  // picture of it.
  int UpdateNavigator();
  int ShowPreviewRegion();
  // The next tile of the canvas preview that is visible and in the work
  // area; false once the last tile has been looked at.
  bool TakeNextTile(CCanvas& canvas, tCRect& tile);
  void RestartPreviewPause();
  static int OnTick(intptr_t data, CWidget* widget);
  // A drag over the preview widget shows the whole painting small with the
  // previewed part outlined, and the part follows the pointer.
  static int OnNavigatorDrag(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point,
                             int phase);
  int ShowThumbnail();
  void FollowPointer(tCPoint point);
  int RenderWholePainting(CCanvas& canvas);
  int ConfineToSelection(CCanvas& canvas, CLayer& layer, const tCRect& rect);
  void DropWorkCopies();
  void CloseWith(int result);
  static int OnKey(intptr_t data, CWidget* widget, CWidget** handled, int key);
  // A slider that ends its typing takes the focus from the whole window;
  // on the next tick the frame takes it back, unless a field has it.
  void RegainFocusAfterTyping();

  tCRect m_workRect;
  tCRect m_previewFrame;
  tCRect m_previewRegion;
  std::unique_ptr<CImage> m_thumbnail;
  // Where the thumbnail lies in the preview widget's picture.
  tCRect m_thumbnailPlace;
  tCPoint m_dragStart;
  bool m_dragging = false;
  int m_previewState = kPreviewStopped;
  bool m_regainFocus = false;
  CTimer m_timer;
  int m_previewColumn = 0;
  int m_previewRow = 0;
  // The layer's cells under the selection's bounds, while there is one.
  std::unique_ptr<CPaintCellMap> m_backup;
  std::unique_ptr<CImage> m_snapshot;
  std::unique_ptr<CLayer> m_previewLayer;
  CTN3ControlList m_buttons;
  CTN3ControlList m_controls;
  CWidget* m_container = nullptr;
};
