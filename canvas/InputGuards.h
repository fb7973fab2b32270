#pragma once
#include "framework/app/AppBase.h"
#include "framework/app/TabletManager.h"
#include "platform/Cursor.h"

// Scope guards of the canvas's pointer handling: each undoes one change
// when the handling leaves its scope on any path. A second release does
// nothing. UI thread only.

// The mouse capture taken for a window.
class tCCaptureGuard {
 public:
  tCCaptureGuard() = default;
  ~tCCaptureGuard() { Release(); }
  tCCaptureGuard(const tCCaptureGuard&) = delete;
  tCCaptureGuard& operator=(const tCCaptureGuard&) = delete;
  void Capture(platform::WindowHandle window) {
    Release();
    platform::SetCapture(window);
    m_window = window;
  }
  void Release() {
    if (!m_window) return;
    platform::ReleaseCapture();
    m_window = 0;
  }

 private:
  platform::WindowHandle m_window = 0;
};

// The pen input a handling left queued is thrown away at its end, so that
// the next press starts from fresh samples.
class tCPenFlushGuard {
 public:
  tCPenFlushGuard() {
    CAppBase* app = GetApp();
    m_tablet = app ? app->GetTabletManager() : nullptr;
  }
  ~tCPenFlushGuard() { Release(); }
  tCPenFlushGuard(const tCPenFlushGuard&) = delete;
  tCPenFlushGuard& operator=(const tCPenFlushGuard&) = delete;
  void Release() {
    if (m_tablet) m_tablet->FlushPenInput();
    m_tablet = nullptr;
  }

 private:
  CTabletManager* m_tablet = nullptr;
};
