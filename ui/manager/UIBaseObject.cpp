#include "ui/manager/UIBaseObject.h"

#include "ui/manager/UIManager.h"

CTN3UIBaseObject::CTN3UIBaseObject() {
  if (CTN3UIManager* manager = GetUIManager()) manager->RegisterObject(this);
}

CTN3UIBaseObject::~CTN3UIBaseObject() {
  if (CTN3UIManager* manager = GetUIManager()) manager->UnregisterObject(this);
}
