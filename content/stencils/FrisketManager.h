#pragma once
#include <cstdint>
#include <memory>

#include "content/stencils/FrisketHost.h"
#include "framework/base/Array.h"
#include "framework/base/Geometry.h"
#include "framework/base/Random.h"
#include "paint/CanvasStencils.h"
#include "paint/undo/UndoStencil.h"
#include "ui/manager/UIBaseObject.h"

class CBackdrop;
class CTN3ResourceCollection;
class CTextList;
class tCFRef;
class tCString;
class CCanvas;
class CFrisketWidget;
class CImage8;
class CImageBase;
class CWidget;
struct SGestureRecord;
struct XFormRecord;
class tCStream;

// What the stencil messages carry.
struct StencilValueRequest {
  CFrisketWidget* stencil = nullptr;
  union {
    int32_t i;
    float f;
  } value{0};
};

struct StencilAddedNotice {
  int32_t index = 0;
  CFrisketWidget* stencil = nullptr;
};

struct CanvasResizeInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t unread[2] = {0, 0};
  int32_t scaleContent = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
};

// x or y -1 places at random, -2 at the pointer.
struct StencilCreateRequest {
  CImage8* image = nullptr;
  int32_t shape = 0;
  int32_t mode = 0;
  int32_t x = -1;
  int32_t y = -1;
};

// The one stencil manager: the list of stencils, rulers and guides over the
// canvas (children of the main backdrop's stencil container), their
// messages and undo requests, and the two images made from the visible
// ones: the low byte of the canvas's protection mask, which holds paint
// back, and the window-sized edge image along which strokes are led.
class CTN3FrisketManager : public CTN3UIBaseObject, public CFrisketHost, public CCanvasStencils {
 public:
  static constexpr int kContainerId = 7;
  // The pin marker's widget resource (100901 is the reference handle's).
  static constexpr int kPinResource = 100915;
  // Edge values from this up lie inside a ruler or guide.
  static constexpr int kInside = 128;

  // Messages taken.
  static constexpr uint32_t kMessageSetCanvas = 0xFF001007u;
  static constexpr uint32_t kMessageRebuildAll = 0xFF00104Au;
  static constexpr uint32_t kMessageCursorQuery = 0xFF00104Bu;
  static constexpr uint32_t kMessageRulerResolution = 0xFF00106Au;
  static constexpr uint32_t kMessageRulerUnit = 0xFF00106Bu;
  static constexpr uint32_t kMessagePaintChanged = 0xFF001070u;
  static constexpr uint32_t kMessageUndoDone = 0xFF001099u;
  static constexpr uint32_t kMessageCreateShape = 0xFF001086u;
  static constexpr uint32_t kMessageViewChange = 0xFF001087u;
  static constexpr uint32_t kMessageMode = 0xFF001089u;
  static constexpr uint32_t kMessageRemove = 0xFF00108Au;
  static constexpr uint32_t kMessageRemoveQuietly = 0xFF00108Bu;
  static constexpr uint32_t kMessageCanvasResize = 0xFF00108Du;
  static constexpr uint32_t kMessageFromLayer = 0xFF00108Eu;
  static constexpr uint32_t kMessageFlipHorizontal = 0xFF00108Fu;
  static constexpr uint32_t kMessageFlipVertical = 0xFF001090u;
  static constexpr uint32_t kMessageInvert = 0xFF001091u;
  static constexpr uint32_t kMessageCount = 0xFF001093u;
  static constexpr uint32_t kMessageAtIndex = 0xFF001094u;
  static constexpr uint32_t kMessageWithId = 0xFF001095u;
  static constexpr uint32_t kMessageRefresh = 0xFF001096u;
  static constexpr uint32_t kMessageRead = 0xFF001098u;
  static constexpr uint32_t kMessageResetPin = 0xFF00109Au;
  static constexpr uint32_t kMessageRotation = 0xFF00109Bu;
  static constexpr uint32_t kMessageScale = 0xFF00109Cu;
  static constexpr uint32_t kMessageAspect = 0xFF00109Du;
  static constexpr uint32_t kMessageResetSize = 0xFF00109Eu;
  static constexpr uint32_t kLastMessage = 0xFF00110Du;
  static constexpr uint32_t kMessageSaveSettings = 0xFF0010EEu;
  // Messages sent.
  static constexpr uint32_t kMessageWillChange = 0xFF001071u;
  static constexpr uint32_t kMessageWillRemove = 0xFF001072u;
  static constexpr uint32_t kMessageCreatedFromData = 0xFF001073u;
  static constexpr uint32_t kMessageCreatedFromLayer = 0xFF001074u;
  static constexpr uint32_t kMessageAdded = 0xFF001085u;
  static constexpr uint32_t kMessagePaintingChanged = 0xFF00000Du;
  static constexpr uint32_t kMessageViewAnnounce = 0xFF001088u;
  static constexpr uint32_t kMessageRemoved = 0xFF00108Cu;
  static constexpr uint32_t kMessageThumbnailChanged = 0xFF001092u;
  static constexpr uint32_t kMessageLayerStencilMade = 0xFF0010A0u;

  CTN3FrisketManager();
  ~CTN3FrisketManager() override;

  // Asks the backbone for the canvas; over a backdrop, finds the stencil
  // container (child 7). 0; 22 when a backdrop has no container.
  int Init(CBackdrop* backdrop);
  // For tests and for a backdrop built later.
  void SetCanvas(CCanvas* canvas);
  void SetContainer(CWidget* container) { m_container = container; }
  CWidget* GetContainer() const { return m_container; }
  CCanvas* GetCanvas() const { return m_canvas; }

  int GetCount() const { return m_stencils.GetCount(); }
  CFrisketWidget* GetAt(int index) const;
  CFrisketWidget* FindById(int32_t id) const;
  int IndexOf(const CFrisketWidget* stencil) const;
  // The listed stencil a message payload names, as a stencil or as the
  // undo records name it; null for any other value.
  CFrisketWidget* StencilOfPayload(int64_t payload) const;

  // Creation: each ends in AddStencil. CreateStencil takes the request's
  // picture in every case, also when it makes nothing (null).
  CFrisketWidget* CreateStencil(StencilCreateRequest* request);
  // Exactly one source: a stream with shape 0, or a generated shape
  // without one; 6 otherwise, nothing made.
  int CreateStencilFromData(int32_t id, int shape, int mode, tCPointF pin, float scale,
                            float rotation, tCPointF position, tCStream* stream);
  int CreateStencilFromLayer(StencilFromLayerRequest* request);
  int ReadStencil(tCStream* stream, int64_t size);
  int AddStencil(CFrisketWidget* stencil, float scale, float rotation, tCPointF position);
  // The entry script playback reaches: CreateStencilFromData.
  virtual int AddStencilFromStream(uint32_t id, int kind, int displayType, tCPointF position,
                                   float scale, float rotation, tCPointF pin, tCStream* stream);

  // Called by the stencil's destructor.
  int RemoveStencil(CFrisketWidget* stencil);
  int SetAllShown(int shown);
  // Both images over the stencil's current areas: 0, 6 for null.
  int RefreshStencilAreas(CFrisketWidget* stencil);
  int AdaptToCanvasResize(const CanvasResizeInfo* info);

  // The view mapping without flips, and the two images.
  tCPointF CanvasToViewPoint(tCPointF point) const;
  tCPointF ViewToCanvasPoint(tCPointF point) const;
  int RebuildProtectionMask(const tCRect& oldRect, const tCRect& newRect);
  int RebuildEdgeImage(const tCRect& oldRect, const tCRect& newRect);
  // Paint changed since the last call is pulled back toward the layer
  // stack's protection backup by the mask, and the backup emptied.
  int ApplyProtection();
  CImage8* GetEdgeImage() const { return m_edgeImage.get(); }
  // The edge image at the container's size: 0, 5 when it cannot be made.
  int EnsureEdgeImage();

  // Tool edges.
  double SnapToRulerSide(const CFrisketWidget* stencil, tCPointF windowPoint, int lengthCheck);
  void PushOutOfEdges(tCPointF* point);
  int FollowEdge(tCPointF target, tCArray<tCPointF>* points);
  static void RefineEdgePoint(tCPointF* point, CImageBase* edges);
  tCPointF GetLastEdgePoint() const { return m_lastEdgePoint; }

  // CCanvasStencils: the first point of a stroke is pushed out of the
  // edges, the later ones follow them.
  void BeginStroke() override { m_strokeStarting = 1; }
  int ConstrainPoint(const tCPointF& point, tCArray<tCPointF>* points) override;

  // CFrisketHost.
  CLayerCanvas* GetStencilCanvas() override;
  int RebuildProtection(const tCRect& canvasRect) override;
  int RebuildEdges(const tCRect& windowRect) override;
  void EndOverlayTransform() override;
  int AnnounceChange(CFrisketWidget* stencil) override;
  void ForgetStencil(CFrisketWidget* stencil) override;
  tCCmdTarget* TakeRequestsFor(CFrisketWidget* stencil) override;

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // The pointer handling AddStencil installs. Each writes the stencil into
  // the receiver when it takes the press.
  static constexpr int kMoveTool = 4910;
  static constexpr int kRotateTool = 4911;
  static constexpr int kScaleTool = 4912;
  // A left press: a drag on a ruler's end or with a key held, the
  // transform overlay with the Move tool; 0 without taking the press
  // otherwise.
  int OnStencilLeftDown(CFrisketWidget* stencil, CWidget** receiver, tCPoint point);
  // Moves, turns, scales or stretches the stencil until the left button
  // comes up (or its release is lost); 0 without a drag, else 0 or a
  // rebuild's failure.
  int DragStencil(CFrisketWidget* stencil, CWidget** receiver, tCPoint point);

  // A right press: a drag once the pointer has travelled more than four
  // pixels, else the stencil's context menu. 0.
  int OnStencilRightDown(CFrisketWidget* stencil, CWidget** receiver);
  // The stencil's context menu, the ruler's for a ruler, whose choice goes
  // to the stencil. 0.
  int ShowStencilMenu(CFrisketWidget* stencil);

  // The library of stencil pictures: the stencils' folder beside the
  // program and the user's, made on first use; null when it cannot be.
  CTN3ResourceCollection* GetCollection();
  // A picture the user chooses copied into the category's user folder: 24
  // without the library or the category, else 0 (cancelled, done, or a
  // failure told to the user as 16 with its detail).
  int ImportIntoCategory(int32_t categoryId);
  // The same for the file: nothing is copied unless it decodes as a
  // picture within a mask's sides.
  int ImportFileIntoCategory(int32_t categoryId, const tCFRef& file);
  // The library's check of a new category's name: 0 refuses the name of
  // the pane's row of stencils on the canvas in any letter case, else 1.
  static int CheckCategoryName(tCString name);
  // A choice from the library's menu: on its top level (kCategoryMenu) the
  // value is a command, run; in a category's list it names the item, which
  // the library selects and places as a new stencil. Answers 2.
  int OnMenuCommand(int menuId, int64_t value);
  // The library's selection: the item's picture placed as a new stencil,
  // as a ruler from the rulers' category. 6 for a missing category or
  // item, or the file's or the placing's code.
  static int OnCollectionItemChosen(CTN3ResourceCollection* collection, int32_t categoryId,
                                    int32_t itemIndex);
  static constexpr int kCategoryMenu = 100025;
  // The library's menu at the pointer: the commands that make stencils and
  // rulers, then a list per category. 0; 24 when it cannot be made.
  int ShowCategoryMenu();
  // Follows a stencil just made under the pointer until the button is up;
  // answers 10 until placing by drag comes.
  int TrackNewStencil(CFrisketWidget* stencil, tCPoint point);
  // Set while a pane drags a new stencil out.
  void SetPlacing(int placing) { m_placing = placing; }
  int IsPlacing() const { return m_placing; }

  // Two fingers: the values {scale factor, rotation in turns, translation}
  // relative to the gesture's start; phase 0 start, 1 change, 2 end. 0, or
  // a rebuild's failure at the end.
  int OnStencilManipulation(CFrisketWidget* stencil, CWidget** receiver, const SGestureRecord& m,
                            int phase);

  // The transform overlay on the stencil at the index: 6 for an index out
  // of range, else what the overlay answers. The overlay reports back to
  // OnOverlayTransform with the index and its codes.
  int BeginOverlayTransform(int index);
  int OnOverlayTransform(int index, const XFormRecord& record, int code);

  // What a drag starts from, and how it goes on: one pass per pointer
  // point in window pixels, with the keys and the tool at that moment.
  struct SDragKeys {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool space = false;
  };
  struct SStencilStart {
    tCPointF position;
    tCPointF pinOffset;
    float scale = 1.0f;
    float rotation = 0.0f;
    float aspect = 1.0f;
    float rulerLength = 0.0f;
    tCRect canvasBounds;
    tCRect window;
  };
  struct SStencilDrag {
    CFrisketWidget* stencil = nullptr;
    int tool = 0;
    // -1 the body, 0 or 1 a ruler's end.
    int end = -1;
    tCPointF press;
    // The pin point in the window, and the press's direction from it.
    tCPointF pin;
    float pressAngle = 0.0f;
    SStencilStart start;
    bool changed = false;
    // From the pointer to the grabbed end of a ruler, in the window.
    bool gripped = false;
    tCPointF grabOffset;
  };
  // The start state and the handled look; false for a stencil not listed.
  bool BeginStencilDrag(SStencilDrag& drag, CFrisketWidget* stencil, tCPointF press, int end,
                        int tool);
  int DragPass(SStencilDrag& drag, tCPointF point, const SDragKeys& keys);
  // Pending protection, the look at rest and the rebuilds over the start
  // and the new areas: 0 or the rebuild's failure.
  int EndStencilDrag(SStencilDrag& drag);
  int CurrentTool();
  // Lifts the shadow and shows the quick picture while handled.
  static void SetHandledLook(CFrisketWidget* stencil, int handled);

 private:
  int OnPropertyMessage(uint32_t code, int64_t payload, int set);
  int OnRealMessage(uint32_t code, StencilValueRequest* request, int set);
  int OnRemoveMessage(int64_t payload);
  // A stencil menu's choice or the rotation prompt's answer, for the
  // stencil that opened it, while it is still on the canvas.
  int PassRequestAnswer(uint32_t code, tCCmdTarget* sender, int64_t payload);
  int OnViewChange(int64_t payload);
  int RebuildAll();
  // The areas a property change touches, before and after, by mode.
  int RefreshChanged(CFrisketWidget* stencil, const tCRect& oldCanvas, const tCRect& oldWindow);
  // The canvas's edge-guide and protection flags, and the constraint handed
  // to the canvas while there are stencils.
  void SyncCanvasStencils();
  float ViewSize() const;
  int DirectPath() const;

  CCanvas* m_canvas = nullptr;
  tCArray<CFrisketWidget*> m_stencils;
  tCPointF m_lastEdgePoint;
  tCRandom m_random;
  CWidget* m_container = nullptr;
  std::unique_ptr<CImage8> m_edgeImage;
  // The one touch gesture and the one overlay interaction that can run at
  // a time.
  SStencilDrag m_touch;
  SStencilDrag m_overlay;
  int m_strokeStarting = 0;
  int m_removingAll = 0;
  int m_placing = 0;
  // The stencil whose menu or rotation prompt is open.
  CFrisketWidget* m_requestStencil = nullptr;
  std::unique_ptr<CTN3ResourceCollection> m_library;
  // The library's menu while it is open.
  std::unique_ptr<CTextList> m_menuList;
};
