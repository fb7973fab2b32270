/*
 * Adapts a script manager to the CTN3ScriptControl interface, so that commands can record and play
 * scripts without depending on the manager's class. Each override is a thin call on the manager
 * behind m_script.
 */
#pragma once
#include "ui/manager/ScriptControl.h"

// A forward declaration is enough, as this header only holds a reference; the full type is needed
// where the methods are defined.
class CScriptManager;

// The backbone's script manager as the interface's commands see it.
class CDWKScriptControl : public CTN3ScriptControl {
 public:
  explicit CDWKScriptControl(CScriptManager& script) : m_script(script) {}

  int GetMode() const override;
  void RecordGenericCommand(const tCString& name, const tCString& type,
                            const tCString& value) override;
  void RecordCommandId(const tCString& name) override;
  void RecordCommandFields(const tCString& fields) override;
  void RecordImportLayer(int index, tCStream* image, const tCString& name) override;
  void RecordExportLayer(int index, const tCString& path, int channels) override;
  void RecordToolPreset(uint32_t toolId, const tCString& toolName, tCMemFile* settings) override;
  int OpenScriptForPlayback(const tCFRef* file) override;
  int HasStartupState() const override;
  tCString GetScriptVersion() const override;
  tCString GetProgramVersion() const override;
  int StartPlayback(int realTime) override;
  int IsScriptFile(const tCFRef* file) const override;
  int StopAll() override;
  int EndRun(int resume) override;

 private:
  // Not owned: the manager must outlive this object. Being a reference, it cannot be null or be
  // changed to another manager later.
  CScriptManager& m_script;
};
