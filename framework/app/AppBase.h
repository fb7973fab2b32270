#pragma once
#include "framework/app/AppServicesAdapter.h"
#include "framework/base/AppResources.h"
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

  // The start-up step that opens the resource files and loads the main
  // string table, registering them for the framework's loaders; answers the
  // first failure.
  int OpenResources();
  tCAppResources& GetResources() { return m_resources; }
  // Pools 0 to 5 (0 text and image lists, 1 images, 5 fonts); pool -1
  // searches pools 0 to 4. The pools own what is added.
  tCResourceObject* FindResource(int pool, const tCString& name) {
    return m_resources.FindResource(pool, name);
  }
  tCResourceObject* FindResourceById(int pool, int id) {
    return m_resources.FindResourceById(pool, id);
  }
  int AddResource(int pool, tCResourceObject* object) {
    return m_resources.AddResource(pool, object);
  }
  // The part-th "|" field of the text of id in the main string table, or
  // "%%String Table Error".
  int GetString(tCString& out, int id, int part = 0) {
    return m_resources.GetStringTable().GetString(out, id, part);
  }

 protected:
  // Kept by the platform's HideSystemCursor and ShowSystemCursor.
  int m_systemCursorHidden = 0;

 private:
  int m_tickReady = 0;
  tCString m_programFolder;
  tCString m_baseFolder;
  CAppServicesAdapter m_services{*this};
  // Its pools are cleared 0 to 5 before its tables and files go.
  tCAppResources m_resources;
};

// Null while no application object exists.
CAppBase* GetApp();
// Null when there is no application object or no main window.
CWinWindow* GetMainWindow();
