#pragma once
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/imaging/PixelARGB.h"

class CImNav;

// The tracing image as the canvas holds it. The drawing aids, which live
// above the canvas, implement it and register how each canvas gets one;
// the canvas hands it every message first.
class CCanvasTracing : public tCCmdTarget {
 public:
  // Messages the canvas sends on the tracing image's behalf: the open file
  // in the payload loads the image; show (1), hide (0) or toggle (2); drop
  // the image.
  static constexpr uint32_t kMessageLoad = 0xFF000027u;
  static constexpr uint32_t kMessageShow = 0xFF000029u;
  static constexpr uint32_t kMessageClear = 0xFF00002Cu;
  // Sets (payload 0 or 1) or answers whether tools take their colour from
  // the image.
  static constexpr uint32_t kMessageAutoTrace = 0xFF00002Au;
  // Sets or answers how the image is scaled to the canvas.
  static constexpr uint32_t kMessageScaleMode = 0xFF00002Du;
  // The scale mode of a new painting: fitted inside the canvas.
  static constexpr int kScaleInsideFit = 1;

  // The canvas that owns it; not owned.
  virtual void SetCanvas(tCCmdTarget* canvas) = 0;
  virtual void SetScaleMode(int mode) = 0;
  // At a stroke's press (window coordinates, as the canvas maps them to
  // its cells): with its automatic
  // pickup on, the image's colour there becomes the current colour. 0, or
  // a failure that ends the stroke; an image that picks nothing up
  // answers 0.
  virtual int PickUpTracingColour(tCPointF point) {
    (void)point;
    return 0;
  }
  // 1 while tools take their colour from the image: there is one and its
  // automatic tracing is on.
  virtual int TracesColour() const { return 0; }
  // The image's colour under a window point as its view places it, for a
  // tool to paint with: 0 while it traces no colour and outside the image;
  // a transparent part of the image answers alpha 0.
  virtual PixelARGB GetTraceColour(int x, int y) const {
    (void)x;
    (void)y;
    return 0;
  }
  // The veil and the picture over a band of the view, after the painting
  // was drawn into it: unturned, the band in view pixels relative to the
  // view rectangle; turned, the window position of the band's top-left
  // pixel. Called on the drawing's workers; they only read. 0 or the
  // failure.
  virtual int DrawAxisAligned(const tCRect& band, CImNav& out) const {
    (void)band;
    (void)out;
    return 0;
  }
  virtual int DrawRotated(tCPoint origin, CImNav& out) const {
    (void)origin;
    (void)out;
    return 0;
  }
};

using CanvasTracingCreator = CCanvasTracing* (*)();
// Null unregisters.
void SetCanvasTracingCreator(CanvasTracingCreator creator);
// A new tracing image for a canvas (the caller owns it); null while no
// creator is registered or out of memory.
CCanvasTracing* CreateCanvasTracing();
