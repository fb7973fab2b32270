#pragma once
#include <cstdint>

#include "ui/kit/PushButton.h"

class CWidget;

// A round push button in a corner of the main window, standing for a pane
// or a command. Its widget tree is the widget resource of its id: the body,
// label 109013 and, by kind, an icon 109012 or a display of the
// application's state. Its owner is the pod manager, to which its presses
// and clicks are reported.
class CTN3Pod : public CTN3PushButton {
 public:
  static constexpr int kIconId = 109012;
  static constexpr int kLabelId = 109013;
  // A label wider than the pod less this shrinks.
  static constexpr int kLabelRoom = 6;
  static constexpr int kMaxLabelShrinks = 6;
  static constexpr float kSmallestLabelPoints = 10.0f;
  // The icon's centre from the pod's top.
  static constexpr int kIconCentreY = 22;

  // The build value's low word is the icon's image id (0: none), its high
  // word the kind's second argument.
  static int64_t BuildValueOf(int iconId, int second) {
    return static_cast<int64_t>(static_cast<uint32_t>(iconId)) |
           (static_cast<int64_t>(second) << 32);
  }

  // The push button's presses, glow and skin, the pod's label fitted to
  // it, the icon, then the kind's Setup; the skin's answer.
  int Build(int64_t buildValue) override;
  // Once, at the end of the build.
  virtual int Setup(int /*iconId*/, int /*second*/) { return 0; }
  // The pod's pane opened (1) or closed (0).
  virtual int Refresh(int /*opening*/) { return 0; }

  // The child of the pod's tree; null without widget or child.
  CWidget* Child(int id) const;
  // The label's y for the point size it shrank to; -1 leaves it.
  static int LabelYForPoints(int points);

 private:
  void BuildPodLabel();
  void BuildIcon(int iconId);
};
