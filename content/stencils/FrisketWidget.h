#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "paint/undo/UndoStencil.h"

class CImage8;
class CImageBase;
class tCStream;

// A stencil, ruler or guide laid over the canvas. So far the values its
// record carries, the record writer and the serial id that undo records
// keep beside the record; the widget behaviour joins with the drawing aids.
class CFrisketWidget : public tCCmdTarget, public CUndoStencil {
 public:
  static constexpr uint32_t kRecordTag = 0xFF003800u;
  enum { kShapeUnset = -1, kShapeBitmap = 0, kShapeRuler = 1, kShapeCircle = 2 };

  CFrisketWidget() = default;
  ~CFrisketWidget() override;
  CFrisketWidget(const CFrisketWidget&) = delete;
  CFrisketWidget& operator=(const CFrisketWidget&) = delete;

  // The record at the stream's position: the group header and the members
  // in their fixed order, the mask last when asked for and there is one
  // (never for a ruler). 0, or the first failing stream or encoder code.
  int Write(tCStream* stream, int withMask);

  uint32_t GetStencilId() const override { return static_cast<uint32_t>(id); }
  int WriteStencil(tCStream* stream, int flag) override { return Write(stream, flag); }

  // Takes the mask over (null for none).
  void SetMask(CImage8* image);
  // The first image of the stencil's levels, the one a written stencil
  // keeps; null without one.
  CImageBase* GetMaskImage() const;

  int32_t id = 0;
  float scale = 1.0f;
  // In turns.
  float rotation = 0.0f;
  // From the stencil centre, canvas pixels.
  tCPointF pinOffset;
  // Of the stencil centre from the canvas centre, canvas pixels.
  tCPointF position;
  int32_t flipHorizontal = 0;
  int32_t flipVertical = 0;
  int32_t invert = 0;
  int32_t shape = kShapeUnset;
  // 0 stencil, 1 ruler, 2 guide.
  int32_t mode = 0;
  float rulerLength = 0.0f;
  int32_t rulerUnitA = 0;
  int32_t rulerUnitB = 0;
  int32_t visible = 1;
  float aspect = 1.0f;

 private:
  // The mask's full-size level.
  CImage8* m_mask = nullptr;
};
