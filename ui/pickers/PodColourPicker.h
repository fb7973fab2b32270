#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Geometry.h"
#include "framework/imaging/PixelARGB.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CCoWidget;
class CDiamondPicker;
class CImage;
class CImWidget;
class tCStream;

// The pane the colour pod opens in the bottom-right corner: a quarter
// circle round the window's corner with a ring band and an inner quarter
// area that pick the paint colour in one of six colour models, a diamond
// picker in their place in the tint-and-tone mode, a metallic dial, a
// swatch of the colour and a marker on the ring and in the area. It keeps
// no colour that outlives it: the backbone holds the colour and the
// metallic value, the interface manager the mode and the hue and
// saturation remembered while it is closed; the pod follows every change
// announced, its own picks included.
class CTN3PodColourPicker : public CTN3Pane {
 public:
  static constexpr int kPaneId = 122300;
  static constexpr int kStateTag = static_cast<int>(0xFF003E85u);
  // The layout's widgets.
  static constexpr int kBodyId = 122303;
  static constexpr int kSwatchId = 122310;
  static constexpr int kDialId = 122315;
  static constexpr int kInnerId = 122320;
  static constexpr int kRingId = 122325;
  static constexpr int kAutoTraceLabelId = 122322;
  static constexpr int kAutoTraceCompanionId = 122327;
  static constexpr int kInnerMarkerId = 122330;
  static constexpr int kRingMarkerId = 122331;
  // The frame's pictures: the quarter circle, the tint-and-tone mode's, and
  // the size a custom picture is laid into.
  static constexpr int kBackgroundImage = 122301;
  static constexpr int kTintToneBackgroundImage = 122302;
  static constexpr int kCustomFrameImage = 122321;
  static constexpr int kSwatchMenu = 100009;
  // The corner geometry, in pixels from the bottom-right corner.
  static constexpr int kRingInnerRadius = 214;
  static constexpr int kInnerRadius = 96;
  static constexpr int kInnerPaintRadius = 94;
  static constexpr int kDialInnerRadius = 29;
  static constexpr int kDiamondSide = 200;
  static constexpr int kTintToneMode = 6;
  static constexpr int kLastMode = 6;
  // Messages.
  static constexpr uint32_t kMessagePaintColour = 0xF1000002u;
  static constexpr uint32_t kMessageCurrentColour = 0xFF000014u;
  static constexpr uint32_t kMessageMetallic = 0xFF001067u;
  static constexpr uint32_t kMessagePickerMode = 0xFF0010F6u;
  static constexpr uint32_t kMessageCustomStream = 0xFF0010F4u;
  static constexpr uint32_t kMessageCustomImage = 0xFF0010F5u;
  static constexpr uint32_t kMessagePointer = 0xFF00103Bu;
  static constexpr uint32_t kSetAutoTraceCommand = 0xB2DFA174u;

  CTN3PodColourPicker();
  ~CTN3PodColourPicker() override;

  int Build(int64_t first, int64_t second) override;
  int Refresh(int, int, int64_t, int64_t) override;
  int OnClosing(int, int, int64_t, int64_t) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int DestroyWidgets() override;
  void ApplyTint(uint32_t colour, int updateNow) override;

  // 0; 6 for a mode outside 0..6; else a drawing or marker failure.
  int SetMode(int mode, int updateNow);
  // 0 stands for the current colour.
  int ShowColour(PixelARGB colour, int updateNow);
  int UpdateAutoTraceLabel(int autoTrace, int updateNow);
  int CreateDiamondPicker();
  int SetCustomImage(CImage* image, int repaint);
  int LoadCustomImage(tCStream* stream);

  // The pictures and markers (PodColourPickerImages.cpp).
  int DrawRingImage(int repaint);
  int DrawInnerImage(int repaint);
  int PlaceMarkers(int screenUpdate);
  // One pointer event {x, y, phase 0 press, 1 drag}: 2.
  int PickRing(tCPoint point, int phase);
  int PickInner(tCPoint point, int phase);
  int PickCustomImage(tCPoint point, int phase);
  // Follow the pointer until the button is released: 2.
  int TrackRing();
  int TrackInner();
  int TrackCustomImage();

  // The metallic dial (PodColourPickerMetallic.cpp); values outside 0..1
  // are clamped, others than numbers refused with 6.
  int DrawMetallicDial(float value, int repaint);
  // The dial's label: its text, a space and the value as a whole per cent.
  static tCString MetallicLabel(float value);
  int PickMetallic(int phase);
  int TrackMetallic();

  CTN2Control* FindControl(int id) const;
  int GetMode() const { return m_mode; }
  float GetHue() const { return m_hue; }
  float GetLightness() const { return m_lightness; }
  float GetSaturation() const { return m_saturation; }
  float GetMetallic() const { return m_metallic; }
  int IsCustomImageShown() const { return m_customImageShown; }
  CDiamondPicker* GetDiamondPicker() const { return m_diamondPicker.get(); }
  CCoWidget* GetSwatch() const { return m_swatch; }
  CImWidget* GetInnerPicker() const { return m_inner; }
  CImWidget* GetRing() const { return m_ring; }
  CWidget* GetDial() const { return m_dial; }
  CWidget* GetInnerMarker() const { return m_innerMarker; }
  CWidget* GetRingMarker() const { return m_ringMarker; }

  // The mode the ring, the area and the markers work in: a custom picture
  // turns the ring into a lightness ring.
  int EffectiveMode() const { return m_customImageShown ? 1 : m_mode; }

 private:
  enum class PickKind { kRing, kInner, kCustom, kMetallic };
  struct SDrag {
    tCPoint last{-1, -1};
    PixelARGB colour = 0;
  };

  int OnControlPress(tCCmdTarget* sender);
  int OnControlDrag(tCCmdTarget* sender, const int32_t* record);
  int OnControlClick(tCCmdTarget* sender);
  int OnControlRightClick(tCCmdTarget* sender);
  int FollowColour(tCCmdTarget* sender, PixelARGB colour);
  int OnMetallicMessage(const float* value);
  void MakeAutoTraceLabel();
  void SetPickerVisible(int visible);
  void ShowFrameImage(int imageId);
  // One press or drag position of a pick, in the widget's coordinates.
  int PickRingAt(tCPoint point, bool press);
  int PickInnerAt(tCPoint point, bool press);
  int PickCustomAt(tCPoint point, bool press);
  int PickMetallicAt(tCPoint point, bool press);
  int Track(PickKind kind, CWidget* widget);
  static int TrackStep(intptr_t pod, CWidget* widget);
  int PickAt(PickKind kind, tCPoint point, bool press);
  int SendColour(PixelARGB colour);
  int UIManagerMode() const;

  CTN3ControlList m_controls;
  CCoWidget* m_swatch = nullptr;
  CWidget* m_dial = nullptr;
  CImWidget* m_inner = nullptr;
  CImWidget* m_ring = nullptr;
  CWidget* m_innerMarker = nullptr;
  CWidget* m_ringMarker = nullptr;
  int m_mode = 2;
  float m_hue = 0.0f;
  float m_lightness = 0.0f;
  float m_saturation = 0.0f;
  float m_metallic = 0.0f;
  int m_customImageShown = 0;
  std::unique_ptr<CDiamondPicker> m_diamondPicker;
  // The drag under way, and the kind the tracking loop follows.
  SDrag m_drag;
  PickKind m_tracking = PickKind::kRing;
};

// Gives the pane factory the colour pickers' panes.
void RegisterPickerPanes();
