#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"
#include "paint/XFormRecord.h"

class CImage16;
class CImage8;
class CLayerBase;
class CLayerCanvas;
class CLayerScriptRecorder;
class CRichTextFontList;
class CRegion;
struct SLayerXFormState;
class CTN3Renderer;
class tCCmdTarget;

// What layers need of the backbone's members that live above the paint
// surface: the transform overlay and the canvas. The application core's backbone
// registers itself; while nothing is registered no layer is anybody's
// transform target.
class CLayerBackbone : public tCBaseObject {
 public:
  // The transform overlay's current target, null when it has none.
  virtual tCCmdTarget* GetTransformTarget() = 0;
  // Shows or hides the overlay without ending its transform.
  virtual void SetTransformShown(int shown, int present) = 0;
  virtual void EndTransform(tCCmdTarget* target, int present) = 0;
  // The grain image whose identity an undo record of this run carries,
  // among the images the backbone keeps; null for one it does not keep.
  virtual const CImage8* FindGrainImage(uint64_t identity);
  // Keeps the image for undo records to name: the identity it is kept
  // under (identity itself while that is still kept), 0 when it is not.
  virtual uint64_t KeepGrainImage(const CImage8& image, uint64_t identity);
  // The undo history is gone: no record names a kept image any more.
  virtual void ReleaseGrainImages();
  // 1 while the backbone has a canvas.
  virtual int HasCanvas();
  // The canvas's selection mask while a selection is active, else null.
  virtual CImage16* GetActiveSelectionMask();
  // The renderer's live layer transform; null while there is no renderer.
  virtual SLayerXFormState* GetLiveLayerXForm();
  // The renderer the backbone owns; null while there is none.
  virtual CTN3Renderer* GetRenderer();
  // 1 while the canvas has a view in a window.
  virtual int HasCanvasView();
  // In cells; (0, 0) without a canvas.
  virtual tCPoint GetCanvasSize();
  // The layer's index in the canvas's layer stack, -1 when it is not there.
  virtual int IndexOfLayer(const CLayerBase* layer);
  // The canvas's current layer as a command target; null without one.
  virtual tCCmdTarget* GetCurrentLayerTarget();
  // Adds the area of the canvas's composite that the content of the layer
  // at the index covers under the state: 0 or the region's failure.
  virtual int AddLayerScreenRegion(CRegion& region, int layerIndex, const SLayerXFormState& state);
  // Renders a rectangle of the canvas into its composite image, the layer
  // at the index through the renderer's live transform; the rectangle is
  // clipped to the composite in place.
  virtual int RenderToImage(tCRect& rect, int layerIndex, int flags);
  // Redraws a rectangle of the window (window pixels).
  virtual int RedrawRect(const tCRect& rect, int present);
  // Window pixels per composite pixel.
  virtual float GetDisplayScale();
  // Starts the transform overlay on a target: 0, or 6 without an overlay.
  virtual int BeginTransform(const XFormRecord* record, XFormCallback callback,
                             tCCmdTarget* target, uint32_t userLow, uint32_t userHigh);
  // Ends the overlay's transform under way as Enter does, so that its
  // target applies it: 1 when there was one to end, else 0.
  virtual int CommitTransform();
  // Restarts the timer of the last live transform update.
  virtual void RestartLiveUpdateTimer();
  // The current paint colour (ARGB) and metallic value 0..1, with which the
  // renderer tints a stroke in progress; opaque black and 0 by default.
  virtual uint32_t GetPaintColour();
  virtual float GetMetallicValue();
  // Runs a command of the command table with a parameter for a target, as
  // the interface would: 0 while there is no interface to run it.
  virtual int ExecuteCommand(uint32_t id, int64_t parameter, tCCmdTarget* target);
  // The script recorder's layer events; null while there is none.
  virtual CLayerScriptRecorder* GetLayerScriptRecorder();
  // Lets the transform overlay recompute its handles for the canvas's view
  // and invalidate their area, without presenting.
  virtual void UpdateTransformHandles();
  // The canvas of the open painting; null while there is none.
  virtual CLayerCanvas* GetLayerCanvas();
  // The installed fonts the program offers; null while unknown.
  virtual const CRichTextFontList* GetInstalledFonts();
};

// Null unregisters.
void SetLayerBackbone(CLayerBackbone* backbone);
CLayerBackbone* GetLayerBackbone();
