#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Geometry.h"
#include "framework/text/RichText.h"
#include "framework/text/widgets/RichTextWidget.h"
#include "paint/Layer.h"
#include "paint/XFormRecord.h"
#include "paint/layers/TextLayerAccess.h"
#include "paint/textlayer/PsdTextRecord.h"
#include "paint/textlayer/TextStyle.h"

class CAppBase;
class CImageBase;
class CLayerCanvas;
class tCChunkWalker;

// What the text is asked for when a layer reads its RTF: a hostile chunk
// stops here instead of filling memory.
inline constexpr int64_t kMaxTextRtfBytes = 16 * 1024 * 1024;
inline constexpr int kMaxTextCharacters = 1000000;

// A layer of rich text edited in place on the canvas. Its paint is
// rendered from the text: the embedded editing widget lays the document
// out into line images, and the layer samples them into its cells wherever
// the text box stands (placement: the box centre relative to the layer
// centre, in cells; rotation: turns). Records carry the text as RTF, so
// painting files, undo and the clipboard keep it editable.
//
// Records: TextLayerRecords.cpp; rendering: TextLayerRender.cpp; the
// widget and its mapping to the view: TextLayerWidget.cpp; the caret and
// selection over the composite: TextLayerOverlay.cpp. UI thread only.
class CTextLayer : public CLayer, public CTextLayerAccess {
 public:
  static constexpr uint32_t kTagText = 0xFF003381u;
  static constexpr uint32_t kTagPlacement = 0xFF003382u;
  static constexpr uint32_t kTagRotation = 0xFF003383u;
  static constexpr uint32_t kTagPadding = 0xFF003384u;
  // The text part of the fixed-size record grows in steps of this many
  // bytes; one step holds RTF of up to kFixedTextRoom bytes.
  static constexpr int64_t kFixedTextStep = 10012;
  static constexpr int64_t kFixedTextRoom = 9987;
  // Sent to the backbone with a layer index: refresh its thumbnail.
  static constexpr uint32_t kMessageThumbnail = 0xFF000011u;
  // Asked of the backbone: the text tool's style into an STextStyle.
  static constexpr uint32_t kMessageTextStyle = 0xFF0010D1u;
  static constexpr const char16_t* kNoStyleFace = u"Tintora3: Font Not Found";

  // The rich-text widget living on the canvas instead of a widget tree:
  // its own coordinates are box coordinates, mapped to the view window
  // through the owning layer.
  class CTextLayerRichTextWidget : public CRichTextWidget {
   public:
    CTextLayerRichTextWidget();
    ~CTextLayerRichTextWidget() override;

    int OnTick() override;
    int OnLeftDown(CWidget** handled, tCPoint point) override;
    void WindowToLocalPoint(tCPoint& point) override;
    void WindowToLocalRect(tCRect& rect) override;
    void LocalToWindowPoint(tCPoint& point) override;
    void LocalToWindowRect(tCRect& rect) override;
    // Root (window client) points through the canvas view into the box.
    void RootToLocalPoint(tCPoint& point) override;

    // An empty text keeps its style for typing, so that its box is as high
    // as one emptied by deleting.
    int SetRichText(const CRichText& source, int present) override;
    int DeleteSelection(int wholeWhenEmpty, int present) override;
    int InsertText(const tChar* string, int present) override;
    int Paste() override;
    int CanPaste() override;
    int InsertChar(int character) override;
    int DeleteChar(int backward) override;
    int MoveCaret(int key) override;
    // Shows (restart) or hides the caret at once and redraws it on the
    // canvas unless a batch is running.
    int RestartCaretBlink(int restart, int immediate) override;

    // Changes the alignment of every paragraph and moves the box so that
    // the text's anchor (left edge, centre or right edge) stays put: 0.
    virtual int SetAlignmentKeepingAnchor(const int* alignment, int present);
    // Starts (non-zero) or ends (0) editing: the caret shown or hidden, an
    // edit that changed the text entered in the history as it ends. 0.
    int SetEditing(int flag);
    int BeginEditing();

    tCPointF GetPlacement() const { return placement; }

    CTextLayer* owner = nullptr;
    tCPointF placement;
    float rotation = 0.0f;
    int batchFlag = 0;
    int editing = 0;
    CRichText snapshot;

   private:
    void Discard();
    int SelectWordAtCaret();
    int DragSelectOnCanvas(CAppBase* app);
    // The band of whole lines from line a to line b, in box coordinates.
    tCRect LineBand(int a, int b) const;
    tCRect SelectionOrCaretRect() const;
  };

  CTextLayer();
  ~CTextLayer() override;

  uint32_t GetRecordTag() const override;
  int CopyFrom(const CLayerBase& other) override;
  int CopyTo(CLayer& target) override;
  int ResetPaint() override;

  // Records.
  int WriteExtra(tCStream* stream, CImNav16* mask) override;
  int WriteRecord(tCStream* stream) override;
  int ReadRecord(tCMemFile* stream, int64_t size, tCProgress* progress) override;
  int ReadTag(tCChunkWalker& walk, tCProgress* progress) override;
  // 1 when the last record read held a text that did not decode: the text
  // is empty, the cells were kept.
  int HasUnreadableText() const override { return m_unreadableText; }

  // Editing state (the layer stack's view of it).
  int IsEditing() const override { return m_widget.editing; }
  void SetEditing(int editing) override;
  void EndEditing() override;
  int CanPasteText() override { return m_widget.CanPaste(); }
  void SwapWithSnapshot() override;
  void RedrawSelectedLines(int withCaret) override;
  int PasteText() override;
  int CopyText() override;
  int CutText() override;

  // Rendering. The request is in layer cells, right and bottom exclusive.
  int RenderIntoPaint(tCRect rect, int redraw, int notify);
  int Reflow(tCPoint oldSize, const tCRectF& oldBounds, int notify);
  tCRectF GetCanvasBounds() const;
  tCRectF MapBoxRectToCanvas(const tCRectF& rect) const;
  void RedrawCanvasRect(const tCRect& rect, int present) const;
  void StartNewText(tCPointF point);
  // A press on the layer at a window point: 2 when a drag ran, a new text
  // started or the click went into the text; 0 to leave the press to the
  // caller; or a failure.
  int HandlePointerDown(CWidget* canvasWidget, CWidget** handled, tCPoint* point);
  int HandleCanvasPress(CWidget* canvasWidget, CWidget** handled, tCPoint point) override;
  int HitTestBox(tCPoint windowPoint) override;
  void PlaceTextAt(tCPointF canvasPoint) override;
  int BeginEditing() override;

  // The box under the view.
  void BoxToWindow(tCPointF* point) const;
  void WindowToBox(tCPointF* point) const;
  void BoxToWindowPoint(tCPoint* point) const;
  void WindowToBoxPoint(tCPoint* point) const;
  int HitTestText(tCPoint point) const;
  int RedrawCaretChange(const tCRect& oldRect, const tCRect& newRect) const;
  void DiscardRendering();
  int TickCaret() override;

  // The caret and selection inverted over the view's window image, inside
  // the band (window pixels): 0, or 5 when the image cannot be locked.
  int DrawEditOverlay(CLayerCanvas* canvas, const tCRect* band, CImageBase* windowImage) override;

  // Placement and rotation as one step: not finite refuses (6) and keeps
  // the box where it was.
  int SetPlacement(tCPointF placement, float rotation);
  float GetTextRotation() const { return m_widget.rotation; }
  tCPointF GetTextPlacement() const { return m_widget.placement; }
  float GetFirstBaselineOffset() const { return m_firstBaselineOffset; }
  CTextLayerRichTextWidget& GetWidget() { return m_widget; }
  const CTextLayerRichTextWidget& GetWidget() const { return m_widget; }
  // The document replaced, laid out again and re-rendered: 0 or a failure.
  int SetText(const CRichText& text);
  // A recorded state of the layer replayed: the text, the box offset and
  // the turn set as given, the box laid out from its new size. 0, 6 for a
  // placement or rotation that is not finite, or a failure.
  int SetTextAndPlacement(const CRichText& text, tCPointF placement, float rotation);
  // Owned from now on; deleted by DiscardRendering.
  void SetImportedRendering(tCBaseObject* rendering) { m_importedRendering.reset(rendering); }
  int GetClearOldPaint() const { return m_clearOldPaint; }

  // The box under the transform overlay: a point on it starts the overlay
  // there (0), else 2; a finished transform of the layer stack moves,
  // turns and sizes the box and renders the text again.
  int HitTest(tCPointF point) override;
  int BeginContentTransform() override;
  int TransformPaint(const SLayerXFormState& transform, int width, int height,
                     int ignoreSelection) override;
  // A canvas resize: the text stays text. Scaling the content sizes the
  // letters and the box offset; else the box keeps its place on the canvas,
  // moved by the anchor offset. 0, or the cell map's failure.
  int ResizePoint(const SResizeRequest& request) override;
  // The overlay's reports while it transforms the box.
  static int OnTransformOverlay(tCCmdTarget* target, uint32_t userLow, uint32_t userHigh,
                                XFormRecord* record, int code);

  // Keys, style changes and the end of editing, through the layer stack.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // The style at the caret to the text tool, through the backbone.
  void SendStyleToTool();
  // The widget's document replaced and shown: 0 or its failure; 6 for none.
  int SetRichText(const CRichText* text);
  // This layer becomes the text a layered file carried: its fonts mapped
  // to the installed ones, its anchor kept where the file put it, its
  // rendering taken over. 0, 6 for none, or the widget's failure.
  int ImportPsdText(SPsdTextRecord* record);
  // The type-tool block the layered file carried, to be written back as it
  // came while the text, its styles and its box are as they came; null
  // once any of them changed, the block dropped then.
  tCMemFile* GetKeptPsdBlock();
  // Where a layered file puts the text (canvas cells): the first
  // baseline's start, middle or end, by the alignment.
  tCPointF GetPsdAnchor();
  // What the widget notes as an edit begins and ends.
  void NoteEditStart();
  void RecordEditForUndo();
  // While a script records and the layer stands in the stack: its text
  // and placement as a recorded event. 0; 6 when it is not in the stack;
  // else the RTF writer's code.
  int RecordTextLayerEvent();

 private:
  struct SEditStart {
    CRichText text;
    tCPointF placement;
    float rotation = 0.0f;
  };
  int HandleKey(int key, tCPoint oldSize, const tCRectF& oldBounds);
  int HandleStyle(uint32_t code, int64_t payload, int set, tCPoint oldSize,
                  const tCRectF& oldBounds, bool& done);
  int ReflowFrom(tCPoint oldSize, const tCRectF& oldBounds);
  // The modal drag of the box by the pointer, in the mode's way.
  int DragBox(int mode, tCPointF pressPoint, int outsideClick);
  void RenderBoxChange(const tCRectF& oldBounds);
  int ApplyOverlayRecord(const XFormRecord& record, int code);
  int ReadTextChunk(tCChunkWalker& walk);
  int WriteFixedTextPart(tCStream* stream);
  // The centre of the layer in cells; the canvas's when the layer has no
  // size and canvasFallback is set.
  tCPointF Centre(bool canvasFallback) const;
  // From the box centre to the PSD anchor, turned with the box.
  tCPointF PsdAnchorOffset();

  CTextLayerRichTextWidget m_widget;
  std::unique_ptr<tCBaseObject> m_importedRendering;
  // The imported type-tool block and the state it describes.
  struct SKeptPsdBlock {
    std::unique_ptr<tCMemFile> block;
    CRichText text;
    tCPointF placement;
    float rotation = 0.0f;
    tCPoint layerSize;
  };
  SKeptPsdBlock m_keptPsdBlock;
  int m_clearOldPaint = 0;
  float m_firstBaselineOffset = 0.0f;
  int m_unreadableText = 0;
  SEditStart m_editStart;
};

// The canvas the text layers render for; null without one.
CLayerCanvas* TextLayerCanvas();

// Lets the layer stack make text layers.
void RegisterTextLayerCreator();
