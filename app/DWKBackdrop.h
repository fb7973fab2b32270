#pragma once
#include <cstdint>
#include <memory>

#include "app/FootprintWalk.h"
#include "canvas/SelectionBackdrop.h"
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
// status icon that warns of refused paint. On the painter's command
// footprints walk along its edges until the command comes again or a key
// is pressed.
class CDWKBackdrop : public CSelectionBackdrop {
 public:
  static constexpr tChar kResourceName[] = u"Tintora";
  static constexpr int kOverlayWidgetId = 100912;
  // Turns the footprint walk on or off.
  static constexpr uint32_t kMessageFootprints = 0xFF001076u;
  // The print the walk recolours at each step.
  static constexpr int kFootprintImage = 54301;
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
  // The title, the present request, the status icon's warnings and the
  // footprint walk's toggle.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // Function keys turn, zoom and pan the view; Escape, Enter and Alt+F4
  // reach the tools and the application. While footprints walk, a key
  // only stops them.
  int OnKeyDown(CWidget** handled, int value) override;
  // The footprint walk's step, while it is on.
  int OnTick() override;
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
  // The pointer's image goes back to the plain pointer and the outline
  // leaves the canvas: a pane's window it moved over shows its own.
  int DispatchPointerLeft() override;
  // A pen pressed over the canvas, with no modal widget up, goes straight
  // to the canvas widget: the search through the panes above is skipped.
  int DispatchLeftDown(CWidget** handled, tCPoint point) override;
  // 1 while a stroke holds the pen or the pointer rests on the canvas, so
  // that the system's pen gestures stay out of painting; else 0.
  int SuppressSystemGestures();
  int DisablesPressAndHold() override { return SuppressSystemGestures(); }
  // The tool tip's pointer test runs first on each of the backdrop's own
  // ticks, so that a tip closes as the pointer leaves it.
  int DispatchTick() override;
  // Not owned; null for none.
  void SetCursorManager(CTN2CursorManager* cursors) { m_cursors = cursors; }
  const CFootprintWalk& GetFootprintWalk() const { return m_footprints; }
  // The footprint walk is the backdrop's overlay: a press on the canvas
  // while it runs stops it instead of painting.
  int GetOverlayState() const override {
    return m_footprints.GetState() != CFootprintWalk::kOff ? 1 : 0;
  }
  void DismissOverlay() override { StopFootprints(); }
  // The window setting stored under 0xFF003022.
  int32_t GetWindowSetting() const { return m_windowSetting; }
  void SetWindowSetting(int32_t setting) { m_windowSetting = setting; }

 private:
  // Sends the view's new zoom or angle between the announcements of a
  // view change, in one repaint. 0.
  int ChangeView(uint32_t message, float value);
  // The walk stops and the window is drawn again without its prints.
  void StopFootprints();
  // Draws the print into the window's image and shows the pixels it
  // touched at once. 22 when its pictures are missing.
  int DrawFootprint(const CFootprintWalk::SPrint& print);
  // The view as it now is into a recording script.
  void RecordViewForScript();

  CTN3UIManager* m_uiManager = nullptr;
  CWidget* m_hintWidget = nullptr;
  CImWidget* m_statusIcon = nullptr;
  std::unique_ptr<CImage8> m_maskImage;
  int32_t m_windowSetting = 0;
  // The pan keys' steps waiting for the scroll messages behind them.
  tCPoint m_panSteps;
  CTN2CursorManager* m_cursors = nullptr;
  CFootprintWalk m_footprints;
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
