#pragma once
#include <cstdint>

#include "framework/widgets/ImWidget.h"

class CImage16;
class CTransitionWidget;

inline constexpr int32_t kWidgetTypeTransition = ChunkTag('x', 'n', 'w', 'g');

// Composes the picture for a progress into the transition widget's image;
// 0 on success.
using TransitionFunction = int (*)(intptr_t userData, CTransitionWidget* widget, float progress);

// Animates the change between two looks of a widget: snapshots of widgets
// (a from and a to picture) are composed, for each progress from 0 to 1,
// into the widget's own image by a transition function. A pane snapshots its
// tree, puts a transition widget in its place and drives the progress from
// a time track on each tick. Created in code only.
class CTransitionWidget : public CImWidget {
 public:
  enum Snapshot { kFrom = 0, kTo = 1 };

  CTransitionWidget() = default;
  ~CTransitionWidget() override;

  int32_t GetTypeCode() const override { return kWidgetTypeTransition; }
  // A size change leaves the image as it is: the compositions fill it.
  int UpdateImage() override { return 0; }

  // Snapshots the widget as it would draw as a root (hidden or not) into
  // the from or to picture, placed where it lies relative to this widget; a
  // null widget deletes that picture. The widget's parent link, the
  // snapshot's origin and the plot operations come back on every way out.
  // 5 when the snapshot cannot be made.
  int CaptureWidget(CWidget* widget, int which);
  // Sizes the image to the widget, composes the progress when there is a
  // snapshot and a function, and stores the progress.
  int SetProgress(float progress, int present);
  float GetProgress() const { return m_progress; }
  // Repaints the union of the last written area and this one, and keeps
  // this one; the transition functions call it with what they wrote.
  void UpdateDrawnRect(const tCRect& rect);
  const tCRect& GetDrawnRect() const { return m_drawnRect; }

  void SetTransition(TransitionFunction function, intptr_t userData) {
    m_function = function;
    m_userData = userData;
  }
  CImage* GetSnapshot(int which) const { return which == kTo ? m_to : m_from; }
  tCPoint GetFromOffset() const { return m_fromOffset; }
  tCPoint GetToOffset() const { return m_toOffset; }
  // The noise map of the dissolve, kept between frames; null before.
  CImage16* GetDissolveMap() const { return m_dissolveMap; }
  void SetDissolveMap(CImage16* map);

 private:
  CImage*& SnapshotSlot(int which) { return which == kTo ? m_to : m_from; }

  CImage* m_from = nullptr;
  CImage* m_to = nullptr;
  TransitionFunction m_function = nullptr;
  tCRect m_drawnRect;
  float m_progress = -1.0f;
  intptr_t m_userData = 0;
  tCPoint m_fromOffset;
  tCPoint m_toOffset;
  CImage16* m_dissolveMap = nullptr;
};

// The three transitions the program offers. With a lone from snapshot the
// picture goes as the progress rises; with a lone to snapshot it comes.
// Fade: the alphas cross over.
int TransitionFade(intptr_t userData, CTransitionWidget* widget, float progress);
// Spin: the pictures swing round each other, turning and shrinking or
// growing.
int TransitionSpin(intptr_t userData, CTransitionWidget* widget, float progress);
// Dissolve: the pixels of high noise change first, displaced along the
// noise's gradient; the last fifth fades the rest.
int TransitionDissolve(intptr_t userData, CTransitionWidget* widget, float progress);
