#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/Geometry.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/WideString.h"
#include "framework/base/WrappingInt.h"
#include "framework/imaging/Region.h"
#include "framework/widgets/WidgetEvents.h"

class CImage8;
class CWidgetEffectBase;
class tCMemFile;
class tCResourceDirectory;
class tCStream;
struct SWidgetChunkTable;

// A plain widget draws nothing of its own; several operations treat it
// apart from every other kind.
inline constexpr int32_t kWidgetTypePlain = kResourceTypeWidget;
inline constexpr int32_t kWidgetTypeBackdrop = ChunkTag('b', 'k', 'd', 'p');

// The slots of each effect group.
inline constexpr int kEffectSlots = 4;
inline constexpr int kEffectGroups = 3;

// Every effect slot of a widget, lifted off it whole.
struct SEffectSlots {
  CWidgetEffectBase* slot[kEffectGroups][kEffectSlots] = {};
};

inline constexpr int kAxisX = 0;
inline constexpr int kAxisY = 1;

// How a widget is placed along one axis of its parent: a position and an
// extent, each in pixels or as a fraction of the parent's extent.
struct SWidgetAxis {
  float position = 0.0f;
  float size = 0.0f;
  // The position is a fraction of the parent's extent.
  int positionRelative = 0;
  // The position is measured from the parent's right (bottom) edge.
  int fromFarEdge = 0;
  // The extent is a fraction of the parent's.
  int sizeRelative = 0;
  // The extent is the parent's minus size.
  int sizeFromParent = 0;
  // The position names the widget's right (bottom) edge.
  int namesFarEdge = 0;
  int centred = 0;

  bool HasModes() const {
    return positionRelative || fromFarEdge || sizeRelative || sizeFromParent || namesFarEdge ||
           centred;
  }
};

// The base of every element of the program's own interface: a rectangle
// in its parent's coordinates (right and bottom exclusive) with owned
// children, index 0 being the front-most. It is created hidden, active,
// focusable, opaque in opacity (255), not hit-testable and taking
// notifications only. Results are tCResult codes unless said otherwise;
// a present argument that is non-zero ends the operation with Present.
class CWidget : public tCResourceObject {
 public:
  static constexpr int kUserSlots = 8;

  CWidget();
  // Deletes the subtree and the user objects, and leaves nothing pointing
  // at the widget: its parent's list and focus path, the drag widget, the
  // modal stack, the gesture claim and every backdrop's focused widget and
  // widgets under the pointer forget it, and dispatches that are walking it
  // stop. Nothing repaints.
  ~CWidget() override;
  CWidget(const CWidget&) = delete;
  CWidget& operator=(const CWidget&) = delete;

  virtual int32_t GetTypeCode() const { return kWidgetTypePlain; }
  bool IsPlain() const { return GetTypeCode() == kWidgetTypePlain; }

  // Loading from the widget's record, whose type tag is the class's type
  // code and whose data is a widget data block (WidgetDataBlock.h). A null
  // file, or the application's resource file, is that file with its
  // directory. Failures are reported at once; the load answers their code.
  class CWidgetDataHolder;
  int LoadFromResourceId(int id, tCStream* file, tCResourceDirectory* directory);
  int LoadFromResourceName(const tCString& name, tCStream* file, tCResourceDirectory* directory);
  // New plain widgets; null, and nothing left, when the load fails.
  static CWidget* CreateFromResource(int id, tCStream* file, tCResourceDirectory* directory);
  static CWidget* CreateFromResourceName(const tCString& name, tCStream* file,
                                         tCResourceDirectory* directory);
  // Reads the block at the file's position (inside the record the last seek
  // found): the chunks through ParseDataChunk, then the children the block
  // lists, then FinishDataBlock.
  virtual int ReadDataBlock(tCStream* file);
  // One chunk; each class takes its own tags and passes the others to its
  // base, the plain widget refusing what nobody took with 6.
  virtual int ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder);
  // Creates the listed children through the widget factory, in order.
  virtual int BuildHierarchy(CWidgetDataHolder& holder, tCStream* file);
  // The chunks every widget reads, as the resource compiler checks them.
  static const SWidgetChunkTable& DataChunks();

  // Event handlers: the widget's own answer to an event when no callback
  // is installed for it. Points are in the widget's own coordinates. The
  // base takes nothing and answers 0.
  virtual int OnKeyDown(CWidget** handled, int value);
  virtual int OnKeyUp(CWidget** handled, int value);
  virtual int OnTimer(CWidget** handled, int value);
  virtual int OnTick();
  virtual int OnMouseMove(CWidget** handled, tCPoint point);
  virtual int OnLeftDown(CWidget** handled, tCPoint point);
  virtual int OnLeftUp(CWidget** handled, tCPoint point);
  virtual int OnMiddleDown(CWidget** handled, tCPoint point);
  virtual int OnMiddleUp(CWidget** handled, tCPoint point);
  virtual int OnMouseWheel(CWidget** handled, int first, int second, tCPoint point);
  virtual int OnRightDown(CWidget** handled, tCPoint point);
  virtual int OnRightUp(CWidget** handled, tCPoint point);
  virtual int OnGesture(CWidget** handled, tCPoint point, const SGestureRecord& record, int phase);

  // Callbacks: each setter installs the pair for its event and enables the
  // event's bit (not upward); it answers what EnableEvents answers. The
  // draw callback only is stored; the drag callback enables kEventDrag.
  CWidget* SetKeyDownHandler(WidgetKeyFunction function, intptr_t data);
  CWidget* SetKeyUpHandler(WidgetKeyFunction function, intptr_t data);
  CWidget* SetTimerHandler(WidgetKeyFunction function, intptr_t data);
  CWidget* SetTickHandler(WidgetTickFunction function, intptr_t data);
  CWidget* SetMouseMoveHandler(WidgetPointerFunction function, intptr_t data);
  CWidget* SetLeftDownHandler(WidgetPointerFunction function, intptr_t data);
  CWidget* SetLeftUpHandler(WidgetPointerFunction function, intptr_t data);
  CWidget* SetMiddleDownHandler(WidgetPointerFunction function, intptr_t data);
  CWidget* SetMiddleUpHandler(WidgetPointerFunction function, intptr_t data);
  CWidget* SetRightDownHandler(WidgetPointerFunction function, intptr_t data);
  CWidget* SetRightUpHandler(WidgetPointerFunction function, intptr_t data);
  CWidget* SetMessageHandler(WidgetMessageFunction function, intptr_t data);
  CWidget* SetDrawHandler(WidgetDrawFunction function, intptr_t data);
  CWidget* SetWheelHandler(WidgetWheelFunction function, intptr_t data);
  CWidget* SetGestureHandler(WidgetGestureFunction function, intptr_t data);
  CWidget* SetDragHandler(WidgetDragFunction function, intptr_t data);
  // The function of an entry; null outside 0..15.
  WidgetCallback::Function GetHandler(int index) const;
  bool HasDragHandler() const { return m_callbacks[kCallbackDrag].function != nullptr; }
  // The drag callback with the point in own coordinates; 0 without one.
  int CallDragHandler(CWidget** handled, tCPoint point, int phase);

  // The subtree forms: nothing, and no visit below, at a widget without the
  // event's bit; otherwise the plain setter on the widget (unless skipSelf)
  // and the same on every child.
  void SetKeyDownHandlerDeep(WidgetKeyFunction function, intptr_t data, int skipSelf);
  void SetKeyUpHandlerDeep(WidgetKeyFunction function, intptr_t data, int skipSelf);
  void SetTimerHandlerDeep(WidgetKeyFunction function, intptr_t data, int skipSelf);
  void SetTickHandlerDeep(WidgetTickFunction function, intptr_t data, int skipSelf);
  void SetMouseMoveHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf);
  void SetLeftDownHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf);
  void SetLeftUpHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf);
  void SetMiddleDownHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf);
  void SetMiddleUpHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf);
  void SetRightDownHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf);
  void SetRightUpHandlerDeep(WidgetPointerFunction function, intptr_t data, int skipSelf);
  void SetMessageHandlerDeep(WidgetMessageFunction function, intptr_t data, int skipSelf);
  void SetWheelHandlerDeep(WidgetWheelFunction function, intptr_t data, int skipSelf);
  void SetGestureHandlerDeep(WidgetGestureFunction function, intptr_t data, int skipSelf);

  // ORs the bits in; upward, the same on every ancestor so that the events
  // can reach the widget, answering the root, else the widget.
  CWidget* EnableEvents(WidgetEventMask bits, int upward);
  // The new mask.
  WidgetEventMask DisableEvents(WidgetEventMask bits);
  WidgetEventMask GetEventMask() const { return m_eventMask; }

  // User values and owned user objects, slots 0 to 7. The setters answer 1,
  // or 0 for a slot past 7; an object already in a slot is not deleted.
  int SetUserValue(unsigned index, int32_t value);
  int32_t GetUserValue(unsigned index) const;
  int SetUserObject(unsigned index, tCBaseObject* object);
  tCBaseObject* GetUserObject(unsigned index) const;
  // 0; 6 for a slot past 7; 2 for an empty slot.
  int DeleteUserObject(unsigned index);
  void DeleteUserObjects();

  // State. Visibility and opacity changes repaint; the plain flags store.
  virtual void SetVisible(int visible, int present);
  // Clamped into 0..255.
  void SetOpacity(int opacity, int present);
  void SetPropagateOpacity(int propagate, int present);
  CWidget* SetActive(int active);
  CWidget* SetKeepInParent(int keep);
  // The hit threshold: a plain widget is hit when it is non-zero.
  CWidget* SetHitTestable(int threshold);
  CWidget* SetOpaque(int opaque);
  CWidget* SetMoveByBlit(int moveByBlit);
  CWidget* SetFocusable(int focusable);
  int IsVisible() const { return m_visible; }
  int IsActive() const { return m_active; }
  int GetOpacity() const { return m_opacity; }
  int GetPropagateOpacity() const { return m_propagateOpacity; }
  int IsHitTestable() const { return m_hitThreshold; }
  int IsOpaque() const { return m_opaque; }
  int IsMoveByBlit() const { return m_moveByBlit; }
  int IsFocusable() const { return m_focusable; }
  int IsKeptInParent() const { return m_keepInParent; }
  // 0: ticks go to this widget alone while it is the top of the modal
  // stack; 1: they still reach the whole tree.
  int GetModalFlag() const { return m_modalFlag; }
  void SetModalFlag(int flag) { m_modalFlag = flag; }

  // Geometry. Positions and sizes are stored as given, the frame computed
  // from them by UpdateLayout; each setter answers UpdateLayout's code.
  // The position setters clear the relative and centring modes of the axes
  // they set; the size setters clear the relative and from-parent modes.
  int SetPosition(float x, float y, int present);
  int SetPositionPoint(tCPoint point, int present);
  int SetX(float x, int present);
  int SetY(float y, int present);
  // Moves the frame by the offset, however the position is measured; the
  // position becomes absolute.
  int MoveBy(int dx, int dy, int present);
  int MoveByPoint(tCPoint offset, int present);
  virtual int SetSize(float width, float height, int present);
  virtual int SetSizePoint(tCPoint size, int present);
  int SetWidth(float width, int present);
  int SetHeight(float height, int present);
  // The placement of one axis as it stands, and all of it at once (as a
  // layout file gives it); the setter stores only.
  const SWidgetAxis& GetAxis(int axis) const { return m_axes[axis == kAxisY ? 1 : 0]; }
  void SetAxis(int axis, const SWidgetAxis& placement) {
    m_axes[axis == kAxisY ? 1 : 0] = placement;
  }
  // Recomputes the frame and repaints what changed; 0 or the first error.
  virtual int UpdateLayout(int present);
  // Hooks of UpdateLayout: the size changed, the frame changed.
  virtual int OnSizeChanged() { return 0; }
  virtual int OnLayoutChanged() { return 0; }
  int GetWidth() const { return WrappingSub(m_frame.right, m_frame.left); }
  int GetHeight() const { return WrappingSub(m_frame.bottom, m_frame.top); }
  const tCRect& GetFrame() const { return m_frame; }
  // The frame widened by the margins of the widget's effects.
  const tCRect& GetDrawnArea() const { return m_drawnArea; }
  tCPoint GetTopLeft() const { return m_frame.TopLeft(); }
  tCPointF GetFloatPosition() const { return {m_axes[0].position, m_axes[1].position}; }

  // The tree. AddChild puts the child in front; 6 for a null child, the
  // widget itself, one of its ancestors, or a child listed elsewhere; 5
  // when the list cannot grow. A class may hand its children to an inner
  // widget by overriding these; the tree's own walks and bookkeeping call
  // the CWidget forms, which always mean this widget's own list.
  virtual int AddChild(CWidget* child, int present);
  virtual int GetChildCount() const { return m_children.GetCount(); }
  // The index is clamped into the list; null for an empty list.
  virtual CWidget* GetChildAt(int index) const;
  virtual int IndexOfChild(const CWidget* child) const;
  // Depth-first, this widget first, children in list order; null if none.
  virtual CWidget* FindChildById(int id);
  // Names compare exactly; an empty name finds a widget without one.
  virtual CWidget* FindChildByName(const tCString& name);
  // 6 and nothing changed for an index outside the list; otherwise 0.
  // A detached child no longer names this widget as its parent.
  virtual int DeleteChildAt(int index, int present) { return RemoveChildAt(index, present, true); }
  virtual int DetachChildAt(int index, int present) {
    return RemoveChildAt(index, present, false);
  }
  // For a widget that is not a child only presents when asked; 0.
  virtual int DeleteChild(CWidget* child, int present) { return RemoveChild(child, present, true); }
  virtual int DetachChild(CWidget* child, int present) {
    return RemoveChild(child, present, false);
  }
  // The first direct child with the name or id. Deleting by id never
  // presents; without a match both present when asked.
  virtual int DeleteChildByName(const tCString& name, int present);
  virtual int DeleteChildById(int id, int present);
  virtual int DeleteAllChildren(int present);
  // Deletes every child without repainting.
  void DeleteChildren();
  // 6 for a null parent; otherwise out of the old parent and into the new.
  int SetParent(CWidget* parent, int present);
  int DetachFromParent(int present);
  // Stores the link only (the backdrop links its cursor widget this way).
  void SetParentLink(CWidget* parent) { m_parent = parent; }
  CWidget* GetParent() const { return m_parent; }
  // Nothing (0) for an index outside the list.
  int BringChildToFront(int index, int present);
  virtual int BringToFront(int present);
  // 1 plus every descendant.
  virtual int CountWidgets() const;

  // Ancestry: the walk starts at the parent. Names match when both are
  // empty or equal exactly.
  int IsDescendantOf(const CWidget* widget) const;
  int HasAncestorWithId(int id) const { return FindAncestorById(id) != nullptr; }
  int HasAncestorWithName(const tCString& name) const {
    return FindAncestorByName(name) != nullptr;
  }
  CWidget* FindAncestorById(int id) const;
  CWidget* FindAncestorByName(const tCString& name) const;
  // The root when it is a backdrop, else null.
  CWidget* GetBackdrop();

  // Focus. TakeFocus makes a visible, active widget its own focus child and
  // passes the path up; the backdrop at the top keeps the target.
  virtual void TakeFocus(int announce);
  virtual void SetFocus(int announce) { TakeFocus(announce); }
  // Nothing (answers this widget) unless visible and active; the base
  // records the child and answers its parent's answer, or itself at the root.
  virtual CWidget* SetFocusChild(CWidget* child, CWidget* target, int announce);
  virtual CWidget* GetFocusChild() const { return m_focusChild; }
  // Met on the focus path from the backdrop down.
  int HasFocus();

  // Coordinates, converted in place. The root conversions run from the
  // root's outer coordinates (screen positions under a backdrop); the window
  // ones from the root's own.
  tCPoint& PointToParent(tCPoint& point) const { return point = point + GetTopLeft(); }
  tCRect& RectToParent(tCRect& rect) const { return rect = rect + GetTopLeft(); }
  tCPoint& PointFromParent(tCPoint& point) const { return point = point - GetTopLeft(); }
  tCRect& RectFromParent(tCRect& rect) const { return rect = rect - GetTopLeft(); }
  virtual void RootToLocalPoint(tCPoint& point);
  virtual void RootToLocalRect(tCRect& rect);
  virtual void LocalToRootPoint(tCPoint& point);
  virtual void LocalToRootRect(tCRect& rect);
  virtual void WindowToLocalPoint(tCPoint& point);
  virtual void WindowToLocalRect(tCRect& rect);
  virtual void LocalToWindowPoint(tCPoint& point);
  virtual void LocalToWindowRect(tCRect& rect);

  // Moving by copying pixels: a widget that moved without changing size has
  // the visible part of its old pixels copied to the new place in the
  // backdrop's window and repaints only the rest. Frames and regions are in
  // the parent's coordinates; 0 or the first error.
  virtual int BlitMove(const tCRect& oldFrame, const tCRect& newFrame);
  // Copies what is visible at both places and invalidates the rest.
  virtual int BlitRegion(const CRegion& region, tCPoint offset);
  // Adds the areas of everything in front of this widget, moved by the
  // offset, up to the root; 5 when the region cannot grow.
  virtual int CollectFrontAreas(CRegion& region, tCPoint offset);
  // Queues the copies in an order that never overwrites a source still to
  // be copied.
  virtual int BlitRects(const CRegion& region, tCPoint offset);

  // Invalidation: rectangles travel up to the root, which records them;
  // Present travels up and the root copies what was repainted to its
  // window. A widget without parent does nothing with either.
  virtual void InvalidateRect(const tCRect& rect, int present);
  // The rectangle in parent coordinates.
  virtual void InvalidateInParent(const tCRect& rect, int present);
  void InvalidateDrawnArea(int present);
  void Invalidate(int present);
  void InvalidateSelf(int present);
  // What a plain widget shows of a rectangle is its children.
  void InvalidateTransparent(const tCRect& rect, int present);
  virtual void Present();
  // The rectangle clipped to the frame.
  virtual void InvalidateRectInFrame(const tCRect& rect, int present);

  // Drawing into the target image, whose origin is moved by each widget's
  // frame position while that widget draws, so that every widget draws in
  // its own coordinates. Rectangles are in the parent's coordinates unless
  // said otherwise, opacity is 0 to 255; the first error ends the drawing.
  virtual int Draw(const tCRect& rect, CImage* target, int opacity);
  // Own coordinates: the draw callback when installed, else OnDraw.
  int DrawContent(const tCRect& rect, CImage* target, int opacity);
  // What the widget shows of its own; the base shows nothing.
  virtual int OnDraw(const tCRect& rect, CImage* target, int opacity);
  // Own coordinates: the children from lastIndex down to 0 (back to front),
  // then the over effects.
  int DrawChildren(const tCRect& rect, CImage* target, int opacity, int lastIndex);
  // Draws only what lies in front of the front-most opaque widget under the
  // rectangle and puts what that widget covered (own coordinates) into
  // covered, which is empty on entry.
  virtual int Render(const tCRect& rect, CImage* target, int opacity, tCRect& covered);
  // Repaints the rectangle (in the root's parent coordinates) of the tree
  // under the root: what opaque widgets cover through Render, the rest by
  // drawing.
  static int RenderFromRoot(const tCRect& rect, CWidget* root, CImage* target);
  // The traversal of Draw with OnPreDraw and the effects' DrawToImage.
  int PreDraw(const tCRect& rect, CImage* target, int opacity);
  virtual int OnPreDraw(const tCRect& /*rect*/, CImage* /*target*/, int /*opacity*/) { return 0; }
  // Own coordinates.
  int DrawUnderEffects(const tCRect& rect, CImage* target, int opacity);
  int DrawContentEffects(const tCRect& rect, CImage* target, int opacity);
  int DrawOverEffects(const tCRect& rect, CImage* target, int opacity);
  int DrawEffectGroup(int group, const tCRect& rect, CImage* target, int opacity);
  int PreDrawEffectGroup(int group, const tCRect& rect, CImage* target, int opacity);

  // Effects, owned, four in each group. A setter deletes what the slot
  // held, attaches the effect, applies it and repaints; an index outside
  // 0..3 answers 6 and leaves the effect with the caller. The getters give
  // null there, the removers do nothing.
  int SetUnderEffect(CWidgetEffectBase* effect, int index, int present);
  int SetContentEffect(CWidgetEffectBase* effect, int index, int present);
  int SetOverEffect(CWidgetEffectBase* effect, int index, int present);
  // Rebuilds the effect from the widget and repaints the old and the new
  // drawn area; the effect's error.
  virtual int ApplyEffect(CWidgetEffectBase* effect, int present);
  int ReapplyEffects();
  void RemoveUnderEffect(int index);
  void RemoveContentEffect(int index);
  void RemoveOverEffect(int index);
  void RemoveAllEffects();
  // Clears every slot that holds the effect without deleting it: its owner
  // takes it back.
  void ForgetEffect(const CWidgetEffectBase* effect);
  CWidgetEffectBase* GetUnderEffect(int index) const;
  CWidgetEffectBase* GetContentEffect(int index) const;
  CWidgetEffectBase* GetOverEffect(int index) const;
  // This widget's first effect of the kind, else its parent's.
  CWidgetEffectBase* FindEffect(int32_t typeCode);
  // The drawn area becomes the frame extended by every effect's rectangle.
  void UpdateEffectMargins();
  // Tells the effects of the subtree that the widget's area (in this
  // widget's parent coordinates) changed.
  int NotifyAreaChanged(CWidget* widget, const tCRect& rect);
  int HasEffects() const;
  // The effects leave their slots without being deleted or rebuilt, for a
  // widget that changes size under them; PutBackEffects fills the slots
  // again as they were.
  SEffectSlots TakeEffects();
  void PutBackEffects(const SEffectSlots& effects);

  // The widget's coverage written into an 8-bit mask; the base writes none.
  virtual int BuildHitMask(CImage8* /*mask*/) { return 0; }

  // Parts of the drawn area (own coordinates) that the widget paints fully;
  // the rest of it is see-through.
  int AddOpaqueArea(const tCRect& rect);
  int RemoveOpaqueArea(const tCRect& rect);
  void ClearOpaqueAreas();
  const CRegion& GetOpaqueAreas() const { return m_opaqueAreas; }
  const CRegion& GetSeeThroughAreas() const { return m_seeThroughAreas; }

  // Hit testing, point in own coordinates: the base is hit when its hit
  // threshold is non-zero. HitTestPoint serves touch gestures.
  virtual int HitTest(tCPoint point);
  virtual int HitTestPoint(tCPoint point) { return HitTest(point); }
  // The front-most visible, active widget of the subtree that is hit at the
  // point (in parent coordinates), whatever its event bits; 0.
  virtual int FindWidgetAt(CWidget** out, tCPoint point);
  // The same with the point in own coordinates; the widget or null.
  virtual CWidget* HitWidgetAt(tCPoint point);

  // Dispatch. Each answers the first non-zero result of a handler or
  // callback; the handled word stops the walk once it is set, naming the
  // widget that took the event. Points are in the parent's coordinates.
  // Keys follow the focus path; pointer events go front to back to the
  // widget under the point, a parent hearing of one only when no child
  // consumed it. A handler may delete widgets: a walk never touches them
  // again, and a targeted event whose taker went with them ends, taken in
  // the name of the nearest widget that is left.
  virtual int HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value);
  virtual int DispatchKeyDown(CWidget** handled, int value);
  virtual int DispatchKeyUp(CWidget** handled, int value);
  virtual int DispatchTimer(CWidget** handled, int value);
  virtual int DispatchTick();
  virtual int DispatchMouseMove(CWidget** handled, tCPoint point);
  virtual int DispatchLeftDown(CWidget** handled, tCPoint point);
  virtual int DispatchLeftUp(CWidget** handled, tCPoint point);
  virtual int DispatchMiddleDown(CWidget** handled, tCPoint point);
  virtual int DispatchMiddleUp(CWidget** handled, tCPoint point);
  virtual int DispatchWheel(CWidget** handled, int first, int second, tCPoint point);
  virtual int DispatchRightDown(CWidget** handled, tCPoint point);
  virtual int DispatchRightUp(CWidget** handled, tCPoint point);
  // Phase 0 lets the widget under the point claim the gesture by writing
  // its address into the handled word; phases 1 and 2 reach the claimer.
  virtual int DispatchGesture(CWidget** handled, tCPoint point, const SGestureRecord& record,
                              int phase);

 protected:
  // What a class collects from its chunks for after the hierarchy; a class
  // with more to collect answers a holder of its own.
  virtual CWidgetDataHolder* NewDataHolder();
  // Applies what the holder collected, once the children are built.
  virtual int FinishDataBlock(CWidgetDataHolder& /*holder*/, tCStream* /*file*/) { return 0; }
  // The flag alone, without the repaint of SetVisible: for a widget that
  // must not show half-finished geometry while it lays itself out.
  void SetVisibleFlag(int visible) { m_visible = visible ? 1 : 0; }

 private:
  struct PointerEvent;

  int SetEffectAt(int group, CWidgetEffectBase* effect, int index, int present);
  CWidgetEffectBase* GetEffectAt(int group, int index) const;
  void RemoveEffectAt(int group, int index);
  // The drawing of an opaque widget (or opaque area) over the clip.
  int RenderOpaque(const tCRect& clip, CImage* target, int childOpacity);
  // Render's step for a widget with opaque areas.
  int RenderOpaqueAreas(const tCRect& clip, CImage* target, int childOpacity);
  // InvalidateTransparent's step for one part (own coordinates).
  void InvalidateChildrenIn(const tCRect& part);
  // The traversal shared by Draw and PreDraw.
  int DrawPass(const tCRect& rect, CImage* target, int opacity, bool preDraw);

  // A widget destroyed by an event has had it: the nearest survivor above
  // it takes the event in its name, so that nothing behind hears it.
  static int TakenBy(CWidget** handled, CWidget* survivor) {
    *handled = survivor;
    return 0;
  }
  bool TakesEvents(WidgetEventMask bit) const {
    return m_visible && m_active && (m_eventMask & bit);
  }
  template <class Function>
  Function CallbackAt(int index) const {
    return reinterpret_cast<Function>(m_callbacks[index].function);
  }
  template <class Function>
  CWidget* InstallCallback(int index, WidgetEventMask bits, Function function, intptr_t data);
  template <class Function>
  void InstallCallbackDeep(CWidget* (CWidget::*setter)(Function, intptr_t), WidgetEventMask bit,
                           Function function, intptr_t data, int skipSelf);

  int CallKeyHandler(int index, int (CWidget::*handler)(CWidget**, int), CWidget** handled,
                     int value);
  int DispatchKey(int index, int (CWidget::*handler)(CWidget**, int),
                  int (CWidget::*dispatch)(CWidget**, int), CWidget** handled, int value);
  int DispatchPointer(const PointerEvent& event, CWidget** handled, tCPoint point);
  int CallPointerHandler(const PointerEvent& event, CWidget** handled, tCPoint point);
  int ClaimGesture(CWidget** handled, tCPoint point, const SGestureRecord& record);
  int DeliverGesture(CWidget** handled, tCPoint point, const SGestureRecord& record, int phase);
  int CallGestureHandler(CWidget** handled, tCPoint point, const SGestureRecord& record, int phase);

  // Deleting or detaching: the child's area is repainted when it showed.
  int RemoveChildAt(int index, int present, bool destroy);
  int RemoveChild(CWidget* child, int present, bool destroy);
  // Takes the child out of the list at the index and out of this widget's
  // focus path; its parent link is cleared.
  void ReleaseChildAt(int index);
  // Clears the focus path that leads to the child, up the chain.
  void ForgetFocusChild(const CWidget* child);
  // A child's own kind of repaint, as when it is added.
  void RepaintChild(CWidget* child);
  // This widget's own kind of repaint, for visibility and opacity changes.
  void RepaintByKind();
  tCRect ParentBounds() const;
  int LayOutResized(int present);
  tCRect OwnDrawnArea() const { return m_drawnArea - GetTopLeft(); }
  // The stored position that puts the frame's start at the target along an
  // axis, keeping the far-edge modes.
  float PositionForFrameStart(int axis, int target) const;

  int32_t m_userValues[kUserSlots] = {};
  tCBaseObject* m_userObjects[kUserSlots] = {};
  WidgetCallback m_callbacks[kCallbackCount];
  WidgetEventMask m_eventMask = kEventNotification;
  tCRect m_frame;
  tCRect m_drawnArea;
  tCArray<CWidget*> m_children;
  CWidget* m_parent = nullptr;
  int m_keepInParent = 0;
  int m_focusable = 1;
  int m_visible = 0;
  int m_active = 1;
  CWidget* m_focusChild = nullptr;
  int m_modalFlag = 0;
  int m_opacity = 255;
  int m_hitThreshold = 0;
  int m_propagateOpacity = 1;
  int m_opaque = 0;
  int m_moveByBlit = 0;
  // Set while Render paints the widget's opaque areas.
  int m_rendering = 0;
  SWidgetAxis m_axes[2];
  CWidgetEffectBase* m_effects[kEffectGroups][kEffectSlots] = {};
  CRegion m_opaqueAreas;
  CRegion m_seeThroughAreas;
};
