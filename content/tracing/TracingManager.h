#pragma once
#include <cstdint>

#include "content/tracing/TurnedVeilSamples.h"
#include "paint/CanvasTracing.h"
#include "paint/TracingPlacement.h"

class CCanvas;
class CImage;
class CImNav;
class tCStream;
struct XFormRecord;

// The tracing image laid under the paint of one canvas: a picture shown
// through a white veil, placed by a scale mode, scale and offset, whose
// colours tools may take and which can be painted into the current layer.
// The canvas hands it every message first; drawing and colour sampling are
// called directly.
class CTracingManager : public CCanvasTracing {
 public:
  // The messages it answers besides the base's: a picture handed over
  // (pointer; the manager takes it), the picture asked for (pointer to a
  // picture pointer), opacity, scale and the reserved value (pointers to
  // float), the offset (pointer to two int32), the picture painted into
  // the current layer, and the on-canvas transform started.
  static constexpr uint32_t kMessageSetImage = 0xFF000028u;
  static constexpr uint32_t kMessageGetImage = 0xFF00002Bu;
  static constexpr uint32_t kMessageOpacity = 0xFF00002Eu;
  static constexpr uint32_t kMessageScale = 0xFF00002Fu;
  static constexpr uint32_t kMessageReserved = 0xFF000030u;
  static constexpr uint32_t kMessageOffset = 0xFF000031u;
  static constexpr uint32_t kMessageToPaint = 0xFF000036u;
  static constexpr uint32_t kMessageBeginTransform = 0xFF001121u;
  // Sent to the backbone: the painting changed; redraw; the paint colour.
  static constexpr uint32_t kNotifyModified = 0xFF00000Du;
  static constexpr uint32_t kRequestRedraw = 0xFF001001u;
  static constexpr uint32_t kNotifyPaintColour = 0xF1000002u;

  CTracingManager() = default;
  ~CTracingManager() override;
  CTracingManager(const CTracingManager&) = delete;
  CTracingManager& operator=(const CTracingManager&) = delete;

  void SetCanvas(tCCmdTarget* canvas) override;
  CCanvas* GetCanvas() const { return m_canvas; }
  // The stored settings, as given (nothing is range-checked here; the
  // placement holds them to their ranges where they are used).
  void SetScaleMode(int mode) override { m_scaleMode = mode; }
  int GetScaleMode() const { return m_scaleMode; }
  void SetAutoTrace(int on) { m_autoTrace = on; }
  int GetAutoTrace() const { return m_autoTrace; }
  int IsShown() const { return m_visible; }
  float GetOpacity() const { return m_opacity; }
  float GetScale() const { return m_scale; }
  float GetReservedValue() const { return m_reserved; }
  tCPoint GetOffset() const { return m_offset; }
  CImage* GetImage() const { return m_picture; }

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Decodes an image file into a new picture and hands it round with
  // kMessageSetImage: 6 without a stream, 5 out of memory, 16 when it does
  // not decode or has no pixels (the picture held stays in all three), else
  // the hand-round's answer.
  int LoadFromStream(tCStream* stream);
  // Takes the picture (null drops it); the old one is deleted unless a
  // resource pool owns it or it is the same. Redraws. 0.
  int SetImage(CImage* picture);
  // Drops the picture without a message, before a painting is read.
  void ClearForDocument(int present);

  int TracesColour() const override { return m_picture && m_autoTrace; }
  // The picture's colour under a window point; 0 outside it, on its last
  // row and column, and while it traces no colour.
  PixelARGB GetTraceColour(int x, int y) const override;
  // Makes the picture's colour under the window point the paint colour
  // (opaque) when it has any alpha: 0.
  int PickUpTracingColour(tCPointF point) override;

  // The veil and picture over a band of the view (view pixels relative to
  // the view rectangle) or, for a turned view, over the band whose top-left
  // pixel lies at the window origin: 0, or 5 when the picture cannot be
  // read.
  int DrawAxisAligned(const tCRect& band, CImNav& out) const override;
  int DrawRotated(tCPoint origin, CImNav& out) const override;

  // Starts moving and scaling the picture with the transform overlay in
  // scale modes 3 and 4, while shown, with a picture and an opacity.
  void BeginTransform();
  // The overlay's notifications: the record's position and scale become
  // the offset and scale; on the apply (11) a recording script keeps them.
  static int OnTransformChanged(tCCmdTarget* target, uint32_t userLow, uint32_t userHigh,
                                XFormRecord* record, int code);

  // The placement on this canvas; false without canvas or picture.
  bool GetPlacement(TracingPlacement* placement) const;

 private:
  // Sends kNotifyModified: the painting changed.
  void MarkModified();
  void Redraw() const;
  // Redraws while shown with a picture.
  void RedrawIfShown() const;
  int SetVisibility(int64_t value);
  int PaintIntoLayer();
  // Deletes the picture unless pooled.
  void DropPicture();

  CCanvas* m_canvas = nullptr;
  CImage* m_picture = nullptr;
  int32_t m_visible = 0;
  int32_t m_autoTrace = 1;
  int32_t m_scaleMode = kTraceInsideFit;
  float m_opacity = kDefaultTraceOpacity;
  float m_reserved = 0.0f;
  float m_scale = kDefaultTraceScale;
  tCPoint m_offset;
  // Bumped whenever a picture is handed over or dropped.
  uint64_t m_pictureGeneration = 0;
  mutable CTurnedVeilSamples m_turnedSamples;
};

// Every canvas made after this gets a tracing manager.
void RegisterTracingManagerCreator();
