#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/MemBlock.h"
#include "framework/base/WideString.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/LayerArray.h"
#include "paint/LayerGroupState.h"

class CImage16;
struct SResizeRequest;
class tCChunkWalker;
class tCMemFile;
class tCProgress;
class tCStream;

// An entry of a canvas's layer stack: what paint layers and the entries of
// the group structure share. Group entries (kinds 1 to 3) are plain
// CLayerBase objects; paint layers are CLayer, and text and sticker layers
// derive from that. A group occupies a run of stack positions: its header
// (kind 1 open, 2 closed) at the highest index, the members below it, its
// end marker (kind 3) at the lowest.
//
// Threads: everything runs on the UI thread except the row operations
// (GetScratchRow, SetSavedRow, GetSavedRow), which the renderer's band jobs
// call at once, each with its own band. The rows are shared storage, so the
// renderer calls EnsureScratchRows for all its bands before the jobs start;
// the jobs then find every row in place and never grow the array or a row.
class CLayerBase : public tCCmdTarget {
 public:
  static constexpr int kKindUnset = -1;
  static constexpr int kKindPaint = 0;
  static constexpr int kKindGroupOpen = 1;
  static constexpr int kKindGroupClosed = 2;
  static constexpr int kKindGroupEnd = 3;
  static constexpr int kKindText = 4;
  static constexpr int kKindSticker = 5;

  // What HitTest answers where nothing is hit.
  static constexpr int kNothingHit = 2;

  CLayerBase();
  ~CLayerBase() override;
  CLayerBase(const CLayerBase&) = delete;
  CLayerBase& operator=(const CLayerBase&) = delete;

  virtual int GetKind() const;
  virtual void SetKind(int kind);
  // 1 for paint, text and sticker layers.
  virtual int HasPaint() const;
  // Fills every word but the stack's own.
  virtual void GetGroupState(SLayerGroupState& state) const;
  // Takes the derived values; the kind stays the entry's own.
  virtual void SetGroupState(const SLayerGroupState& state);
  virtual int GetGroupHeaderIndex() const;
  virtual int IsEffectivelyVisible() const;
  virtual float GetEffectiveOpacity() const;
  // Set on a layer the user has just added, cleared once it is prepared.
  virtual int IsFresh() const;
  virtual void SetFresh(int fresh);
  virtual int IsEmpty();
  virtual void SetOpacity(float opacity);
  virtual float GetOpacity() const;
  virtual void SetVisible(int visible);
  virtual int IsVisible() const;
  // 0 to 27; 26 on a group header passes its members through.
  virtual void SetBlendMode(int mode);
  virtual int GetBlendMode() const;
  // An empty text empties the name but keeps its buffer; when the buffer
  // cannot grow the old text stays.
  virtual void SetName(const tCString& name);
  virtual tCString GetName() const;
  // 0 the larger depth, 1 interpolation by alpha, 2 the sum.
  virtual void SetBumpBlendMode(int mode);
  virtual int GetBumpBlendMode() const;
  virtual void SetTransparencyLock(int lock);
  virtual int GetTransparencyLock() const;
  // The layer's paint permission: 1 when made; 0 refuses every stroke.
  int CanPaint() const { return m_canPaint; }
  void SetCanPaint(int allowed) { m_canPaint = allowed; }
  // Stored, copied and kept with the layer; nothing here reads it.
  virtual void SetSecondFlag(int flag);
  virtual int GetSecondFlag() const;
  // The offset of the centre of the stored paint from the layer's centre.
  virtual tCPointF GetContentOffset() const;
  virtual int GetWidth() const;
  virtual int GetHeight() const;
  virtual tCPoint GetSize() const;
  virtual int Resize(int width, int height);
  // A canvas-size change: here the size alone; layers with cells move or
  // scale them as asked.
  virtual int ResizePoint(const SResizeRequest& request);
  virtual int ResizePreview(int width, int height);
  // 6 when the kinds differ; otherwise the size (its failure returned) and
  // the properties, not the name, kind, offset or derived state.
  virtual int CopyFrom(const CLayerBase& other);
  virtual int HitTest(tCPointF point);
  virtual void SetSavedMultiplier(float multiplier);
  virtual float GetSavedMultiplier() const;
  // The row operations first ensure the rows up to the band. An index past
  // the rows that could be had reaches the last one.
  virtual void SetSavedRow(PixelARGB* row, int band);
  virtual PixelARGB* GetSavedRow(int band);
  // The band's scratch row of at least the width in pixels; null when there
  // is no such row (memory ran out).
  virtual PixelARGB* GetScratchRow(int band);
  // The same row made at least length pixels long first: a group row may be
  // longer than the header is wide. Only the band's own row grows.
  PixelARGB* GetScratchRow(int band, int length);
  // A pass-through header's multiplier kept for one band, so that parallel
  // bands never share it.
  void SetSavedMultiplier(float multiplier, int band);
  float GetSavedMultiplier(int band);
  virtual int BeginContentTransform();

  // Layer records: what painting files, undo bodies and the layer clipboard
  // carry of a layer. Write gives the content record (paint layers) and the
  // property record; the first int is not used, firstLayer marks the bottom
  // layer of a painting file, mask (the selection) limits the cells.
  virtual int Write(tCStream* stream, int grainDiffers, int firstLayer, CImage16* mask,
                    tCProgress* progress);
  // Text and sticker layers only: their cells as a paint record.
  virtual int WriteRasterCopy(tCStream* stream, int grainDiffers, int firstLayer,
                              tCProgress* progress);
  // The fixed-form record of undo's property steps; it carries no cells.
  virtual int WriteRecord(tCStream* stream);
  // Reads one or more records from the stream's position, size bytes at
  // most. Values out of range are clamped; a chunk that does not fit gives
  // 17, a damaged payload 16.
  virtual int ReadRecord(tCMemFile* stream, int64_t size, tCProgress* progress);
  // One chunk of a record, the walk standing at its payload: 0 for a tag
  // the layer does not know.
  virtual int ReadTag(tCChunkWalker& walk, tCProgress* progress);

  // Gives bands 0 to bandCount - 1 their rows, each of at least the width,
  // new pixels cleared: 0, or 5 when memory runs out (the rows had so far
  // stay). Rows never shrink.
  int EnsureScratchRows(int bandCount);
  int GetScratchRowCount() const { return m_scratchRows.GetCount(); }

  // The group step of one row for the renderer's band jobs, columns x0 to
  // x1 of row y: an end marker sends the row into its header's scratch row
  // for the band (or, under a pass-through header, scales the multiplier);
  // the header brings the outer row back and blends the group into it with
  // its mode and opacity. Other kinds do nothing.
  void BlendGroupRow(int band, CLayerArray& layers, int layerIndex, int x0, int x1, int y,
                     PixelARGB** row, float* multiplier);

 protected:
  // The property record, open or fixed form.
  int WriteProperties(tCStream* stream, int fixed);
  int ReadChunks(tCChunkWalker& walk, tCProgress* progress, int64_t total, int depth);

  // A band's row of pixels and the output row it redirected.
  struct SScratchRow {
    CMemBlockT<PixelARGB> pixels;
    PixelARGB* savedRow = nullptr;
    float savedMultiplier = 1.0f;
  };

  float m_opacity = 1.0f;
  int m_visible = 1;
  int m_blendMode = 0;
  int m_bumpBlendMode = 0;
  tCString m_name;
  int m_kind = kKindUnset;
  int m_transparencyLock = 0;
  int m_canPaint = 1;
  int m_secondFlag = 0;
  tCPointF m_contentOffset;
  int m_groupDepth = 0;
  int m_groupHeaderIndex = -1;
  float m_effectiveOpacity = 1.0f;
  int m_listed = 1;
  int m_effectivelyVisible = 1;
  int m_fresh = 0;
  int m_height = 0;
  int m_width = 0;
  tCArray<SScratchRow> m_scratchRows;
  float m_savedMultiplier = 1.0f;
};
