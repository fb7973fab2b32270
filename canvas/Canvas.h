#pragma once
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/CanvasLassoPath.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/MemBlock.h"
#include "framework/imaging/Image.h"
#include "paint/CanvasStencils.h"
#include "paint/CanvasTracing.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "tools/base/SelectionCanvas.h"
#include "tools/base/StrokeCanvas.h"

class CAppBase;
class CBackdrop;
class CCanvasPointerRouter;
class CCanvasViewOverlay;
class CDWKUndoManager;
class CRegion;
class CTN3Renderer;
class CLayer;
class CLayerBase;
class CToolBase;
class CWidget;
class CProjectInfo;
struct SGestureRecord;
struct PaintSource;
struct SStickerParams;
struct SResizeRequest;

// The painting surface of one document with its view in the main window:
// the layer stack, the tracing image, the composite the renderer fills,
// the 16-bit mask shared by the selection and the stencils, the rows and
// spans the renderer must recompose, and the placement of the view (zoom,
// rotation, flips, view rectangle and drop shadow). Paint belongs to the
// layers; the canvas holds none. UI thread only.
//
// A canvas is built without a size; Init and then SetUpForSize make it
// usable. Its four images and its span blocks exist together or not at
// all.
class CCanvas : public tCCmdTarget,
                public CLayerCanvas,
                public CStrokeCanvas,
                public CSelectionCanvas {
 public:
  // Sent to the backbone with the new selection flag when it changes.
  static constexpr uint32_t kMessageSelectionModeChanged = 0xFF001106u;
  // Sent to the backbone with 0 before and 1 after the view or the canvas
  // geometry changes.
  static constexpr uint32_t kMessageGeometryChanging = 0xFF001087u;
  // Sent to the backdrop after a view set from outside, with the address
  // of the zoom and of the rotation.
  static constexpr uint32_t kMessageZoomShown = 0xFF001054u;
  static constexpr uint32_t kMessageRotationShown = 0xFF001055u;
  // Redraw everything.
  static constexpr uint32_t kMessageRedraw = 0xFF001001u;
  // Asked of the backbone: the current tool's id and size; sent to it:
  // pick a tool by id, set a tool property, the tool's settings changed.
  static constexpr uint32_t kMessageToolId = 0xFF000034u;
  static constexpr uint32_t kMessageToolSize = 0xFF000025u;
  static constexpr uint32_t kMessagePickTool = 0xFF000032u;
  static constexpr uint32_t kMessageToolProperty = 0xFF00105Fu;
  static constexpr uint32_t kMessageToolSettingsChanged = 0xFF001045u;
  static constexpr int kEraserToolId = tool_id::kEraser;
  // Asked of the backbone: the current tool itself.
  static constexpr uint32_t kMessageCurrentTool = 0xFF0010E9u;
  // The selection's commands: select all, deselect all, invert, select the
  // current layer's contents; the overlay's colour and opacity; crop the
  // painting to the selection's bounds.
  static constexpr uint32_t kMessageSelectAll = 0xFF0010FEu;
  static constexpr uint32_t kMessageDeselectAll = 0xFF0010FFu;
  static constexpr uint32_t kMessageInvertSelection = 0xFF001100u;
  static constexpr uint32_t kMessageSelectLayerContents = 0xFF001101u;
  static constexpr uint32_t kMessageSelectionOverlayColour = 0xFF001102u;
  static constexpr uint32_t kMessageSelectionOverlayOpacity = 0xFF001103u;
  static constexpr uint32_t kMessageCropToSelection = 0xFF001104u;
  // Asked with an int32*: 1 while a selection is in force.
  static constexpr uint32_t kMessageSelectionFlag = 0xFF001105u;
  // A crop asks the backbone for the painting's description and then to
  // resize the painting.
  static constexpr uint32_t kQueryProject = 0xFF000005u;
  static constexpr uint32_t kMessageResizePainting = 0xFF001069u;
  // A selection narrower or lower than this is not cropped to.
  static constexpr int kSmallestCrop = 5;
  // The id of every tool's size property.
  static constexpr int32_t kSizePropertyId = static_cast<int32_t>(3000000100u);
  // The widget that shows the canvas is this child of the main backdrop.
  static constexpr int kCanvasWidgetId = 5;
  // Rotations are kept in turns; trigonometry takes radians.
  static constexpr float kTurn = 6.2831855f;

  // The payload of kMessageToolProperty.
  struct SToolPropertyValue {
    int32_t id;
    float value;
  };

  CCanvas();
  // A canvas with the stores of a painting of that size but no layers, as
  // the layer and undo code is tried on.
  CCanvas(int width, int height);
  ~CCanvas() override;
  CCanvas(const CCanvas&) = delete;
  CCanvas& operator=(const CCanvas&) = delete;

  // Gives the layer stack and the tracing image their back pointer and the
  // blank grain its pixels; the grain's result.
  int Init();
  // The tool that takes the pen's eraser end; not owned.
  void SetEraserTool(CToolBase* tool) { eraserTool = tool; }
  CToolBase* GetEraserTool() const { return eraserTool; }
  // The tool pointer input goes to; not owned.
  void SetCurrentTool(CToolBase* tool) { currentTool = tool; }
  CToolBase* GetCurrentTool() const { return currentTool; }
  // The widget that shows the canvas; not owned. The display callbacks
  // come with the pointer input.
  void SetWidget(CWidget* shown) { widget = shown; }
  // Binds the canvas widget once (the given one, else child 5 of the main
  // backdrop's root) with the display and pointer callbacks, renders the
  // whole composite and shows it; a later call resets the view to fit the
  // widget. 0, 6 without a widget, or the render's failure.
  int InstallDisplayCallbacks(CWidget* shown);
  // Takes the widget's pointer events; not owned, null for none.
  void SetPointerRouter(CCanvasPointerRouter* router) { pointerRouter = router; }
  CCanvasPointerRouter* GetPointerRouter() const { return pointerRouter; }
  // Draws over the view and follows the pointer; not owned, null for none.
  void SetViewOverlay(CCanvasViewOverlay* drawn) { overlay = drawn; }
  CCanvasViewOverlay* GetViewOverlay() const { return overlay; }
  // Shows the rubber lines of the drags; not owned, null for the canvas's
  // own, which draws nothing.
  void SetLassoPath(CCanvasLassoPath* path) { lassoPath = path ? path : &ownLassoPath; }
  CCanvasLassoPath* GetLassoPath() const override { return lassoPath; }
  CWidget* GetWidget() const override { return widget; }
  // The backbone's renderer; the canvas keeps none of its own.
  CTN3Renderer* GetRenderer() const;
  int IsProxy() const override { return isProxy; }
  void SetProxy(int proxy) { isProxy = proxy; }

  // A new painting of the description's size: the view back at zoom 1
  // without rotation and centred in the canvas widget, one
  // empty layer, fresh stores and spans, no selection, and the tracing
  // image of the description. 6 when both sides are below 1, 24 when an
  // image cannot be made, 5 for the span blocks, or the first failing
  // code of the layer set-up or of a message.
  int SetUpForSize(const CProjectInfo& description);
  // A new size for the stores alone, the layers left as they are; no
  // selection afterwards. 6 when both sides are below 1, 24 or 5 as for
  // the set-up.
  int SetSize(int width, int height) override;
  // The painting at a new size: the stores and every layer, recorded for
  // undo first when asked. 0 at once without layers, else the first
  // failure.
  int Resize(const SResizeRequest& request, int recordUndo) override;

  int GetWidth() const override { return width; }
  int GetHeight() const override { return height; }
  // One element per cell: high byte 255 minus the selection coverage, low
  // byte the stencils' mask. Null while the canvas has no stores.
  CImage16* GetSelectionMask() override { return maskImage.get(); }
  CImage* GetCompositeImage() const override { return compositeImage.get(); }
  CImage* GetGlowImageA() const { return glowImageA.get(); }
  CImage* GetGlowImageB() const { return glowImageB.get(); }
  // Stands in for a paper grain where none is set.
  CImage8* GetBlankGrain() { return &blankGrain; }

  int GetSelectionMode() const override { return selectionMode; }
  // Tells the backbone when the flag changes.
  void SetSelectionMode(int flag) override;
  void ShowSelectionState(int active) override;
  int GetStencilMaskActive() const { return stencilMaskActive; }
  void SetStencilMaskActive(int active) { stencilMaskActive = active; }
  int GetStencilsActive() const { return stencilsActive; }
  void SetStencilsActive(int active) { stencilsActive = active; }
  // The stencil manager's constraint while it has stencils on this canvas;
  // not owned, null for none.
  void SetStencils(CCanvasStencils* constraint) { stencils = constraint; }
  // The points a stroke must use for this point: the stencils' while they
  // are active on a shown canvas, else the point alone. 0, or 5 when the
  // point cannot be added.
  int ConstrainPointToStencils(const tCPointF& point, tCArray<tCPointF>* points);
  // A stroke's first point, pushed out of the rulers and guides it starts
  // in: 0 or the failure.
  int ConstrainStrokeStart(tCPointF* point);
  int GetSelectionOutlineEmpty() const { return selectionOutlineEmpty; }
  // While set no marching ants are drawn or refreshed.
  int GetSelectionOutlineSuppressed() const { return selectionOutlineSuppressed; }
  void SetSelectionOutlineSuppressed(int suppressed) { selectionOutlineSuppressed = suppressed; }
  void SetSelectionOutlineEmpty(int empty) { selectionOutlineEmpty = empty; }
  int GetStrokeActive() const { return strokeActive; }
  void SetStrokeActive(int active) { strokeActive = active; }
  int GetPointerIdle() const { return pointerIdle; }
  void SetPointerIdle(int idle) { pointerIdle = idle; }
  float GetLastPressure() const { return lastPressure; }
  void SetLastPressure(float pressure) { lastPressure = pressure; }

  CLayerManager* GetLayerManager() override { return &layers; }
  CLayerRecorder* GetLayerRecorder() override;
  int ClampCurrentLayerIndex() { return layers.ClampCurrentIndex(); }
  // Null while no drawing aid registered how it is made.
  CCanvasTracing* GetTracing() const { return tracing.get(); }
  const CCanvasTracing* GetStrokeTracing() const override { return tracing.get(); }

  // The backbone's undo manager, which the canvas forwards its records to;
  // null while nothing records.
  void SetUndoManager(CDWKUndoManager* undo) { m_undo = undo; }
  CDWKUndoManager* GetUndoManager() const { return m_undo; }

  // Buffered records for the current layer (kind 0 paint, 25 selection,
  // 27 sticker spray, 28 sticker eraser): begin, the blocks a dab is about
  // to change, end.
  void BeginUndoRecord(int kind) override;
  void RecordUndoArea(const PaintSource* source, const tCRect& rect);
  // A stroke's blocks, read from the target layer's cells.
  void RecordUndoArea(const SStrokeTarget& target, const tCRect& rect) override;
  int MergeAllLayers(std::unique_ptr<CLayer>* merged) override;
  void EndUndoRecord() override;
  // The mask blocks alone.
  void RecordMaskUndoArea(const tCRect& cells) override;
  // The property records of a layer, or of all layers for -1.
  void RecordLayerUndo(int index);
  // One sticker entry of the layer: into the open record, or a record of
  // its own of kind 27, 28 and 29 when none is open.
  void AddUndoEntry27(CLayerBase* layer, int index, const SStickerParams& sticker);
  void AddStickerUndoEntry(CLayerBase* layer, int index, const SStickerParams& sticker);
  void AddUndoEntry29(CLayerBase* layer, int index, const SStickerParams& sticker);
  // Always a record of its own: a sticker moved to another index.
  void AddUndoEntry30(CLayerBase* layer, int index, int value, const SStickerParams& sticker);

  // Dirty bookkeeping: which rows, columns and per-row spans the renderer
  // must recompose. Ranges are inclusive; an empty range is (INT_MAX, -1).
  void AddDirtyColumns(int x0, int x1) override;
  void AddDirtyRows(int first, int last) override;
  // Cells x0 <= x < x1, y0 <= y < y1, clipped to the canvas.
  void MarkDirtyRect(int x0, int y0, int x1, int y1) override;
  void ResetDirtySpans() override;
  int GetDirtyRowFirst() const { return dirtyRowFirst; }
  int GetDirtyRowLast() const { return dirtyRowLast; }
  int GetDirtyColFirst() const { return dirtyColFirst; }
  int GetDirtyColLast() const { return dirtyColLast; }
  // The row's dirty span; (INT_MAX, -1) for a clean row or one outside.
  int GetRowSpanFirst(int y) const;
  int GetRowSpanLast(int y) const;
  // The dirty columns joined with the spans of rows first..last: a fill
  // widens a row's span by its neighbours' but reports only its own
  // columns.
  void GetDirtyColumnsOfRows(int first, int last, int* colFirst, int* colLast) const;
  // The spans as the fills widen them: one entry per row, or null while
  // the canvas has no stores for its rows.
  int* GetRowSpanFirst() override;
  int* GetRowSpanLast() override;
  // The pending redraw as it stands, to be put back after a render of
  // other rows.
  struct SDirtySnapshot {
    int rowFirst = INT_MAX;
    int rowLast = -1;
    int colFirst = INT_MAX;
    int colLast = -1;
    std::vector<int> spanFirst;
    std::vector<int> spanLast;
    // The spans could not be kept: the whole dirty box is redrawn.
    bool wholeBox = false;
  };
  SDirtySnapshot SaveDirtySpans() const;
  void RestoreDirtySpans(const SDirtySnapshot& snapshot);

  // Redraw. The rectangles in canvas cells have inclusive right and bottom
  // edges. Composes the dirty spans into the composite and repaints the
  // rectangle's screen area; a change on the current paint layer widens
  // its changed area. 0, 24 without a renderer, or the renderer's failure.
  int RenderAndInvalidate(const tCRect& rect, int present) override;
  int RenderDirtyAndRedraw(const tCRect& rect) override { return RenderAndInvalidate(rect, 0); }
  // The whole composite for a layer selector (negative: all layers, by the
  // renderer; else that layer alone, fully visible and opaque for the
  // render, or copied flat when it has no depth).
  virtual int RenderLayerToComposite(int layerSelector, int paper, int includeBelow);
  // One layer alone into the request's target over the canvas rectangle.
  struct SLayerRenderRequest {
    int layerIndex = 0;
    CImage* target = nullptr;
    int paper = 0;
  };
  virtual int RenderLayerAlone(const SLayerRenderRequest& request, const tCRect& rect);
  // Renders and repaints each part of the layer's painted area: 0 or the
  // first failure.
  virtual int RefreshLayerArea(CLayer* layer);
  // A canvas without a view has nothing to redraw: 0.
  int RedrawLayerArea(CLayerBase* layer) override;
  int RenderLayers(int index) override;
  int RenderFilterSource(int index) override { return RenderLayerToComposite(index, 0, 0); }
  // Repaints the screen area of a rectangle in zoomed canvas units (from
  // the view's top-left, before flips and rotation).
  void RedrawRect(const tCRect& rect, int present);
  // Repaints the view area of a rectangle in widget coordinates, rotated
  // about the view centre.
  void InvalidateViewArea(const tCRect& area, int present);
  // Fills the region with strips that cover (outer) or lie inside (inner)
  // the rectangle rotated about the view centre: 0 or the region's failure.
  int BuildRotatedRegion(const tCRect& rect, CRegion* region, int inner);
  void RedrawView(int present) override;
  // After a composite of every layer where its cells are: a layer under a
  // live transform is composed again where the transform shows it, and
  // where it was without it, as its preview draws it. 0 or a failure.
  int ShowLiveTransform();

  // The view. Canvas positions to the canvas widget's coordinates, and
  // root (backdrop window) positions back to canvas positions.
  tCPointF CanvasToWindow(tCPointF point) const override;
  void CanvasToWindowInPlace(tCPointF& point) const { point = CanvasToWindow(point); }
  tCPointF WindowToCanvas(tCPointF point) const override;
  void WindowToCanvasInPlace(tCPointF& point) const { point = WindowToCanvas(point); }
  // The root position that WindowToCanvas takes back to the canvas point,
  // as a pen over that cell would report it.
  tCPointF CanvasToRoot(tCPointF point) const;
  const tCRect& GetViewRect() const { return viewRect; }
  tCRectF GetVisibleArea() const override;
  // The canvas area the layer's paint covers under a live transform state
  // (the layer stack's footprint): 0 or the region's failure.
  int AddLayerScreenRegion(CRegion& region, int layerIndex, const SLayerXFormState& state);
  const tCRect& GetRedrawRect() const { return redrawRect; }
  float GetZoom() const override { return zoom; }
  // In turns, within [0, 1).
  float GetRotation() const override { return rotation; }
  int GetFlipHorizontal() const { return flipHorizontal; }
  int GetFlipVertical() const { return flipVertical; }
  void SetFlips(int horizontal, int vertical) {
    flipHorizontal = horizontal;
    flipVertical = vertical;
  }
  int GetViewDragActive() const { return viewDragActive; }
  void SetViewDragActive(int active) { viewDragActive = active; }
  // Present: the window shows the result at the end.
  void SetViewOrigin(int x, int y, int present);
  // 6 for a zoom that is not a finite number above 0; the view stays.
  int SetZoom(float zoom, int present);
  // 6 for a rotation that is not finite.
  int SetRotation(float turns, int present);
  // Scale (clamped to 0.1..10), rotation and offset at once, as a script
  // plays them back; the result of the last message, or 6 for a value that
  // is not finite, the view staying.
  int SetViewTransform(float scale, float turns, const float* offset);
  // The rotated canvas always covers half the parent either way, or lies
  // wholly inside it when smaller.
  void ClampViewToWindow(int present);
  // 1 when the window can show the canvas at this zoom and rotation with
  // the view's top-left there (parent coordinates): some of it inside the
  // parent, and its zoomed sides within what a view holds.
  int CanShowView(float zoom, float turns, tCPoint topLeft) const;

  // The drop shadow: its rectangle and weight profiles go with the view.
  void UpdateShadow(int present);
  // With a widget, the transform overlay's handles follow the view: the
  // backbone's overlay recomputes and invalidates them; present shows the
  // window at once.
  void UpdateTransformHandles(int present);
  uint32_t GetShadowColour() const { return shadowColour; }
  void SetShadowColour(uint32_t colour) {
    shadowColour = colour;
    shadowProfileDirty = 1;
  }
  float GetShadowSize() const { return shadowSize; }
  void SetShadowSize(float size) {
    shadowSize = size;
    shadowProfileDirty = 1;
  }
  const tCRect& GetShadowRect() const { return shadowRect; }
  const CMemBlockT<uint32_t>& GetShadowProfileX() const { return shadowProfileX; }
  const CMemBlockT<uint32_t>& GetShadowProfileY() const { return shadowProfileY; }
  int GetShadowProfileDirty() const { return shadowProfileDirty; }

  // What the selection tool asks of the canvas (CSelectionCanvas).
  int RebuildOutline() override;
  void InvalidateOutline() override;
  void SetOutlineOffset(tCPoint offset) override;
  void ExtendOutlineRect(const tCRect& window) override;
  int MoveSelection(float dx, float dy, int nudge) override;
  int ClearSelection() override;
  int InvertSelection() override;
  tCRect GetSelectionBounds() override;
  int GetWandLayer(int allLayers, std::unique_ptr<CLayer>* merged, CLayer** sampled) override;

  // Before a stroke of the tool at the window point: makes the current
  // layer fit the tool. 2 when there is no tool or no current layer, so
  // nothing is to be painted; else 0. The word receives what the
  // preparation did (0: nothing).
  int PrepareLayerForTool(CToolBase* tool, int* prepared, tCPoint windowPoint);
  // A press that concerns text layers, the current one given when it is
  // one: 2 when a text layer took it or a new text started, 0 to paint on,
  // else a failure.
  int PrepareTextLayer(CLayerBase* layer, tCPoint windowPoint);

  // What a stroke asks of the canvas it paints.
  void AddDirtySpan(int left, int top, int right, int bottom) override;
  int StencilsActive() const override;
  int ConstrainPointToStencils(const SStrokePoint& point, tCArray<tCPointF>* positions) override;
  void OnStrokeStartStencils(const SStrokePoint&) override {}
  tCPointF GetWidgetOrigin() override;
  // The mouse pressure table's later-sample rule for the tool.
  float GetLaterMousePressure(int toolId) override;
  void ReportPointerSample(const SPenSample&) override {}
  void WindowToCanvasInPlace(SPenSample* sample) override;
  // Handed to the view overlay, with the sample and notPainted as its
  // redraw flag.
  void UpdateCursor(const SPenSample& sample, int notPainted) override;
  PixelARGB GetPaperColour() const override { return layers.GetPaperColour(); }
  const tCArray<SRenderLight>* GetPaintLights() const override;

  // Shift-drag on the canvas: each two pixels right add 0.01 to the
  // current tool's size (the eraser's while the pen's eraser end is in
  // use), within 0..5. 0, or the first failing message's code; the tool
  // picked before is picked again on every way out.
  int AdjustToolSizeByDrag();

  // The canvas widget's callbacks, with the canvas as their data. The
  // drawing fills the rectangle (widget coordinates) of the window image:
  // background, drop shadow and the composite under the view with the
  // selection's ants or overlay, in row bands when large; 0 or the first
  // band's failure (5: an image cannot be locked). The tick moves the ants.
  static int DrawView(intptr_t canvas, CWidget* widget, const tCRect& rect, CImage* target,
                      int opacity);
  static int OnViewTick(intptr_t canvas, CWidget* widget);
  static int HandlePointerEvent(intptr_t canvas, CWidget* widget, CWidget** handled,
                                tCPoint point);
  static int HandlePointerUp(intptr_t canvas, CWidget* widget, CWidget** handled, tCPoint point);
  static int HandlePointerMove(intptr_t canvas, CWidget* widget, CWidget** handled,
                               tCPoint point);
  // View navigation. The right button (or the left with space held)
  // drags the view: a pan, with Alt a turn, with Shift a zoom. The wheel
  // zooms with Control (or while the wheel does not scroll) and scrolls
  // otherwise; the middle button fits the view; two fingers pinch, twist
  // and pan it. While a script plays they all do nothing. 0, or the answer
  // of a message that refused.
  static int NavigateDrag(intptr_t canvas, CWidget* widget, CWidget** handled, tCPoint point);
  static int HandleWheel(intptr_t canvas, CWidget* widget, CWidget** handled, tCPoint point,
                         int dx, int dy);
  static int HandleMiddleDown(intptr_t canvas, CWidget* widget, CWidget** handled, tCPoint point);
  static int HandleManipulation(intptr_t canvas, CWidget* widget, CWidget** handled, tCPoint point,
                                const SGestureRecord& record, int phase);
  // The move, rotate and scale tools' drags until the pen lifts: 0.
  int DragPanView(CToolBase* tool);
  int DragRotateView(CToolBase* tool);
  int DragZoomView(CToolBase* tool);
  // The next zoom of the ladder up (or down); 0 at its end, else the
  // answer of the zoom message.
  int StepZoom(int up);
  // Zoom by pointer, wheel and gesture stays within these.
  static constexpr float kMinimumNavigationZoom = 0.05f;
  static constexpr float kMaximumNavigationZoom = 8.0f;
  static constexpr uint32_t kMessageZoomOut = 0xFF000021u;
  static constexpr uint32_t kMessageZoomIn = 0xFF000022u;
  // The wheel scrolls (1) or zooms (0) without Control; process-wide.
  static constexpr uint32_t kMessageWheelScrolls = 0xFF00113Cu;
  static int GetWheelScrolls();
  static void SetWheelScrolls(int scrolls);
  // A right click that does not drag toggles this command.
  static constexpr uint32_t kCommandToggleClearCanvas = 0xB2DFA0A6u;

  // One rectangle of the view; only the background without a composite
  // image. 0, or 5 when an image cannot be locked.
  // The tracing paper over the drawn rectangle (window coordinates).
  int DrawTracing(const tCRect& rect, CImage* target);
  int DrawComposite(const tCRect& rect, CImage* target);
  // The view overlay's drawing over a drawn rectangle.
  void DrawOverlay(const tCRect& rect, CImage* target);
  int DrawCompositeRotated(const tCRect& rect, CImage* target);
  int DrawCompositeAxisAligned(const tCRect& rect, CImage* target);
  // The window's background with the drop shadow over the rectangle.
  int DrawBackground(const tCRect& rect, CImage* target);
  // The view's top-left moves to (x, y) in widget coordinates, kept so that
  // part of the canvas stays in the window, and the moved areas repaint.
  void MoveViewTo(int x, int y);
  // The canvas's own colour at a canvas point as the sampler sees it: the
  // composite's inside the canvas where the canvas widget is on top, else
  // the backdrop's pixel. Opaque black without a renderer.
  PixelARGB SampleColourAt(tCPoint canvasPoint, int currentLayerOnly, int withLighting);
  // The same for a window point (backdrop coordinates) and its canvas point.
  PixelARGB SampleColourAtWindow(tCPoint windowPoint, tCPointF canvasPoint, int currentLayerOnly,
                                 int withLighting, int* fromComposite);

  // The tracing image hears every message first, then the layer stack;
  // the canvas's own codes are handled before.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // Messages of the canvas.
  static constexpr uint32_t kMessageSetUp = 0xFF000002u;
  static constexpr uint32_t kMessageToolChanged = 0xFF000032u;
  static constexpr uint32_t kMessageToolDropped = 0xFF000033u;
  static constexpr uint32_t kMessageRedrawRegion = 0xFF00100Cu;
  static constexpr uint32_t kMessageFitView = 0xFF00105Cu;
  static constexpr uint32_t kMessageViewChanging = 0xFF001107u;
  static constexpr uint32_t kMessageViewPosition = 0xFF003023u;
  static constexpr uint32_t kMessageFlipHorizontal = 0xFF001059u;
  static constexpr uint32_t kMessageFlipVertical = 0xFF00105Au;
  static constexpr uint32_t kQueryCanvas = 0xFF00111Cu;
  static constexpr uint32_t kMessageCanvasChanged = 0xFF000011u;

  // The backbone refuses undo and redo while either is set: the automatic
  // painter paints a stroke, or the view's zoom-and-rotate gesture runs.
  int autoPaintBusy = 0;
  int viewGestureBusy = 0;

 private:
  // New images and span blocks for the canvas size, replacing the old as
  // a whole; 24 or 5, and then no stores at all.
  int ReplaceSizedStores();
  void DropSizedStores();
  // The rows the span blocks cover.
  int SpanRows() const;
  // The angle of the view in radians.
  float ViewAngle() const { return rotation * kTurn; }
  // The middle of the view measured from its top-left.
  tCPointF RotationCentre() const;
  void RebuildShadowProfiles();
  // The backdrop that holds the canvas widget; null without one.
  CBackdrop* GetViewBackdrop() const;
  // After the view changed: the selection's outline is made anew for it,
  // when a selection is in force. 0, or the outline's failure.
  int RebuildSelectionOutline();
  int HandleOwnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set,
                       int* handled);
  int SetUpFromMessage(int64_t payload);
  int RedrawRegionFromMessage(tCCmdTarget* sender, int64_t payload);
  void FitViewFromMessage();
  void Present();
  // The navigation's work behind its widget callbacks.
  int Navigate(CWidget** handled);
  // The press of the navigation button on a sticker of the current sticker
  // layer opens that sticker's menu: the menu's answer, or
  // kNoStickerUnderPointer.
  static constexpr int kNoStickerUnderPointer = -1;
  int OpenStickerMenuAtPointer(CAppBase& app);
  int Wheel(CWidget** handled, tCPoint point, int dx, int dy);
  int Manipulate(CWidget** handled, const SGestureRecord& record, int phase);
  // The Shift and scale-tool drags' zoom for a horizontal move.
  float DraggedZoom(int dx) const;
  // The centre a rotating drag turns about, in backdrop coordinates.
  tCPoint DragTurningCentre() const;
  void RecordViewForScript();
  // Where a two-finger gesture began, and its translation last seen.
  struct SGestureStart {
    float zoom = 1.0f;
    float rotation = 0.0f;
    float lastTranslationX = 0.0f;
    float lastTranslationY = 0.0f;
    bool overlayShown = false;
  };
  // Turns fmod's remainder into [0, 1).
  static float NormalisedTurns(float turns);
  // The selection's messages; 0 for any other code.
  int OnSelectionMessage(uint32_t code, int64_t payload, int set);
  // A view or geometry change begins (0: the outline is taken off the
  // screen) or ends (1: it is built for the new view).
  int OnGeometryChange(int64_t phase);
  // The painting becomes the selection's bounds; 2 (nothing forwarded)
  // for a selection smaller than kSmallestCrop either way.
  int CropToSelection();
  // A message's answer: 0 and 2 (handled) are both success.
  static bool Failed(int result) { return result != 0 && result != 2; }

  int isProxy = 0;
  CWidget* widget = nullptr;
  CCanvasPointerRouter* pointerRouter = nullptr;
  CCanvasViewOverlay* overlay = nullptr;
  CCanvasLassoPath ownLassoPath;
  CCanvasLassoPath* lassoPath = &ownLassoPath;
  CToolBase* currentTool = nullptr;
  CToolBase* eraserTool = nullptr;
  float lastPressure = 0.75f;
  int width = 0;
  int height = 0;
  float zoom = 1.0f;
  float rotation = 0.0f;
  std::unique_ptr<CImage> compositeImage;
  std::unique_ptr<CImage> glowImageA;
  std::unique_ptr<CImage> glowImageB;
  std::unique_ptr<CImage16> maskImage;
  int strokeActive = 0;
  CMemBlockT<int> rowSpanFirst;
  CMemBlockT<int> rowSpanLast;
  int dirtyRowFirst = INT_MAX;
  int dirtyRowLast = -1;
  int dirtyColFirst = INT_MAX;
  int dirtyColLast = -1;
  int pointerIdle = 1;
  tCRect viewRect;
  tCRect redrawRect;
  int viewDragActive = 0;
  int flipHorizontal = 0;
  int flipVertical = 0;
  uint32_t shadowColour = 0x60000000u;
  float shadowSize = 4.0f;
  tCPoint shadowOffset{2, 2};
  CMemBlockT<uint32_t> shadowProfileX;
  CMemBlockT<uint32_t> shadowProfileY;
  int shadowProfileDirty = 1;
  tCRect shadowRect;
  CImage8 blankGrain;
  int stencilMaskActive = 0;
  int selectionMode = 0;
  int stencilsActive = 0;
  CCanvasStencils* stencils = nullptr;
  int selectionOutlineEmpty = 0;
  int selectionOutlineSuppressed = 0;
  CLayerManager layers;
  std::unique_ptr<CCanvasTracing> tracing;
  CDWKUndoManager* m_undo = nullptr;
  SGestureStart gestureStart;
};
