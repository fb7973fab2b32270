#pragma once
#include <cstdint>
#include <memory>

#include "ui/kit/ControlPane.h"

class CImage;
class CTN3DialControl;

// The tracing paper's small panel: a preview of the picture that loads a
// new one when clicked, two buttons opening the tracing menu, a button that
// shows or hides the picture, one that starts moving and scaling it on the
// canvas, and the veil's dial. It keeps no tracing state: it asks the
// tracing manager through the backbone and follows its set messages; what
// it does goes out as commands or messages. UI thread only.
class CTN3TracingPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 118601;
  static constexpr int kStateTag = static_cast<int>(0xFF003E8Eu);
  static constexpr int kFrameMenuButtonId = 118605;
  static constexpr int kPreviewId = 118604;
  static constexpr int kMenuButtonId = 118610;
  static constexpr int kVisibilityButtonId = 118611;
  static constexpr int kTransformButtonId = 118612;
  static constexpr int kDialId = 118615;
  static constexpr int kTracingMenu = 100008;
  static constexpr int kRequiredImage = 112116;
  static constexpr int kMenuPicture = 130050;
  static constexpr int kVisibilityPictures = 130053;
  static constexpr int kTransformPicture = 111116;
  static constexpr int kVisibilityLabel = static_cast<int>(0xB2D05F3Eu);
  static constexpr int kTransformLabel = static_cast<int>(0xB2D05F3Fu);
  static constexpr int kDialLabel = static_cast<int>(0xB2D05E65u);
  static constexpr int kBuildFailedText = static_cast<int>(0xB2D05ED7u);
  static constexpr uint32_t kLoadCommand = 0xB2DFA0E6u;
  static constexpr uint32_t kToggleVisibilityCommand = 0xB2DFA0E5u;
  static constexpr uint32_t kSetOpacityCommand = 0xB2DFA177u;
  static constexpr uint32_t kNoPicture = 0xFFE6E6E6u;

  CTN3TracingPane();
  ~CTN3TracingPane() override;

  // Opens at the pointer, on its monitor.
  int GetDefaultPlacement(PanePlacement& placement, int& kind) override;
  int Refresh(int, int, int64_t, int64_t) override;
  int BuildControls(int64_t, int64_t) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlClicked(CTN2Control* control, int64_t) override;
  int OnTintChanged(uint32_t colour) override;
  CTN2Control* FindOtherControl(int id) override;
  int DestroyWidgets() override;

  // Null asks the backbone for the picture.
  void UpdatePreview(CImage* picture, int present);
  void UpdateVisibilityButton(int present);
  // -1 asks the backbone for the scale mode.
  void UpdateTransformButton(int mode, int present);
  // -1 asks the backbone for the opacity.
  void UpdateOpacityDial(float value, int present);

  CTN3DialControl* GetDial() const { return m_dial.get(); }

 private:
  void ShowTracingMenu(CTN2Control* control);

  std::unique_ptr<CTN3DialControl> m_dial;
};
