#pragma once

class CWidget;

// Watches one widget across calls into outside code (handlers, callbacks,
// focus announcements) that may delete widgets or change child lists. The
// widget's destructor and every change of its child list mark its watches.
// Watches live on the stack and nest as a dispatch descends; they are
// unlinked in the reverse order of their creation.
class CWidgetWatch {
 public:
  explicit CWidgetWatch(const CWidget* widget);
  ~CWidgetWatch();
  CWidgetWatch(const CWidgetWatch&) = delete;
  CWidgetWatch& operator=(const CWidgetWatch&) = delete;

  bool IsAlive() const { return m_alive; }
  // Whether the child list changed since the last call; clears the mark.
  bool TakeChildrenChanged();
  // Watches another widget from now on, in the same place of the nesting.
  void Retarget(const CWidget* widget);

  static void WidgetDestroyed(const CWidget* widget);
  static void ChildrenChanged(const CWidget* widget);

 private:
  const CWidget* m_widget;
  CWidgetWatch* m_outer;
  bool m_alive = true;
  bool m_childrenChanged = false;
};

// Hands out a widget's children one by one, front to back or back to
// front, while each may run outside code that deletes, adds or moves
// widgets. Next answers null once the widget is gone. When the list
// changed, the walk goes on at the child that was to come next, else
// after the child handed out last, else from the place that one left.
class CChildWalk {
 public:
  enum Direction { kFrontToBack, kBackToFront };

  CChildWalk(CWidget* widget, Direction direction);
  CWidget* Next();
  bool IsWidgetAlive() const { return m_watch.IsAlive(); }
  // The child handed out last was destroyed since.
  bool LastChildDied() const { return m_last && !m_lastWatch.IsAlive(); }

 private:
  // The child's index, or -1 when it was destroyed or left the list.
  int IndexOfWatched(const CWidget* child, const CWidgetWatch& watch) const;

  CWidget* m_widget;
  CWidgetWatch m_watch;
  CWidgetWatch m_lastWatch{nullptr};
  CWidgetWatch m_nextWatch{nullptr};
  int m_step;
  int m_index;
  CWidget* m_last = nullptr;
  CWidget* m_next = nullptr;
};
