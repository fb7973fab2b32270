#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"

class CImageBase;
class CImWidget;
class CMaskWidget;
class CTxWidget;
class CWidget;
class CXFormWidget;

// The hue-ring-and-diamond colour control: a ring of fully saturated hues
// around a diamond that shows, for the ring's hue, lightness from left to
// right and saturation from bottom to top, with a triangle riding on the
// ring and a small circle in the diamond at the current colour. It is no
// widget: it builds its widgets into a parent and keeps pointers to them
// (they belong to the parent's tree). A pick is reported to the owner as
// kMessagePicked, or without owner to the backbone as the new paint colour;
// the picker moves its markers only when its owner tells it the colour.
class CDiamondPicker : public tCCmdTarget {
 public:
  static constexpr uint32_t kMessagePicked = 0xFF001134u;
  static constexpr uint32_t kMessagePaintColour = 0xF1000002u;
  static constexpr uint32_t kSetAutoTraceCommand = 0xB2DFA174u;
  // The widget resource of the text shown over the greyed diamond.
  static constexpr int kGreyedOverlayId = 122250;
  // Fractions of the picker's rectangle.
  static constexpr float kRingOuter = 12.0f / 13.0f;
  static constexpr float kRingInner = 9.0f / 13.0f;
  static constexpr float kDiamondFraction = 17.0f / 26.0f;
  // A greyed picker shows this grey in the ring and the diamond.
  static constexpr uint32_t kGreyedRgb = 0xE6E6E6u;

  CDiamondPicker() = default;
  ~CDiamondPicker() override = default;
  CDiamondPicker(const CDiamondPicker&) = delete;
  CDiamondPicker& operator=(const CDiamondPicker&) = delete;

  // Builds the widgets into the parent at the rectangle (DiamondPickerBuild.cpp):
  // 0; 6 for a null parent or a rectangle without room for a diamond; 5
  // when a widget cannot be made; else the failing step's code, with what
  // this call made deleted again.
  virtual int Build(CWidget* parent, const tCRect& rect, tCCmdTarget* owner);
  // A texture effect over the widget from the source's alpha moved by the
  // offset (fractions of the size): 0, also when an offset of a whole size
  // or more adds nothing; 6 when the source is not the widget's size; 24
  // when the effect cannot be made.
  static int AddOffsetTexture(CWidget* widget, CImageBase* source, tCPointF offset, int index);

  int SetVisible(int visible, int present);
  // Moves both markers to the colour and keeps it; nothing on a picker
  // hidden or not built.
  int SetColour(float hue, float lightness, float saturation, int present);
  // 0; 24 when the ring's image cannot be locked.
  int PaintHueRing(int repaint);
  int PaintDiamond(float hue, int repaint);
  int SetGreyed(int greyed, int repaint);
  // An anti-aliased annulus of the fractions in the image's alpha (the
  // bytes of an 8-bit one): 0; 5 when it cannot be locked.
  static int BuildRingMask(CImageBase* image, float outer, float inner);

  // The left-button handler of the rings and the diamond: follows the
  // pointer until the button is released, reporting a colour at each move.
  static int TrackPointer(intptr_t picker, CWidget* widget, CWidget** handled, tCPoint point);

  float GetHue() const { return m_hue; }
  float GetLightness() const { return m_lightness; }
  float GetSaturation() const { return m_saturation; }
  int IsGreyed() const { return m_greyed; }
  CWidget* GetRoot() const { return m_root; }
  CMaskWidget* GetRingFrame() const { return m_ringFrame; }
  CImWidget* GetHueRing() const { return m_hueRing; }
  CImWidget* GetDiamond() const { return m_diamond; }
  CImWidget* GetDiamondMarker() const { return m_diamondMarker; }
  CXFormWidget* GetRingMarker() const { return m_ringMarker; }
  CTxWidget* GetGreyedOverlay() const { return m_overlay; }
  // The diamond's half-diagonal for the root's size.
  float HalfDiagonal() const;

  // One pointer position on the pressed widget (its own coordinates), as
  // the tracking loop handles it: picks and reports a colour.
  int PickAt(CWidget* widget, tCPoint point);
  // After the release: the greyed diamond pressed during the drag switches
  // auto trace off.
  int EndPick();

 private:
  int Report();
  // The steps of Build, each making its widget unless it exists.
  int BuildRingFrame(int width, int height);
  int BuildHueRing(int width, int height);
  int BuildDiamond(int width, int height);
  int BuildDiamondMarker(int width, int height);
  int BuildRingMarker(const tCRect& rect);
  void BuildGreyedOverlay();
  void ForgetWidgets();
  void InstallTracking(CWidget* widget);

  tCCmdTarget* m_owner = nullptr;
  CWidget* m_parent = nullptr;
  CWidget* m_root = nullptr;
  CMaskWidget* m_ringFrame = nullptr;
  CImWidget* m_hueRing = nullptr;
  CImWidget* m_diamond = nullptr;
  CImWidget* m_diamondMarker = nullptr;
  CXFormWidget* m_ringMarker = nullptr;
  CTxWidget* m_overlay = nullptr;
  // The values are unset until the first SetColour; a mid grey of red's
  // hue keeps a greyed picker's repaint defined before it.
  float m_hue = 0.0f;
  float m_lightness = 0.5f;
  float m_saturation = 0.0f;
  int m_greyed = 0;
  // The drag under way.
  tCPoint m_lastPick;
  bool m_greyedDiamondPressed = false;
};
