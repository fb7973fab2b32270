// The restart painting: a copy of the painting in the application-data
// folder that a killed session leaves behind, offered at the next start.
// It is written on the UI thread only, between strokes and at the
// session's end, never from a fault handler, where writing is not safe.
#include <memory>

#include "app/DWKBackbone.h"
#include "content/library/ContentFolders.h"
#include "document/PaintingCommands.h"
#include "framework/app/AppBase.h"
#include "framework/app/TickDemand.h"
#include "framework/base/BasePath.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileSystemOps.h"
#include "framework/base/Result.h"
#include "platform/FileOperations.h"

namespace {

constexpr tChar kRestartFileName[] = u"TNRestart.ptg";
constexpr tChar kOldRestartFileName[] = u"TNRestart_Old.ptg";
// The name of a new painting.
constexpr int kNewPaintingNameString = static_cast<int>(3000000530u);
constexpr int kOldNotDeletedString = static_cast<int>(3000000245u);

// 0 with the file in the application-data folder.
int RestartFile(const tChar* name, tCFRef* file) {
  if (const int result = GetApplicationDataFolder(file)) return result;
  return file->AppendRelative(tCString(name));
}

tCString AppString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

// The old copy makes room; when it cannot, the restart painting stays
// where it is and is offered again. A restored painting's file keeps its
// name too, until the painting's new copy replaces it: a session killed
// while that copy is written still leaves the painting to offer.
void SetAside(const tCFRef& kept, bool restored) {
  tCFRef old;
  if (RestartFile(kOldRestartFileName, &old)) return;
  if (old.Exists()) {
    if (const int deleted = DeleteFileRef(old)) {
      tCString detail = AppString(kOldNotDeletedString);
      detail.Append(u" :-  ");
      detail.Append(old.GetPath());
      ReportError(deleted, detail);
      return;
    }
  }
  if (restored && platform::LinkFile(kept.GetPath().View(), old.GetPath().View()) ==
                      platform::FileOutcome::kDone)
    return;
  MoveFileRef(kept, old);
}

// Without the folder there is no file to claim either.
bool IsOurs(CRestartPaintingClaim& claim) {
  tCFRef folder;
  if (GetApplicationDataFolder(&folder)) return true;
  tCFRef file = folder;
  const bool waits = !file.AppendRelative(tCString(kRestartFileName)) && RegularFileExists(file);
  return claim.IsOurs(folder.GetPath(), waits);
}

}  // namespace

int CDWKBackbone::RestartFileExists() {
  if (!IsOurs(m_restartClaim)) return 0;
  tCFRef file;
  if (RestartFile(kRestartFileName, &file)) return 0;
  // Only a file can be a kept painting: a folder of that name is none.
  return RegularFileExists(file) ? 1 : 0;
}

int CDWKBackbone::RestoreRestartPainting(int open) {
  if (!IsOurs(m_restartClaim)) return kResultInvalidFile;
  m_restartCopies = 1;
  tCFRef file;
  if (RestartFile(kRestartFileName, &file)) return 0;
  if (!RegularFileExists(file)) return kResultInvalidFile;
  CAppBase* const app = GetApp();
  if (app) app->SaveCursorState();
  int result = 0;
  if (open) {
    CProjectInfo request;
    request.file = file;
    request.name = AppString(kNewPaintingNameString);
    result = OnMessage(kMessageOpenPainting, this, PayloadOf(&request), 1);
    if (result == kResultHandled) result = 0;
    if (!result) {
      // The painting is the user's, not the copy's: a save asks for a
      // name, and the copy's path is no recent file.
      tCString path = file.GetPath();
      OnMessage(kMessageRecentRemove, this, PayloadOf(&path), 1);
      m_project.file = tCFRef();
      SetModified(1);
      SendToBackdrop(kMessageRefreshTitle, this, 0);
    }
  }
  const bool restored = open && !result;
  SetAside(file, restored);
  // The restored painting is kept again at once: a session killed before
  // its first timed copy would otherwise leave nothing to offer.
  if (restored) KeepRestartPainting(0);
  if (app) app->RestoreCursorState();
  return result;
}

void CDWKBackbone::StartRestartCopies() { m_restartCopies = 1; }

// A restart painting not yet answered is the user's too: nothing replaces
// it until the offer was answered.
int CDWKBackbone::KeepRestartPainting(int always) {
  if (!m_restartCopies || (!always && !m_project.modified)) return kResultHandled;
  if (!IsOurs(m_restartClaim)) return kResultHandled;
  tCFRef file;
  if (const int result = RestartFile(kRestartFileName, &file)) return result;
  if (const int written = WritePaintingCopy(&m_paintingServices, file.GetPath())) return written;
  m_changesCopied = m_changes;
  return 0;
}

// The first interval starts at the first tick of the copies.
int CDWKBackbone::KeepRestartPaintingOnTick(uint32_t now) {
  if (!m_restartCopies) return 0;
  if (!m_restartTimed) {
    m_restartTimed = 1;
    m_lastRestartCopy = now;
  }
  if (!m_project.modified) {
    if (m_changesCopied) {
      m_changesCopied = 0;
      DropRestartPainting();
    }
    return 0;
  }
  if (m_changes == m_changesCopied) return 0;
  const uint32_t waited = now - m_lastRestartCopy;
  if (waited < kRestartCopyMilliseconds) {
    // An idle program has no tick to come: the copy asks for the one it
    // falls due on, or changes made before the painter stops are not kept.
    TickDemand().RequestTickAfter(kRestartCopyMilliseconds - waited);
    return 0;
  }
  CAppBase* const app = GetApp();
  if (app && app->IsAnyButtonDown()) return 0;
  m_lastRestartCopy = now;
  KeepRestartPainting(0);
  return 0;
}

int CDWKBackbone::DropRestartPainting() {
  if (!m_restartCopies || !IsOurs(m_restartClaim)) return 0;
  tCFRef file;
  if (RestartFile(kRestartFileName, &file) || !file.Exists()) return 0;
  return DeleteFileRef(file);
}
