#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

// The viewfinder that makes a tool preset's picture from what the main
// window shows: a frameless pane with a window in it, which the user moves
// over the painting; OK copies the main window's pixels inside the window
// (from the program's own presented window image), gives them the alpha of
// the mask image and hands them to the pane that asked with 0xFF0010FD.
// Every other pane and the pods hide while it is open. Made once and
// reused.
class CTN3CustomPresetIconCreator : public CTN3Pane {
 public:
  static constexpr int kPaneId = 128300;
  static constexpr int kOkButton = 128303;
  static constexpr int kCancelButton = 128304;
  static constexpr int kMaskImage = 128305;
  static constexpr int kOkLabel = 130071;
  static constexpr int kCancelLabel = 130070;
  static constexpr int kNotCopiedString = static_cast<int>(0xB2D05F07u);
  static constexpr uint32_t kMessageIconMade = 0xFF0010FDu;
  static constexpr uint32_t kSetPanelSoloMode = 0xB2DFA16Cu;
  // The window inside the pane's frame.
  static constexpr int kInsetLeft = 14;
  static constexpr int kInsetTop = 44;
  static constexpr int kInsetRight = 56;
  static constexpr int kInsetBottom = 16;

  CTN3CustomPresetIconCreator();
  ~CTN3CustomPresetIconCreator() override;

  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int OnClosed(int64_t first, int64_t second) override;
  void OnHidden() override;
  void ApplyTint(uint32_t colour, int redraw) override;
  int DestroyWidgets() override;

  // With the choice OK and an owner: the picture to the owner. Solo mode
  // ends in every case. 0.
  int CaptureIcon();
  // The viewfinder's window in the main window's coordinates.
  tCRect GetCaptureRect() const;
  // Moves the viewfinder, its window with it.
  void MoveWindowBy(int dx, int dy);
  int GetChoice() const { return m_choice; }

  static int OnKey(intptr_t creator, CWidget* widget, CWidget** handled, int key);

 private:
  int m_choice = 0;
  tCRect m_chosenRect;
  CTN3ControlList m_controls;
};
