#pragma once
#include <cstdint>
#include <memory>

#include "canvas/SelectionBackdrop.h"
#include "framework/app/Timer.h"
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

class CImage8;
class CTN2CursorManager;
class CImWidget;
class CTN3UIManager;
class tCChunkWalker;
struct CProjectInfo;

// The main window's backdrop. Its widget tree comes from the widget
// resource "Tintora"; in it the canvas widget (id 5) fills the client area
// and takes the pointer, wheel, key and tick events that the canvas view
// works from; in front of it the transform overlay's widget, as large,
// takes the keys and the wheel while a transform is shown, and the hint
// widget (id 3) shows briefly and fades out. Each new size brings a blank
// selection outline bitmap. It keeps the window's title in step with the
// painting, turns, zooms and pans the view by function keys, and shows the
// status icon that warns of refused paint.
class CDWKBackdrop : public CSelectionBackdrop {
 public:
  static constexpr tChar kResourceName[] = u"Tintora";
  static constexpr int kOverlayWidgetId = 100912;
  // Sets the state of the overlay the backdrop shows over the painting.
  static constexpr uint32_t kMessageOverlayState = 0xFF001076u;
  static constexpr int kHintWidgetId = 3;
  // The status icon's widget resource: four frames, one per warning.
  static constexpr int kStatusIconId = 11;
  static constexpr int kSmallestSide = 30;
  // The widest offscreen image scripts may ask for, either side.
  static constexpr int kLargestOffscreenSide = 32000;
  // The fades of the status icon and of the hint, in milliseconds.
  static constexpr int kStatusIconFade = 1500;
  static constexpr int kHintFade = 2255;
  static constexpr float kZoomStep = 0.04f;
  static constexpr float kSmallestZoom = 0.05f;
  static constexpr float kLargestZoom = 8.0f;
  static constexpr int kPanStep = 10;

  static constexpr uint32_t kMessageRefreshTitle = 0xFF001083u;
  static constexpr uint32_t kMessagePresent = 0xFF0010AAu;
  static constexpr uint32_t kMessageOffscreenImage = 0xFF001096u;

  CDWKBackdrop();
  ~CDWKBackdrop() override;

  // Reads the tree from the application's resource file: 0, the load's
  // failure, or 22 when the tree holds no canvas widget.
  int LoadInterface();
  // The window exists: the canvas widget at the origin, the hint widget
  // with its fade, the title. 22 when the canvas, overlay or hint widget
  // is missing.
  int OnWindowCreated(CTN3UIManager* uiManager);
  // The title, the present request and the status icon's warnings.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // Function keys turn, zoom and pan the view; Escape, Enter and Alt+F4
  // reach the tools and the application.
  int OnKeyDown(CWidget** handled, int value) override;
  // Never smaller than 30 x 30. A new size keeps the painting where it
  // was on screen: the view moves as far as the canvas widget moved, which
  // also builds the selection's outline into the new bitmap.
  int SetSize(float width, float height, int present) override;

  // "Tintora - " and the painting's name as the main window's title. 0.
  int UpdateTitle();
  // The 8-bit image scripts play into, at least the backdrop's size (and,
  // unless exact, the size it has): 0; 6 for a side above 32000 or below
  // 0; 24 when it cannot be made; the resize's code.
  int EnsureOffscreenImage(int width, int height, int exact);
  CImage8* GetOffscreenImage() const { return m_maskImage.get(); }
  // Maximises the main window, or restores a maximised one to the size it
  // had (90% of the backdrop when that no longer fits). 0.
  int ToggleWindowSize();
  // Shows the hint and lets it fade, or hides it at once. 0.
  int ShowHintWidget(int show);
  // Shows the status icon with its frame 0 to 3 for 1.5 seconds.
  int ShowStatusIcon(int frame);

  // Owned by the backdrop's tree; null until the tree holds them.
  CWidget* GetCanvasWidget();
  CWidget* GetOverlayWidget();
  CWidget* GetHintWidget() const { return m_hintWidget; }
  CImWidget* GetStatusIcon() const { return m_statusIcon; }
  // Over the canvas the canvas keeps the pointer's image up to date; over
  // the rest of the window the backdrop asks for it on every move.
  int DispatchMouseMove(CWidget** handled, tCPoint point) override;
  // The tool tip's pointer test runs first on each of the backdrop's own
  // ticks, so that a tip closes as the pointer leaves it.
  int DispatchTick() override;
  // Not owned; null for none.
  void SetCursorManager(CTN2CursorManager* cursors) { m_cursors = cursors; }
  int HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) override;
  // A click while the overlay shows takes it away: its timer starts again
  // and the window repaints. Nothing while no overlay shows.
  void DismissOverlay();
  int GetOverlayState() const { return m_overlayState; }
  const CTimer& GetOverlayTimer() const { return m_overlayTimer; }
  // The window setting stored under 0xFF003022.
  int32_t GetWindowSetting() const { return m_windowSetting; }
  void SetWindowSetting(int32_t setting) { m_windowSetting = setting; }

 private:
  // Sends the view's new zoom or angle between the announcements of a
  // view change, in one repaint. 0.
  int ChangeView(uint32_t message, float value);

  CTN3UIManager* m_uiManager = nullptr;
  CWidget* m_hintWidget = nullptr;
  CImWidget* m_statusIcon = nullptr;
  std::unique_ptr<CImage8> m_maskImage;
  int32_t m_windowSetting = 0;
  // The pan keys' steps waiting for the scroll messages behind them.
  tCPoint m_panSteps;
  CTN2CursorManager* m_cursors = nullptr;
  int m_overlayState = 0;
  CTimer m_overlayTimer;
};

// The main window's title: the product name (string 200; "Tintora 3" when
// unset) less its version and the painting's name after " - ", or less its
// last character and the no-painting text. Never cuts more than the text
// holds.
tCString MainWindowTitle(const tCString& product, const CProjectInfo* document,
                         const tCString& noDocument);
// The zoom after that many presses, between 0.05 and 8.0.
float SteppedZoom(float zoom, int steps);
// The size a maximised window is restored to: the stored one while it fits
// the work area and the backdrop is wider than 1024, else 90% of the
// backdrop; never below 640 x 480. stored becomes the size when it was
// replaced.
tCPoint RestoredWindowSize(tCPoint backdrop, tCPoint& stored, const tCRect& workArea);
// The tick of the status icon and the hint: their fade's value hides them
// at 0 and is their opacity below 255. 0.
int FadeWidgetTick(intptr_t data, CWidget* widget);
// The settings reader's offer of one chunk: the window setting of
// 0xFF003022 when its payload is four bytes. 0.
int ReadWindowPreference(CDWKBackdrop* backdrop, int32_t tag, tCChunkWalker& walk);
