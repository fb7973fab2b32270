#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/imaging/Image.h"
#include "paint/CanvasInfo.h"
#include "paint/LayerBase.h"
#include "paint/cells/PaintCellMap.h"

class CImNav16;
struct SLayerPreviewRequest;
struct SLayerXFormState;
class CRegion;
class tCProgress;

// A paint layer: a layer-stack entry that owns the paint cells of its size,
// the paper grain it is painted on, and a small preview of its paint for
// the layer list with the rectangle of cells changed since the preview was
// last brought up to date. Text and sticker layers derive from it. Its size
// is that of its cells.
//
// Threads: the UI thread; the cells guard the creation of their tiles
// themselves for the renderer's and the tools' workers.
class CLayer : public CLayerBase {
 public:
  // Canvas surface settings: the payload is the CCanvasInfo to fill (query)
  // or to take (set).
  static constexpr uint32_t kMessageCanvasInfo = 0xFF001006u;
  // Sent to the backbone when the paper changed.
  static constexpr uint32_t kMessageRedraw = 0xFF001001u;
  static constexpr uint32_t kPaintRecordTag = 0xFF003086u;

  CLayer();
  // Ends the transform overlay first when this layer is its target.
  ~CLayer() override;

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // 1 when no cell holds paint.
  int IsEmpty() override;
  int GetWidth() const override;
  int GetHeight() const override;
  tCPoint GetSize() const override;
  // Sizes the cells (dropping every tile), then the preview to the layer
  // preview size when that has been chosen.
  int Resize(int width, int height) override;
  // A new size makes the whole layer dirty.
  int ResizePreview(int width, int height) override;
  // The cells scaled or placed at the request's offset; the whole layer
  // becomes dirty.
  int ResizePoint(const SResizeRequest& request) override;
  // Inclusive bounds of the cells with paint, inside the mask (the
  // selection, of the layer's size) when given; (-1, -1, -1, -1) for none.
  virtual tCRect GetContentBounds(CImage16* mask);
  // Bakes a confirmed transform into the cells, at the new size; only the
  // selected paint moves while a selection is active, unless ignored. The
  // whole layer becomes dirty and its preview is renewed. Without a canvas
  // nothing happens: 0. Otherwise 0 or the transform's failure.
  virtual int TransformPaint(const SLayerXFormState& transform, int width, int height,
                             int ignoreSelection);
  // Starts the transform overlay on the layer's paint (only the selected
  // paint while a selection limits the transform); an empty layer or one
  // without a canvas view starts nothing. 0.
  int BeginContentTransform() override;
  // 6 unless both are paint-bearing layers of one kind; otherwise the size,
  // the properties, a copy of the grain and of the cells, and a fresh
  // preview. What a text or sticker layer keeps beside its cells is its own
  // to copy.
  int CopyFrom(const CLayerBase& other) override;
  // The same into a layer of any paint-bearing kind, the name included:
  // what turning this layer into a plain paint layer keeps.
  virtual int CopyTo(CLayer& target);

  // Nothing hit (2) off the layer or over an empty cell; else the content
  // transform's answer.
  int HitTest(tCPointF point) override;

  // Passes over every cell, reading tiles without creating any; 0.
  virtual int ClearWetFlags();
  virtual int SetWetOnPaintedCells();
  // Gives a nearly opaque layer (every cell alpha 253 or more) a height:
  // at least depth, plus the paper grain's relief where there is grain;
  // the cells become wet and shiny, without metal. Any other layer stays.
  virtual int RaiseFromGrain(int depth);
  // Gives imported paint its attribute bytes: a cell below alpha 253 a
  // shine by its alpha, every other cell the raised depth of RaiseFromGrain
  // (shaped by the grain only when the whole layer is that opaque); no
  // metal anywhere. 0.
  virtual int GiveImportedPaintDepth(int level);
  // A new mask of the cells' alpha over the box of the cells with alpha,
  // widened by the margin on every side, and the mask's top-left cell at
  // origin; null when no cell has alpha. The caller owns the mask.
  virtual CImage8* ExtractAlphaMask(int margin, tCPoint* origin);

  virtual uint32_t GetRecordTag() const;
  // The paper relief's height 0..1, negative for an inverted grain.
  virtual void SetGrainDepth(float depth);
  virtual float GetGrainDepth() const;
  // The relief's size 0..1; 0.5 is the grain image's own size.
  virtual void SetGrainScale(float scale);
  virtual float GetGrainScale() const;
  // Takes a copy; null, or an image without pixels, leaves the layer
  // without grain, and so does a copy that fails.
  virtual void SetGrainImage(const CImage8* image);
  // Still the layer's own; null without grain.
  virtual CImage8* GetGrainImage() const;
  virtual const CPaintCellMap* GetPaintCellMap() const;
  virtual CPaintCellMap* GetPaintCellMap();
  virtual CImage* GetPreviewImage();
  // Adds the square of every tile of paint: 0, or the region's failure.
  virtual int AddPaintedRegion(CRegion& region);
  // Empties the layer and its preview.
  virtual int ResetPaint();
  // Gives target this layer's size, properties, name, paint and grain, and
  // leaves this layer without paint and grain.
  virtual int MoveContentTo(CLayer& target);
  // Widens the rectangle of cells whose preview is out of date; an empty
  // one takes the rectangle as it is.
  virtual void AddDirtyRect(const tCRect& rect);
  // Renders the whole preview, showing an area of the given size in cells.
  virtual int RefreshPreview(float shownWidth, float shownHeight);
  // Brings the preview up to date under the dirty rectangle (all of it
  // when forced or when nothing is dirty, then rendering only when asked)
  // and copies that part, scaled, into the target image (a preview
  // widget's), giving the part of it that changed; the dirty rectangle is
  // emptied. 0 also without a target image or for a layer below 2 x 2
  // cells; 5 when an image cannot be locked, or the failure of a step.
  virtual int UpdatePreviewImage(const SLayerPreviewRequest& request, CImage* target,
                                 float shownWidth, float shownHeight, tCRect* changed);
  // Takes the grain settings and a copy of the grain image: 0.
  virtual int SetCanvasInfo(const CCanvasInfo& info);
  // Renders the cells into a rectangle of the preview over the checkerboard
  // of transparency, the area shown (of the given size in cells) centred on
  // the layer. Where a mask and a second layer of the layer's size are
  // given, each cell is first moved toward the second layer's by the mask.
  // 0, or 5 when the preview cannot be locked.
  virtual int RenderPreview(const tCRect& rect, float shownWidth, float shownHeight, CImage16* mask,
                            CLayer* second);
  // Query: the grain settings, the grain image itself and 0 for the paper's
  // colour, opacity, shine and reflection, which belong to the canvas. Set:
  // takes the settings, refreshes the preview and asks for a redraw.
  virtual int ExchangeCanvasInfo(CCanvasInfo* info, int set);

  const tCRect& GetDirtyRect() const { return m_dirtyRect; }

  // Blends the cells of row y, columns x0 up to x1 (not included), into
  // row, whose element i belongs to column x0 + i, with the layer's mode
  // and its opacity times the multiplier. Reads tiles without creating any;
  // the renderer's band jobs call it at once for different rows.
  void BlendPaintRow(int layerIndex, int x0, int x1, int y, PixelARGB* row, float multiplier);

  // Fills this layer with what the entries from..to of the stack show
  // together, colours in linear light by each entry's mode and opacity,
  // depths by its bump mode, groups honoured; the entries below the range
  // are the backdrop the modes see but are not taken in. This layer may be
  // one of the entries. 0 (also when there is nothing to do), 1 when the
  // group structure around the range does not allow it, 5 when the rows
  // cannot be had, 6 when an entry taking part is not this layer's size;
  // on a failure nothing has changed. UI thread only.
  int CompositeLayer(CLayerArray& layers, int from, int to, tCProgress* progress);

  // Layer records (see CLayerBase).
  int Write(tCStream* stream, int grainDiffers, int firstLayer, CImage16* mask,
            tCProgress* progress) override;
  int WriteRasterCopy(tCStream* stream, int grainDiffers, int firstLayer,
                      tCProgress* progress) override;
  int WriteRecord(tCStream* stream) override;
  int ReadTag(tCChunkWalker& walk, tCProgress* progress) override;
  // The twelve items of the settings block; the canvas form carries the
  // canvas's paper, asked of the backbone.
  virtual int WriteSettings(tCStream* stream, int positiveDepth, int canvasForm);
  // Chunks a derived layer adds to its content record.
  virtual int WriteExtra(tCStream* stream, CImNav16* mask);

  // The paper of files before format 3.0, which the painting reader turns
  // into a paper layer or canvas settings.
  struct SLegacyPaper {
    uint32_t colour = 0;
    float shine = 0.0f;
    float depth = 0.0f;
    float reflect = 0.0f;
    float scale = 0.0f;
    float opacity = 0.0f;
  };
  const SLegacyPaper& GetLegacyPaper() const { return m_legacyPaper; }

 private:
  int RefreshWholePreview();
  int CopyPaintOf(const CLayer& layer);
  int WriteCells(tCStream* stream, CImage16* mask, tCProgress* progress);
  int ReadSettings(tCChunkWalker& walk);
  int ReadChannels(tCChunkWalker& walk, tCProgress* progress);
  int ReadGrainChunk(tCChunkWalker& walk);

  CPaintCellMap m_paintCells;
  float m_grainDepth = 0.5f;
  float m_grainScale = 0.5f;
  CImage8* m_grainImage = nullptr;
  // What the backbone keeps the grain under for undo records; 0 until a
  // record names it.
  uint64_t m_grainKey = 0;
  CImage m_preview;
  tCRect m_dirtyRect;
  SLegacyPaper m_legacyPaper;
};
