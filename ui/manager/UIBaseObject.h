#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"

class CTN3UIManager;
class CWidget;

// Every interface object: it joins the interface manager's receivers while
// it lives, so that messages for the whole interface reach it.
class CTN3UIBaseObject : public tCCmdTarget {
 public:
  CTN3UIBaseObject();
  ~CTN3UIBaseObject() override;
  CTN3UIBaseObject(const CTN3UIBaseObject&) = delete;
  CTN3UIBaseObject& operator=(const CTN3UIBaseObject&) = delete;

  // Handles nothing.
  int OnMessage(uint32_t, tCCmdTarget*, int64_t, int) override { return 0; }
  // The object's root widget; none in the base.
  virtual CWidget* GetWidget() const { return nullptr; }

  // The interface manager when the object was made; null when there was
  // none. Not owned.
  CTN3UIManager* GetOwningUIManager() const { return m_uiManager; }

 private:
  CTN3UIManager* m_uiManager = nullptr;
};
