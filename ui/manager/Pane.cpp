#include "ui/manager/Pane.h"

#include "framework/app/WindowBase.h"
#include "framework/widgets/Widget.h"
#include "ui/manager/UIManager.h"

int CTN3Pane::Close(int, int, int, int) {
  ShowFaded(0);
  if (CTN3UIManager* manager = GetUIManager()) manager->ReleasePane(this);
  return 0;
}

int CTN3Pane::DestroyWidgets() {
  m_mainWidget = nullptr;
  return 0;
}

void CTN3Pane::ShowFaded(int visible) {
  if (m_floatingWindow)
    m_floatingWindow->Show(visible != 0);
  else if (m_mainWidget)
    m_mainWidget->SetVisible(visible, 1);
}
