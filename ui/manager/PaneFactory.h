#pragma once
#include <cstdint>
#include <new>
#include <span>

class CTN3Pane;

// Makes a new pane of one class; null when it cannot.
using PaneConstructor = CTN3Pane* (*)();

template <class Pane>
CTN3Pane* ConstructPane() {
  return new (std::nothrow) Pane();
}

// Which class serves which pane id. The ids are fixed here; each pane's
// library registers its class when the program starts, so that the
// interface manager needs none of them. Until then an id gives no pane.
// UI thread only.
std::span<const int32_t> FactoryPaneIds();
// 6 for a null constructor or the id -1. An id outside the table (a test's
// pane) is served as well. A later registration replaces an earlier one.
int RegisterPaneClass(int32_t paneId, PaneConstructor construct);
void UnregisterPaneClass(int32_t paneId);
// Null for an id without a registered class.
PaneConstructor FindPaneConstructor(int32_t paneId);

// Registers a class for its own lifetime and puts back what was there
// before; for tests.
class CTN3PaneClassRegistration {
 public:
  CTN3PaneClassRegistration(int32_t paneId, PaneConstructor construct);
  ~CTN3PaneClassRegistration();
  CTN3PaneClassRegistration(const CTN3PaneClassRegistration&) = delete;
  CTN3PaneClassRegistration& operator=(const CTN3PaneClassRegistration&) = delete;
  int GetResult() const { return m_result; }

 private:
  int32_t m_paneId;
  PaneConstructor m_previous;
  int m_result;
};
