#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/BubbleAnnotationData.h"
#include "ui/manager/Pane.h"

class CTxWidget;

// One speech-bubble note on the screen, its tail on the spot of the
// painting it points at, mapped afresh through the canvas view each time
// it is placed. A note that pauses playback is modal and closes on a click,
// Enter or Escape; a live note of a recording closes on a click, which is
// recorded; any bubble closes on the close broadcast with its id or -1.
// Made by CTN3UIManager::ShowBubbleAnnotation only. UI thread only.
class CTN3BubbleAnnotationPane : public CTN3Pane {
 public:
  static constexpr int kPaneId = 140000;
  static constexpr int kBodyId = 140001;
  static constexpr int kTailId = 140130;
  static constexpr int kTextId = 140140;
  static constexpr int kPauseLabelId = 140105;
  static constexpr int kLiveMarkerId = 140010;
  static constexpr uint32_t kMessageTearDown = 0xFF0010D3u;
  // Room for the tail on every side of the body, and the body around the text.
  static constexpr int kTailMargin = 25;
  static constexpr int kPauseLabelHeight = 22;
  static constexpr int kTextInset = 5;
  static constexpr int kTextSideInset = 10;
  static constexpr int kWorkAreaTextSlack = 84;

  CTN3BubbleAnnotationPane();
  ~CTN3BubbleAnnotationPane() override;

  int Build(int64_t note, int64_t) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int Refresh(int, int, int64_t, int64_t) override;
  int OnClosed(int64_t, int64_t) override;
  void ApplyTint(uint32_t colour, int update) override;

  int OnBodyClicked();
  static int OnFrameKey(intptr_t pane, CWidget* widget, CWidget** handled, int key);

  // The picture of the tail for its side and position along it (0 to 7).
  static int TailFrame(int side, float position);
  // The tail's top-left corner inside the main widget, for the body's
  // rectangle, the main widget's size and the tail's size.
  static tCPoint TailPlacement(int side, float position, const tCRect& body, tCPoint main,
                               tCPoint tail);
  // The window's top-left corner that puts the tail's tip at the screen
  // point, before it is kept inside the work area.
  static tCPoint CornerForTip(int side, float position, tCPoint tip, const tCRect& body,
                              tCPoint main);

  const CTN3BubbleAnnotationData& GetNote() const { return m_note; }
  CTN2Control* FindControl(int id) const { return m_controls.Find(id); }

 private:
  CTN3BubbleAnnotationData m_note{-1, 0, tCString()};
  CTN3ControlList m_controls;
};
