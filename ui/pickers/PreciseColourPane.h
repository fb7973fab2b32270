#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "ui/kit/ControlPane.h"
#include "ui/pickers/DiamondPicker.h"

class CImWidget;

// Sets one colour exactly: a field of two channels with a crosshair, a
// strip of the third with its marker, six numeric sliders (hue, lightness
// and saturation 0..100, red, green and blue 0..255), the current and the
// original colour. The mode chooses which channels lie on field and strip.
// Modal: the colour goes to the requester on OK only. Hue, lightness and
// saturation are kept beside the colour so that greys, black and white do
// not lose them. UI thread only.
class CTN3PreciseColourPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 112181;
  static constexpr int kCurrentSwatchId = 112184;
  static constexpr int kFieldId = 112185;
  static constexpr int kStripId = 112186;
  static constexpr int kModeButtonId = 112193;
  static constexpr int kAutoTraceButtonId = 112194;
  static constexpr int kOriginalSwatchId = 112218;
  static constexpr int kHueSliderId = 112211;
  static constexpr int kLightnessSliderId = 112212;
  static constexpr int kSaturationSliderId = 112213;
  static constexpr int kRedSliderId = 112214;
  static constexpr int kGreenSliderId = 112215;
  static constexpr int kBlueSliderId = 112216;
  static constexpr int kFirstLabelString = static_cast<int>(3000000018u);
  static constexpr int kModeButtonPicture = 130050;
  static constexpr int kModeMenu = 100031;
  static constexpr int kModeButtonString = static_cast<int>(3001310001u);
  static constexpr int kDefaultMode = 2;
  static constexpr int kModeCount = 7;
  // The mode that shows the tint and tone picker in place of field and strip.
  static constexpr int kTintToneMode = 6;
  static constexpr uint32_t kMessageCurrentColour = 0xFF000014u;
  static constexpr uint32_t kMessagePaintColour = 0xF1000002u;
  static constexpr uint32_t kMessageColourForRequester = 0xFF001135u;
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  static constexpr uint32_t kMessageBackdropOpened = 0xFF00001Fu;
  static constexpr uint32_t kSetAutoTraceCommand = 0xB2DFA174u;

  CTN3PreciseColourPane();

  // The pane-base refresh as the pane opens; the open value is the address
  // of the colour to edit, or 0 for the paint colour.
  int Refresh(int, int, int64_t first, int64_t) override;
  int OnClosing(int, int, int64_t first, int64_t) override;
  int BuildControls(int64_t, int64_t) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlPressed(CTN2Control* control, int64_t) override;
  int OnControlClicked(CTN2Control* control, int64_t) override;
  int Accept(int buttonId) override;
  // After every change the user makes.
  virtual int OnColourChanged(PixelARGB) { return 0; }

  // The central update: convert takes hue, lightness and saturation from
  // the colour (a grey keeps the hue, black and white keep saturation and
  // hue); without it the caller has set them already.
  int SetColour(PixelARGB colour, int present, tCCmdTarget* source, int convert);
  // 0; 10 for a mode outside 0..6.
  int SetMode(int mode);
  int PaintField(int repaint);
  int PaintStrip(int repaint);
  int PlaceMarkers(int present);
  int UpdateSliders(int present);
  // Pops up the picker modes under the mode button, the current one
  // checked; the choice comes back as a menu message.
  int ShowModeMenu();
  // The fraction is clamped to 0..1; one that is no finite number changes
  // nothing.
  int OnSliderChanged(int sliderId, float value, int present);

  PixelARGB GetColour() const { return m_colour; }
  PixelARGB GetOriginalColour() const { return m_originalColour; }
  float GetHue() const { return m_hue; }
  float GetLightness() const { return m_lightness; }
  float GetSaturation() const { return m_saturation; }
  int GetMode() const { return m_mode; }
  CImWidget* GetField() const { return m_field; }
  CImWidget* GetStrip() const { return m_strip; }
  CDiamondPicker& GetTintTonePicker() { return m_tintTone; }

 protected:
  // The mode's channels at the fractions of a field or strip press.
  void TakeFieldPoint(float fx, float fy);
  void TakeStripPoint(float fy);
  // The colour of the held hue, lightness and saturation.
  PixelARGB ColourFromChannels() const;
  int TrackPress(CImWidget* widget);
  void BindSliders();
  // The paint colour the backbone holds, opaque.
  PixelARGB PaintColour();

  CWidget* m_currentSwatch = nullptr;
  CImWidget* m_field = nullptr;
  CImWidget* m_strip = nullptr;
  PixelARGB m_originalColour = 0xFF000000u;
  PixelARGB m_colour = 0xFF000000u;
  float m_hue = 0.0f;
  float m_lightness = 0.0f;
  float m_saturation = 0.0f;
  int m_mode = kDefaultMode;
  // Shown in the tint and tone mode, over the field and the strip.
  CDiamondPicker m_tintTone;

 private:
  struct SPress;
  static int PressStep(intptr_t data, CWidget* widget);
};
