/*
 * Keeps a pane's controls in one owning vector and passes tints and highlight resets to each in
 * the order added.
 */
#include "ui/kit/ControlList.h"

#include "framework/base/Result.h"

int CTN3ControlList::Add(std::unique_ptr<CTN2Control> control) {
  if (!control) return kResultBadParameter;
  try {
    m_controls.push_back(std::move(control));
  } catch (const std::bad_alloc&) {
    return kResultOutOfMemory;
  }
  return 0;
}

CTN2Control* CTN3ControlList::Find(int id) const {
  for (const auto& control : m_controls)
    if (control->GetControlId() == id) return control.get();
  return nullptr;
}

void CTN3ControlList::ResetHighlights() {
  for (const auto& control : m_controls) control->ResetHighlight();
}

void CTN3ControlList::SetTint(uint32_t colour) {
  for (const auto& control : m_controls) control->SetTint(colour, 0);
}

// Popping from the back fixes the order of deletion, which the vector's own clear does not
// promise.
void CTN3ControlList::Clear() {
  while (!m_controls.empty()) m_controls.pop_back();
}
