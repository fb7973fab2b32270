#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "ui/kit/FloatingPane.h"

class CImage;
class CImageBase;
class CRotaterWidget;
class tCStream;

// One floating reference picture: a light pane (layout 100900) in the
// reference container, whose picture widget shows the source picture
// fitted, zoomed and panned inside a light frame and turned by any angle,
// with a soft shadow under it and a small handle on its upper edge.
class CTN2Reference : public CTN2Pane {
 public:
  static constexpr int kLayoutId = 100900;
  static constexpr int kHandleId = 100901;
  static constexpr int kImageWidgetId = 100903;
  static constexpr int kStripId = 100906;
  static constexpr uint32_t kMessageViewChanged = 0xFF0010A5u;
  static constexpr uint32_t kMessageVisibility = 0xFF0010A8u;
  // The pane is the picture widget grown by these.
  static constexpr int kPaneExtraWidth = 26;
  static constexpr int kPaneExtraHeight = 32;
  static constexpr uint32_t kFrameColour = 0xFFF8F8FFu;
  static constexpr uint32_t kEmptyColour = 0xFFF0F0F8u;
  // What a painting file's record may ask for the picture widget's side.
  static constexpr int kSmallestSide = 16;
  static constexpr int kLargestSide = 16384;

  CTN2Reference();
  ~CTN2Reference() override;

  // Shows the window with the picture the stream holds (null: the picture
  // it has, as read from a record).
  int ShowFromStream(tCStream* stream, int transition, int redraw);

  // The record in a painting file: the picture as PNG and the placement.
  int WriteRecord(tCStream* stream);
  int ReadRecord(tCStream* stream, int64_t limit);

  virtual int RenderView(CImage* display, CImageBase* source);
  int Layout(int present);
  void RenderThumbnail(CImage* thumbnail);
  void ZoomBy(float dx);
  void PanBy(float dx, float dy);
  int ResetView(int present);
  int ApplyTransform(tCPointF centreFraction, tCPointF size, float zoom, float rotation,
                     tCPointF pan);
  int SetVisible(int visible, int present);
  int IsVisible() const;
  int SetSourceImage(CImageBase* image);
  void RecordTransform(int index);

  CRotaterWidget* GetImageWidget() const { return m_imageWidget; }
  CImageBase* GetSourceImage() const { return m_sourceImage; }
  CImage* GetDisplayImage() const;
  int GetSide() const { return m_side; }
  float GetZoom() const { return m_zoom; }
  tCPointF GetPan() const { return m_pan; }
  void SetZoom(float zoom) { m_zoom = zoom; }
  void SetPan(tCPointF pan) { m_pan = pan; }
  float GetPendingRotation() const { return m_pendingRotation; }
  tCPoint GetPendingSize() const { return m_pendingSize; }
  tCPointF GetPendingCentre() const { return m_pendingCentre; }
  float GetPendingZoom() const { return m_pendingZoom; }
  tCPointF GetPendingPan() const { return m_pendingPan; }
  // The centre of the pane over the backdrop's size.
  tCPointF CentreFraction() const;

  // The picture fitted into the available area: never enlarged.
  static tCPoint FittedSize(tCPoint source, tCPoint available);
  // The area of a parent a window may fill: less 1/15 of each side.
  static tCPoint AvailableArea(tCPoint parent);

 protected:
  int BuildContent(int first, int second, int stream, int reload) override;
  int OnShown() override;
  int OnHidden() override;
  int OnBackdropResized(int previousWidth, int previousHeight) override;

 private:
  int LoadSource(tCStream* stream);
  tCPoint BackdropSize() const;
  tCPoint ParentSize() const;

  CRotaterWidget* m_imageWidget = nullptr;
  int32_t m_side = 300;
  CImageBase* m_sourceImage = nullptr;
  CWidget* m_strip = nullptr;
  float m_zoom = 1.0f;
  tCPointF m_pan;
  float m_pendingRotation = 0.0f;
  tCPoint m_pendingSize;
  tCPointF m_pendingCentre;
  float m_pendingZoom = 1.0f;
  tCPointF m_pendingPan;
  // Show hands the stream through BuildContent's int arguments no further
  // than this: the window keeps it for the call.
  tCStream* m_buildStream = nullptr;
};
