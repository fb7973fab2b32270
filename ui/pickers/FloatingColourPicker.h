#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Geometry.h"
#include "framework/imaging/PixelARGB.h"
#include "ui/manager/Pane.h"

class CCoWidget;
class CImage;
class CImWidget;

// The colour chooser that pops up under the pointer while the button that
// opened it is held: a hue ring around a diamond of lightness and
// saturation, the start colour and the colour being chosen. The drag runs
// inside the opening; the release closes the picker and hands the chosen
// colour to the requester (kMessageColourChosen, the requester as sender),
// or to the interface manager, which makes it the paint colour.
class CTN3FloatingColourPicker : public CTN3Pane {
 public:
  static constexpr int kPaneId = 122200;
  static constexpr int kRingId = 122210;
  static constexpr int kDiamondId = 122212;
  static constexpr int kStartSwatchId = 122230;
  static constexpr int kNewSwatchId = 122231;
  static constexpr uint32_t kMessageColourChosen = 0xFF0010F8u;
  // The ring image's centre and the content's: the ring lies 10 pixels in.
  static constexpr float kRingCentre = 120.0f;
  static constexpr float kRingOffset = 10.0f;
  // The hue wedge rides this far from the ring's centre.
  static constexpr float kWedgeRadius = 117.0f;

  CTN3FloatingColourPicker();
  ~CTN3FloatingColourPicker() override;

  int Build(int64_t, int64_t) override;
  // Places the picker with its start swatch under the pointer and takes
  // the start colour (payload: the colour).
  int Refresh(int, int, int64_t first, int64_t) override;
  // Runs the drag; the release closes the picker.
  int OnOpened() override;
  // A normal close (result pair 0, 0) answers with the chosen colour.
  int OnClosing(int, int, int64_t first, int64_t second) override;

  // Moves the diamond's marker and the hue wedge to the values; present
  // shows the repaint at once.
  int PlaceMarkers(int present);
  // Colours the diamond for the hue.
  int PaintDiamond(int present);
  // One position of the pointer in the content's coordinates, as the drag
  // handles it. Shift freezes the colour; its release takes the position
  // at once.
  void TrackPoint(tCPoint point, bool shiftHeld);

  float GetHue() const { return m_hue; }
  float GetLightness() const { return m_lightness; }
  float GetSaturation() const { return m_saturation; }
  PixelARGB ChosenColour() const;
  CImWidget* GetRing() const { return m_ring; }
  CImWidget* GetDiamond() const { return m_diamond; }
  CCoWidget* GetStartSwatch() const { return m_startSwatch; }
  CCoWidget* GetNewSwatch() const { return m_newSwatch; }
  CImWidget* GetDiamondMarker() const { return m_diamondMarker; }
  CImWidget* GetHueWedge() const { return m_hueWedge; }

 private:
  int BuildRing();
  int BuildDiamondMarker();
  int BuildHueWedge();
  void TurnWedge(float turns);
  void TakeColour(PixelARGB colour);
  void MoveUnderPointer();
  float HalfDiagonal() const;
  static int FollowPointer(intptr_t picker, CWidget* widget);

  CImWidget* m_diamond = nullptr;
  CImWidget* m_ring = nullptr;
  CCoWidget* m_startSwatch = nullptr;
  CCoWidget* m_newSwatch = nullptr;
  CImWidget* m_diamondMarker = nullptr;
  // The marker riding the ring, drawn turned from its upright shape.
  CImWidget* m_hueWedge = nullptr;
  std::unique_ptr<CImage> m_wedgeShape;
  float m_hue = 0.0f;
  float m_lightness = 0.0f;
  float m_saturation = 0.0f;
  // The drag under way.
  tCPoint m_lastPoint;
  bool m_frozen = false;
};
