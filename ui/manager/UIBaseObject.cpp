#include "ui/manager/UIBaseObject.h"

#include "ui/manager/UIManager.h"

CTN3UIBaseObject::CTN3UIBaseObject() {
  m_uiManager = GetUIManager();
  if (m_uiManager) m_uiManager->RegisterObject(this);
}

// The manager of now, which may not be the one the object was made under.
CTN3UIBaseObject::~CTN3UIBaseObject() {
  if (CTN3UIManager* manager = GetUIManager()) manager->UnregisterObject(this);
  m_uiManager = nullptr;
}
