#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "ui/kit/Control.h"

class CWidget;

// The controls a pane made and owns, in the order it made them. A pane
// empties the list before its widgets go: a control outliving its widget
// would reach freed memory at the next tint or reset.
class CTN3ControlList {
 public:
  // Makes a control of the kind and binds it to the widget; the list keeps
  // it. Null, and nothing kept, when it cannot be made or bound.
  template <class Kind>
  Kind* Bind(CWidget* widget, tCCmdTarget* owner, int64_t buildValue, int id) {
    std::unique_ptr<Kind> control(new (std::nothrow) Kind());
    if (!control || !widget || control->Create(widget, owner, buildValue, id)) return nullptr;
    Kind* bound = control.get();
    return Add(std::move(control)) ? nullptr : bound;
  }
  // Takes the control over: 0; 6 for null; 5 when the list cannot grow
  // (the control is then deleted).
  int Add(std::unique_ptr<CTN2Control> control);

  // The first control with the id, or null.
  CTN2Control* Find(int id) const;
  int GetCount() const { return static_cast<int>(m_controls.size()); }
  CTN2Control* GetAt(int index) const { return m_controls[index].get(); }
  CTN2Control* GetLast() const { return m_controls.empty() ? nullptr : m_controls.back().get(); }

  void ResetHighlights();
  void SetTint(uint32_t colour);
  // Deletes every control, the last made first.
  void Clear();

 private:
  std::vector<std::unique_ptr<CTN2Control>> m_controls;
};
