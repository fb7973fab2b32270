#pragma once
#include <vector>

#include "framework/base/Geometry.h"
#include "framework/widgets/Widget.h"
#include "tests/framework/imaging/RectPrinter.h"

// The root of test trees: shown, and keeping what invalidation and
// presentation bring up to it.
class CRecordingRoot : public CWidget {
 public:
  explicit CRecordingRoot(int width = 400, int height = 300, int32_t type = kWidgetTypePlain)
      : m_type(type) {
    SetSize(static_cast<float>(width), static_cast<float>(height), 0);
    SetVisible(1, 0);
    Forget();
  }
  int32_t GetTypeCode() const override { return m_type; }
  void InvalidateRect(const tCRect& rect, int present) override {
    invalidated.push_back(rect);
    if (present) Present();
  }
  void Present() override { ++presents; }
  void Forget() {
    invalidated.clear();
    presents = 0;
  }

  std::vector<tCRect> invalidated;
  int presents = 0;

 private:
  int32_t m_type;
};

// A widget that shows something of its own: it repaints through its
// parent rather than through its children.
class CPanel : public CWidget {
 public:
  static constexpr int32_t kType = ChunkTag('p', 'n', 'l', 't');
  int32_t GetTypeCode() const override { return kType; }
};

// A shown child of the parent at the frame, hit-testable and taking the
// events, added in front of its siblings.
template <class Kind = CWidget>
Kind* AddShown(CWidget* parent, const tCRect& frame, WidgetEventMask events = 0) {
  Kind* widget = new Kind();
  widget->SetPosition(static_cast<float>(frame.left), static_cast<float>(frame.top), 0);
  widget->SetSize(static_cast<float>(frame.right - frame.left),
                  static_cast<float>(frame.bottom - frame.top), 0);
  widget->SetHitTestable(1);
  widget->SetVisible(1, 0);
  widget->EnableEvents(events, 0);
  parent->AddChild(widget, 0);
  return widget;
}
