/*
 * Turns dropped paths into file references, offers them to the registered panes in order, and
 * opens them through the UI manager if no pane sets itself as taker. Panes may register, leave or
 * start another drop while an offer runs, so the list keeps its positions until the outermost
 * offer ends.
 */
#include "content/drop/DropManager.h"

#include <algorithm>

#include "content/drop/DropManagerEvent.h"
#include "framework/app/AppBase.h"
#include "framework/app/AppWindowList.h"
#include "framework/app/WinWindow.h"
#include "framework/base/BasePath.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

int CTN3DropManager::AddTarget(CTN3Pane* pane) {
  if (!pane) return kResultBadParameter;
  if (std::find(m_targets.begin(), m_targets.end(), pane) == m_targets.end())
    m_targets.push_back(pane);
  return 0;
}

int CTN3DropManager::RemoveTarget(CTN3Pane* pane) {
  if (!pane) return kResultBadParameter;
  // Erasing during an offer would shift later panes down one place, and the running loop would
  // skip one; a null keeps the positions.
  if (m_offerDepth)
    std::replace(m_targets.begin(), m_targets.end(), pane, static_cast<CTN3Pane*>(nullptr));
  else
    std::erase(m_targets, pane);
  return 0;
}

// Opening a pipe would wait for a writer, and a folder is no file: neither
// reaches a pane or an opener.
int CTN3DropManager::DropFiles(const tCArray<tCString>* paths) {
  if (!paths) return kResultBadParameter;
  tCArray<tCFRef> files;
  tCString refused;
  for (int i = 0; i < paths->GetCount(); ++i) {
    tCFRef file;
    // An empty path or one SetPath rejects is dropped silently; only unreadable files are named in
    // the failure box.
    if ((*paths)[i].IsEmpty() || file.SetPath((*paths)[i])) continue;
    if (!ReadableFileExists(file)) {
      if (!refused.IsEmpty()) refused += u"\n";
      refused += file.GetPathCopy();
      continue;
    }
    files.Add(file);
  }
  CAppBase* app = GetApp();
  if (app && !refused.IsEmpty()) app->ShowErrorMessage(kResultOpenFailed, refused);

  CTN3DropManagerEvent event;
  // The event points at this local array, so it is valid only until DropFiles returns.
  event.files = &files;
  if (app) app->GetCursorPos(event.point);
  event.widget = FindWidgetUnderPointer();
  OfferToTargets(event);
  if (!event.taker) OpenFiles(files);
  return 0;
}

CWidget* CTN3DropManager::FindWidgetUnderPointer() {
  CAppBase* app = GetApp();
  CWinWindow* main = GetMainWindow();
  if (!app || !main || !main->GetBackdrop()) return nullptr;
  // The hover and the windows' places as they are now, not as the last
  // tick left them.
  app->RunTickNow();
  tCArray<CWinWindow*>& windows = OpenWindowList();
  for (int i = 0; i < windows.GetCount(); ++i) {
    CWinWindow* window = windows[i];
    if (!window || window == main || !window->IsCursorOver()) continue;
    auto* backdrop = dynamic_cast<CBackdrop*>(window->GetBackdrop());
    if (!backdrop) continue;
    tCPoint point;
    app->GetCursorPos(point);
    backdrop->RootToLocalPoint(point);
    CWidget* found = nullptr;
    backdrop->FindWidgetAt(&found, point);
    if (found) return found;
  }
  // Fetched again because the tick run above may have changed the main window.
  main = GetMainWindow();
  return main && main->GetBackdrop() ? main->GetBackdrop()->GetHoverWidget() : nullptr;
}

// Panes that join meanwhile wait for the next drop.
void CTN3DropManager::OfferToTargets(CTN3DropManagerEvent& event) {
  ++m_offerDepth;
  // The count is fixed up front and entries are reached by index, since a pane added during a
  // message can reallocate the vector.
  const size_t count = m_targets.size();
  for (size_t i = 0; i < count && !event.taker; ++i) {
    if (CTN3Pane* pane = m_targets[i])
      pane->OnMessage(kMessageFilesDropped, this, PayloadOf(&event), 1);
  }
  // An inner offer brings the depth from 2 to 1 and leaves the nulls for the outer loop still
  // counting over them.
  if (--m_offerDepth == 0) std::erase(m_targets, nullptr);
}

void CTN3DropManager::OpenFiles(const tCArray<tCFRef>& files) {
  if (CTN3UIManager* ui = GetOwningUIManager()) ui->OpenFiles(&files);
}
