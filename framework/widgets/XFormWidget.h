#pragma once
#include <cstdint>

#include "framework/imaging/GaussianPyramid.h"
#include "framework/imaging/Region.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/XFormQuad.h"

class CWinWindow;
struct PanePlacement;
struct tCRect;

// The client area of a pane's window on the screen, and its placement there.
tCRect PaneWindowRect(CWinWindow* window);
void PlacePaneWindow(CWinWindow* window, const tCRect& client, uint32_t flags);

inline constexpr int32_t kWidgetTypeXForm = ChunkTag('x', 'f', 'w', 'g');

// Announced to the backdrop target before a transform widget takes a new
// scale or rotation; the payload points at the new value, and a non-zero
// answer keeps the old one.
inline constexpr uint32_t kNotifyXFormScale = 0xF0000200;
inline constexpr uint32_t kNotifyXFormRotation = 0xF0000201;

// Shows a tree of widgets scaled and turned as one picture: the content
// lives unrotated in the inner container, is drawn there at its own size,
// and is resampled into this widget's image. Pointer events travel back
// through the inverse transform, so the content works at any angle. In
// window mode the widget is alone in its own backdrop window, which follows
// the transformed bounds.
class CXFormWidget : public CImWidget {
 public:
  // Holds the content. It is nobody's child: its parent link names the
  // owner so that ancestry and the backdrop are found through it, and every
  // step that climbs the tree goes through the owner's transform.
  class CXFWContainer : public CImWidget {
   public:
    explicit CXFWContainer(CXFormWidget* owner);
    ~CXFWContainer() override;

    // Content point to the owner's own coordinates and back, rounded.
    tCPoint ContentToOwner(tCPoint point) const;
    tCPoint OwnerToContent(tCPoint point) const;

    void RootToLocalPoint(tCPoint& point) override;
    void RootToLocalRect(tCRect& rect) override;
    void LocalToRootPoint(tCPoint& point) override;
    void LocalToRootRect(tCRect& rect) override;
    void WindowToLocalPoint(tCPoint& point) override;
    void WindowToLocalRect(tCRect& rect) override;
    void LocalToWindowPoint(tCPoint& point) override;
    void LocalToWindowRect(tCRect& rect) override;
    // Rectangles end in the owner's content dirty region, in container
    // pixels: the owner redraws them there and then shows them turned.
    void InvalidateRect(const tCRect& rect, int present) override;
    void InvalidateInParent(const tCRect& rect, int present) override;
    void InvalidateRectInFrame(const tCRect& rect, int present) override;
    void Present() override;
    int HitTest(tCPoint) override { return 0; }

   private:
    tCRect RectToOwner(const tCRect& rect) const;
    tCRect RectFromOwner(const tCRect& rect) const;
    // The part of the rectangle inside the frame goes to the owner.
    void AddToContentDirty(const tCRect& rect, const tCRect& limit, int present);

    CXFormWidget* m_owner;
  };

  CXFormWidget();
  ~CXFormWidget() override;

  int32_t GetTypeCode() const override { return kWidgetTypeXForm; }

  CXFWContainer& GetContainer() { return m_container; }
  const CXFWContainer& GetContainer() const { return m_container; }
  float GetScale() const { return m_scale; }
  float GetRotation() const { return m_rotation; }
  tCPointF GetOffset() const { return m_centre; }
  tCPointF GetAnchorOffset() const { return m_anchorOffset; }
  int GetWindowMode() const { return m_windowMode; }
  int IsTransformDirty() const { return m_dirty; }
  void SetGestureParts(int move, int scale, int rotate) {
    m_gestureMove = move;
    m_gestureScale = scale;
    m_gestureRotate = rotate;
  }

  // The transform between content pixels and the widget's own coordinates.
  tCPointF ContentToLocal(tCPointF point) const;
  tCPointF LocalToContent(tCPointF point) const;
  SQuadF ContentQuad(const tCRect& rect) const;
  tCRectF ContentRectBounds(const tCRect& rect) const;

  // The setters with rebuild end with Relayout(present); without it they
  // present when asked. A non-finite value is refused with 6.
  int SetScale(float scale, int keepAnchor, int rebuild, int present);
  int SetRotation(float turns, int keepAnchor, int rebuild, int present);
  // The anchor as a normalised content point; moves nothing.
  void SetAnchor(tCPointF normalised);
  int SetCentre(tCPointF centre, int rebuild, int present);
  int MoveCentreBy(tCPointF delta, int rebuild, int present);
  int SetWindowMode(int on, int present);
  // Keeps the resize anchor (the top centre) where it is on screen.
  int ResizeContent(int width, int height, int present);
  // The first sizing: the content fills the widget's frame, unturned.
  int SetContentSizeDefault(int width, int height, int present);
  int Refresh(int present);

  // Recomputes the frame from the transform and re-renders when dirty.
  int Relayout(int present);
  int UpdateWindowBounds(int present);

  // Brings the container image and the pyramid up to date for the content
  // dirty region and re-renders what it covers.
  int UpdateContent();
  // Resamples what the content rectangle shows; 5 when an image cannot be
  // locked, 25 when a source level has no pixels.
  int RenderContentRect(const tCRect& rect, int present);
  // The quad (parent coordinates) invalidated in the parent in 100-row
  // bands, each only as wide as the quad within it: a staircase rather
  // than the whole bounding box.
  void InvalidateQuad(const SQuadF& quad);
  const CRegion& GetContentDirtyRegion() const { return m_contentDirty; }
  const CGaussianPyramid& GetPyramid() const { return m_pyramid; }

  // Places the widget on the monitors or in the main window; always 0.
  int PlaceOnScreen(const PanePlacement& placement, int areaKind, int present);

  // Touch: moves, pinches and turns; claims the gesture.
  int OnGesture(CWidget** handled, tCPoint point, const SGestureRecord& record,
                int phase) override;
  // The pointer drag that scales and turns about the anchor: modal while
  // the left button is held, or spread over calls (phase 0 begins, 1 moves;
  // the point in parent coordinates).
  int TrackScaleRotate(int scaleOn, int rotateOn);
  int DragScaleRotate(tCPoint point, int phase, int scaleOn, int rotateOn);

  void SetVisible(int visible, int present) override;

  // The content is the container's: the child operations go to it.
  int AddChild(CWidget* child, int present) override;
  int GetChildCount() const override;
  CWidget* GetChildAt(int index) const override;
  int IndexOfChild(const CWidget* child) const override;
  // This widget first, then the content.
  CWidget* FindChildById(int id) override;
  CWidget* FindChildByName(const tCString& name) override;
  int DeleteChildAt(int index, int present) override;
  int DetachChildAt(int index, int present) override;
  // Always presents: the content's picture must be turned again.
  int DeleteChild(CWidget* child, int present) override;
  int DetachChild(CWidget* child, int present) override;
  int DeleteChildByName(const tCString& name, int present) override;
  int DeleteChildById(int id, int present) override;
  int DeleteAllChildren(int present) override;
  int CountWidgets() const override;
  CWidget* GetFocusChild() const override;
  void TakeFocus(int announce) override;
  void SetFocus(int announce) override;
  // The point in own coordinates, found in the content.
  CWidget* HitWidgetAt(tCPoint point) override;

  void Present() override;
  int HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) override;
  int DispatchKeyDown(CWidget** handled, int value) override;
  int DispatchKeyUp(CWidget** handled, int value) override;
  int DispatchTimer(CWidget** handled, int value) override;
  int DispatchTick() override;
  int DispatchMouseMove(CWidget** handled, tCPoint point) override;
  // The pane takes what reaches it anywhere in its frame, whatever its own
  // image holds there: what it shows is its content, drawn turned.
  int HitTest(tCPoint point) override { return CWidget::HitTest(point); }
  int DispatchLeftDown(CWidget** handled, tCPoint point) override;
  int DispatchLeftUp(CWidget** handled, tCPoint point) override;
  int DispatchMiddleDown(CWidget** handled, tCPoint point) override;
  int DispatchMiddleUp(CWidget** handled, tCPoint point) override;
  int DispatchWheel(CWidget** handled, int first, int second, tCPoint point) override;
  int DispatchRightDown(CWidget** handled, tCPoint point) override;
  int DispatchRightUp(CWidget** handled, tCPoint point) override;
  int DispatchGesture(CWidget** handled, tCPoint point, const SGestureRecord& record,
                      int phase) override;
  int FindWidgetAt(CWidget** out, tCPoint point) override;

  // The image is made by the transform, never filled.
  int UpdateImage() override { return 0; }

  // The process-wide gesture and drag records back to their start.
  static void ResetInteractionState();

 private:
  friend class CXFWContainer;

  // The window the widget is alone in, in window mode; else null.
  CWinWindow* OwnWindow() const;
  void MoveWindowToPending();
  // In window mode the window holds the effects too: the widget moves right
  // and down by what they reach past its frame there, and the window's
  // bounds grow by what they reach past it on every side.
  tCRect HoldDrawnAreaInWindow(const tCRect& bounds);
  // The centre in the widget's own coordinates (L of the transform).
  tCPointF LocalCentre() const;
  int Finish(int rebuild, int present);
  int Announce(uint32_t code, float* value);
  void MoveWindowWithGesture(const SGestureRecord& record);
  int ApplyDrag(tCPoint pointer, int scaleOn, int rotateOn);
  // Pointer events through the inverse transform, then to the widget itself.
  template <class Self>
  int DispatchThrough(CWidget** handled, tCPoint point,
                      int (CWidget::*dispatch)(CWidget**, tCPoint), Self self);
  int DispatchKeyThrough(CWidget** handled, int value,
                         int (CWidget::*dispatch)(CWidget**, int));

  CXFWContainer m_container;
  float m_rotation = 0.0f;
  float m_scale = 1.0f;
  CRegion m_contentDirty;
  tCPointF m_anchorOffset;
  tCPointF m_resizeAnchor{0.5f, 0.0f};
  tCPointF m_centre;
  int m_dirty = 1;
  int m_windowMode = 0;
  tCRect m_pendingWindowRect;
  CGaussianPyramid m_pyramid;
  // The size of the container image the pyramid was built from.
  tCPoint m_pyramidSource{-1, -1};
  SQuadF m_previousQuad;
  int m_gestureMove = 1;
  int m_gestureScale = 1;
  int m_gestureRotate = 1;
};
