#pragma once
#include "framework/app/AppServicesAdapter.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"

class CWinWindow;

// The single application object: it lives for the whole process and every
// framework service reaches it through GetApp. Its construction registers it
// as the framework base's application services.
class CAppBase : public tCCmdTarget {
 public:
  CAppBase();
  ~CAppBase() override;
  CAppBase(const CAppBase&) = delete;
  CAppBase& operator=(const CAppBase&) = delete;

  // Both end with "/".
  tCString GetProgramFolder() const { return m_programFolder; }
  tCString GetBaseFolder() const { return m_baseFolder; }

  // The system cursor is the platform's; the custom cursor is a widget that
  // the main window's backdrop draws.
  virtual void HideAllCursors();
  virtual int HideSystemCursor() = 0;
  virtual int ShowSystemCursor() = 0;
  virtual int IsSystemCursorVisible();
  virtual void HideCustomCursor();
  virtual void ShowCustomCursor();
  virtual int IsCustomCursorVisible();

  // While the tick-ready flag is clear, the tick skips its window and widget
  // work.
  virtual int IsTickReady();
  virtual void SetTickReady();
  virtual void ClearTickReady();

 protected:
  // Kept by the platform's HideSystemCursor and ShowSystemCursor.
  int m_systemCursorHidden = 0;

 private:
  int m_tickReady = 0;
  tCString m_programFolder;
  tCString m_baseFolder;
  CAppServicesAdapter m_services{*this};
};

// Null while no application object exists.
CAppBase* GetApp();
// Null when there is no application object or no main window.
CWinWindow* GetMainWindow();
