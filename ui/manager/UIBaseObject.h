#pragma once
#include "framework/base/CmdTarget.h"

// Every interface object: it joins the interface manager's receivers while
// it lives, so that messages for the whole interface reach it.
class CTN3UIBaseObject : public tCCmdTarget {
 public:
  CTN3UIBaseObject();
  ~CTN3UIBaseObject() override;
  CTN3UIBaseObject(const CTN3UIBaseObject&) = delete;
  CTN3UIBaseObject& operator=(const CTN3UIBaseObject&) = delete;
};
