#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/ResourcePool.h"
#include "paint/LayerArray.h"

struct CCanvasInfo;
class CImage;
class CImage8;
class CLayer;
class CLayerBase;
class CLayerCanvas;

// What CLayerManager::CountLayers counts and answers.
struct SLayerCountQuery {
  // A group header's index, or -1 for the whole stack.
  int32_t groupIndex = -1;
  int32_t contentOnly = 0;
  int32_t directMembersOnly = 0;
  // Written by the count.
  int32_t count = 0;
};

// What ResetForNewPainting sets the stack up for.
struct SCanvasSetUp {
  int width = 0;
  int height = 0;
  // The surface to take; null for the default surface.
  const CCanvasInfo* surface = nullptr;
};

// The ordered layer stack of one canvas, index 0 the bottom of the
// composite. Beside the layers it keeps the current layer (the one tools
// paint into), a scratch paint layer outside the stack and the canvas
// surface settings. It owns every layer object in the stack.
//
// The state each layer derives from its groups is valid only after
// RefreshLayerStates, which every structural change ends with. UI thread
// only: the renderer's workers read the stack while the UI thread waits.
class CLayerManager : public tCCmdTarget {
 public:
  // Sent to the backdrop with the index of an empty entry that was dropped.
  static constexpr uint32_t kMessageEntryDropped = 0xFF001011u;
  // Sent to the backbone: make the layer at *(int32*)payload current.
  static constexpr uint32_t kMessageMakeCurrent = 0xFF001004u;
  // Sent to the backbone: end the layer transform, applying it (1) or not.
  static constexpr uint32_t kMessageEndLayerTransform = 0xFF001021u;
  // Sent to the backdrop when another layer became current.
  static constexpr uint32_t kMessageCurrentChanged = 0xFF001005u;

  CLayerManager();
  ~CLayerManager() override;
  CLayerManager(const CLayerManager&) = delete;
  CLayerManager& operator=(const CLayerManager&) = delete;

  // Makes the layer at *(int32*)payload current (0xFF001004).
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Null when the index is outside the stack.
  CLayerBase* GetLayer(int index) const;
  int GetLayerCount() const { return layers.GetCount(); }
  CLayerArray& GetLayers() { return layers; }
  // Clamps the current index into the stack (left as it is for an empty
  // stack), stores and returns it.
  int ClampCurrentIndex();
  // Null for an empty stack.
  CLayerBase* GetCurrentLayer();
  int GetCurrentIndex() const { return currentIndex; }
  void SetCurrentIndex(int index) { currentIndex = index; }
  // The first entry equal to the pointer, -1 when absent.
  int IndexOfLayer(const CLayerBase* layer) const;

  // Drops empty entries, recomputes what every layer derives from its
  // groups and keeps the current layer a content layer.
  void RefreshLayerStates();
  // The layer at the index when it is paint (or, allowed, text or
  // sticker); else the nearest such layer below, then above, which is made
  // current through the backbone. Null when there is none.
  CLayerBase* EnsureContentLayerCurrent(int index, int allowTextAndSticker);
  // 1 when the layer (or the group) at the index may go because content
  // remains elsewhere.
  int CanDeleteLayer(int index);
  // Fills query.count; answers the entry's kind when the requested entry is
  // not a group header.
  int CountLayers(SLayerCountQuery* query);
  // Whether a transform of the layer (-1: of every layer) that scales the
  // axes apart must first turn text or sticker layers into paint. Only asks.
  int TransformNeedsConversion(int index);
  // The answer of the transform prompt: 0 cancel, 1 turn into paint and
  // apply, 2 apply as they are. Always 0.
  int AnswerTransformPrompt(int answer);
  // A new coverage image of a content layer (the caller owns it) and its
  // top-left cell in origin; null otherwise.
  CImage8* MakeLayerMaskImage(int index, int margin, tCPoint* origin);
  int CanPaste();
  // The move tool pressing at a canvas point: 2 when nothing was hit, else
  // the result of the transform that was started.
  int PickLayerForMove(tCPointF point, int autoPick);

  // One empty paint layer of the size, current and still open in kind,
  // a scratch layer of the size, and the request's surface (the default
  // one without a surface).
  int ResetForNewPainting(const SCanvasSetUp& request);

  CLayer* GetScratchLayer() { return scratchLayer; }
  CLayerCanvas* GetCanvas() const { return canvas; }
  void SetCanvas(CLayerCanvas* owner) { canvas = owner; }

 private:
  // The stack position of a group header's end marker, searching from the
  // given index in the given direction; -1 when there is none.
  int FindEndMarker(int header, int from, int step) const;
  void MakeCurrentThroughBackbone(int index);
  // 1 when a text or sticker layer stands among the entries from..to.
  int HasTextOrSticker(int from, int to) const;

  CLayerArray layers;
  CLayer* scratchLayer = nullptr;
  int currentIndex = 0;
  int autoName = 0;
  uint32_t canvasColour = 0xFFFFFFFAu;
  uint32_t paperColour = 0xFFFFFFFAu;
  float shine = 0.2f;
  float depth = 0.5f;
  float reflect = 0.0f;
  float scale = 0.5f;
  float opacity = 1.0f;
  int surfaceFlag = 1;
  CImage8* grainImage = nullptr;
  CImage* filterSourceImage = nullptr;
  CImage* filterWorkImage = nullptr;
  int filterLayerIndex = -1;
  CLayerCanvas* canvas = nullptr;
  CResourcePool pool;
};
