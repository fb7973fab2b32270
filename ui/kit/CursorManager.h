#pragma once
#include <cstdint>

#include "canvas/CanvasViewOverlay.h"
#include "framework/base/Array.h"
#include "framework/base/Geometry.h"
#include "framework/base/PenSample.h"
#include "framework/imaging/PixelARGB.h"
#include "ui/kit/CursorCodes.h"
#include "ui/kit/CursorLassoPath.h"
#include "ui/kit/OutlineState.h"
#include "ui/manager/PointerImageUpdater.h"
#include "ui/manager/UIBaseObject.h"

class CBackdrop;
class CCanvas;
class CImage;
class CImNav;
class CTN3PersistencyManager;
class CTN3Renderer;
class CToolBase;
class CWidget;
class tCStream;

// Which pointer image the main window shows: a standard platform cursor,
// a custom cursor widget that the main backdrop draws at the pointer, or
// the outline of the current tool's nib (and the selection's marquee and
// lasso), which this manager draws into the canvas view itself as an
// embossed bead. Whoever knows what lies under the pointer answers the
// cursor query; this manager answers it for the canvas. UI thread only.
class CTN2CursorManager : public CTN3UIBaseObject,
                          public CCanvasViewOverlay,
                          public CPointerImageUpdater {
 public:
  // The cursor query: sender the widget under the pointer, payload the
  // address of the CursorCode being built.
  static constexpr uint32_t kQueryCursor = 0xFF00104Bu;
  // The backbone's new canvas (payload; null before the old one goes).
  static constexpr uint32_t kMessageCanvasChanged = 0xFF001007u;
  // Asked of the backbone: the standard type over the canvas (an int32).
  static constexpr uint32_t kQueryDocumentCursorType = 0xFF0010C7u;
  // The settings chunks, each one int32, in the order they are written.
  static constexpr int kChunkCursorStyle = static_cast<int>(0xFF003F82u);
  static constexpr int kChunkFadeToolCursors = static_cast<int>(0xFF003F83u);
  static constexpr int kChunkMagnifyPreciseCursors = static_cast<int>(0xFF003202u);
  static constexpr int kChunkPreciseCursorOpacity = static_cast<int>(0xFF003F96u);
  // The three settings' commands, which reach the manager as messages of
  // their ids: the style and the opacity as the payload, the magnifying as
  // the address of an int32.
  static constexpr uint32_t kSetCursorStyle = 0xB2DFA17Cu;
  static constexpr uint32_t kSetMagnifyPreciseCursor = 0xB2DFA17Eu;
  static constexpr uint32_t kSetPreciseCursorOpacity = 0xB2DFA17Fu;
  // The spray tools' tilt setting, which narrows their outline.
  static constexpr int kSprayTiltProperty = static_cast<int>(0xB2D05E39u);
  // UpdateOutline's answers.
  static constexpr int kOutlineShown = 0;
  static constexpr int kOutlineNotShown = 2;
  // An outline narrower than this radius in window pixels is not shown.
  static constexpr float kSmallestRadius = 8.0f;

  // 0 precise cursors, 1 outline cursors, 2 tool cursors.
  enum CursorStyle : int32_t { kPreciseStyle = 0, kOutlineStyle = 1, kToolStyle = 2 };

  // Registers with its UI manager as the panes' cursor updater while it
  // lives.
  CTN2CursorManager();
  ~CTN2CursorManager() override;

  // The canvas becomes the one whose view this manager draws over, and
  // whose rubber bands it keeps and draws; not owned.
  void SetCanvas(CCanvas* canvas);
  CCanvas* GetCanvas() const { return canvas; }

  // Reads the four settings through the interface's persistency manager
  // (a missing or malformed chunk keeps the setting) and adds the custom
  // cursor widgets of the interface's resources to the main backdrop; 0.
  int LoadSettings();
  int ReadSettings(const CTN3PersistencyManager& settings);
  // The four chunks: 0, or the first failing write (null stream: 0).
  int SaveSettings(tCStream* stream);
  // Clamped to 0..255, stored and given to the precise cursor widgets;
  // nothing without a main backdrop. 0.
  int SetPreciseCursorOpacity(int opacity);
  void SetMagnifyPreciseCursors(int magnify) { magnifyPreciseCursors = magnify ? 1 : 0; }
  void SetCursorStyle(int style) { cursorStyle = style; }
  void SetFadeToolCursors(int fade) { fadeToolCursors = fade ? 1 : 0; }
  int GetCursorStyle() const { return cursorStyle; }
  int GetMagnifyPreciseCursors() const { return magnifyPreciseCursors; }
  int GetFadeToolCursors() const { return fadeToolCursors; }
  int GetPreciseCursorOpacity() const { return preciseCursorOpacity; }
  // 41 with magnified precise cursors, else 34.
  CursorCode PreciseCode() const;

  // The canvas, the settings save and the cursor query; 0 always.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Shows the image the cursor query answers for the target (the widget
  // under the pointer; null resets to the plain pointer). A null sample
  // takes the current tool's; redraw 1 presents the change at once.
  void UpdateCursor(CWidget* target, const SPenSample* sample, int redraw) override;
  CursorCode GetCursorCode() const { return cursorCode; }

  // The outline: works out the state from the current tool and the sample
  // (canvas cells; null: the tool's own) and invalidates where the old and
  // the new outline lie. 0, or 2 when no outline can be shown.
  int UpdateOutline(const SPenSample* sample, int redraw);
  const SOutlineState& GetOutline() const { return outline; }
  const tCPointF* GetCorners() const { return corners; }
  int GetOutlineDrawn() const { return outlineDrawn; }

  // The invalidation of one shape of a state (window pixels); the blade,
  // quad, ellipse and spray leave their corner points for the drawing.
  void InvalidateSegment(tCPointF a, tCPointF b);
  void InvalidateBlade(const SOutlineState& state, float lengthFactor);
  void InvalidateQuad(const SOutlineState& state);
  void InvalidateCircle(const SOutlineState& state);
  void InvalidateEllipse(const SOutlineState& state);
  void InvalidateSpray(const SOutlineState& state);

  // Draws the state's shape into the window image, inside the rectangle
  // only (widget coordinates); 0.
  int DrawOutline(const tCRect& rect, CImage* image);
  void DrawEllipseOutline(const tCRect& rect, CImage* image);
  void DrawSprayOutline(const tCRect& rect, CImage* image);
  void DrawCircleOutline(const tCRect& rect, CImage* image);
  void DrawQuadOutline(const tCRect& rect, CImage* image);
  void DrawBeadSegment(const tCRect& rect, CImage* image, float x0, float y0, float x1, float y1);
  void DrawLasso(const tCRect& rect, CImage* image);

  // The selection's ellipse marquee between two corners and its lasso, in
  // window pixels (SelectionMarquee.cpp).
  void BeginEllipseMarquee(tCPointF p0, tCPointF p1, int redraw);
  void UpdateEllipseMarquee(tCPointF p0, tCPointF p1, int redraw);
  // The marquee's ring taken off and its corners forgotten.
  void EndEllipseMarquee(int redraw);
  void BeginLasso(tCPointF first);
  void AppendLassoPoint(tCPointF point, int redraw);
  void MoveLassoEnd(tCPointF point, int redraw);
  void MoveLassoPoint(int index, tCPointF point, int redraw);
  void EndLasso(int redraw);
  const tCArray<tCPointF>& GetLassoPath() const { return lassoPath; }

  // The canvas view's side.
  void DrawOverView(CCanvas* shown, const tCRect& rect, CImage* target) override;
  void UpdateViewCursor(CCanvas* shown, const SPenSample* sample, int redraw) override;
  void ViewToolChanged(CCanvas* shown) override;

 private:
  // The host widget of the canvas, null without a canvas or widget.
  CWidget* HostWidget() const;
  // The canvas's answer to a cursor query from the sender.
  void AnswerCursorQuery(tCCmdTarget* sender, CursorCode* code);
  CursorCode OutlineStyleAnswer(const CToolBase* tool, int penDown, int right, int shift) const;
  CursorCode ToolStyleAnswer(const CToolBase* tool, int penDown, int right) const;
  // The outline suspended and its area invalidated, so that the next
  // redraw removes it; UpdateOutline's answer.
  int OutlineOff(const SPenSample* sample, int redraw);
  // A marquee or lasso is on the screen and the pen or button that shapes
  // it is down.
  bool DraggingSelectionShape() const;
  // The custom cursor of the code shown; the rest of UpdateCursor's steps.
  void ShowCode(CBackdrop* backdrop, CursorCode code, const SPenSample* sample, int redraw);
  // One pass of UpdateOutline: the state in next, 2 when none can be shown.
  int WorkOutState(const SPenSample* sample, SOutlineState* next, int* shift);
  // The invalidation of the state's shape for one pass.
  void InvalidateShape(const SOutlineState& state, int pass, int penDown);
  void Redraw(int redraw);
  void InvalidateRect(const tCRect& rect);
  // Rows of the box sampled every third pixel against a ring, whose test
  // takes a pixel's position; the spans merged into rectangles.
  template <class RingTest>
  void InvalidateRingRows(tCRect box, RingTest onRing);
  // The lasso's segment; the marquee state of two corners.
  SOutlineState MarqueeState(const SOutlineState& base, tCPointF p0, tCPointF p1) const;
  int PenDown() const;
  // The canvas's renderer lights the bead; false without one (nothing is
  // drawn).
  bool TakeLighting();
  // One pixel of a bead at signed distance e from its centre line, the
  // bead's slope turning along (nx, ny); coverage 0..255.
  void Shade(PixelARGB* pixel, float e, float nx, float ny, int coverage);
  // Every pixel of the box on the ring around (cx, cy), shaded.
  template <class Ring>
  void DrawRing(const Ring& ring, float cx, float cy, const tCRect& box, CImage* image);

  CCanvas* canvas = nullptr;
  CursorCode cursorCode = cursor_code::kPlainPointer;
  SOutlineState outline;
  int32_t lastPenDown = 0;
  int32_t outlineDrawn = 0;
  // Whether the cursor last shown was the view's own.
  bool pointerOverView = false;
  int32_t cursorStyle = kOutlineStyle;
  int32_t magnifyPreciseCursors = 0;
  int32_t fadeToolCursors = 0;
  int32_t preciseCursorOpacity = 255;
  tCArray<tCPointF> lassoPath;
  CCursorLassoPath canvasLassoPath{*this};
  tCPointF corners[4];
  // The lighting of the shape being drawn.
  const CTN3Renderer* lighting = nullptr;
};
