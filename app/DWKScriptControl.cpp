/*
 * Forwards the interface's script calls to the script manager given at construction and returns
 * its results unchanged. Recording, playback and stopping thus act on the one manager the backbone
 * uses, and no state is kept here. The version texts and the startup state are read from the
 * manager's current header at each call.
 */
#include "app/DWKScriptControl.h"

#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptTextFormats.h"

int CDWKScriptControl::GetMode() const { return m_script.GetMode(); }

void CDWKScriptControl::RecordCommandFields(const tCString& fields) {
  m_script.RecordCommandFields(fields);
}

void CDWKScriptControl::RecordImportLayer(int index, tCStream* image, const tCString& name) {
  m_script.RecordImportLayer(index, image, name);
}

void CDWKScriptControl::RecordExportLayer(int index, const tCString& path, int channels) {
  m_script.RecordExportLayer(index, path, channels);
}

void CDWKScriptControl::RecordToolPreset(uint32_t toolId, const tCString& toolName,
                                         tCMemFile* settings) {
  m_script.RecordToolPreset(toolId, toolName, settings);
}

void CDWKScriptControl::RecordGenericCommand(const tCString& name, const tCString& type,
                                             const tCString& value) {
  m_script.RecordGenericCommand(name, type, value);
}

void CDWKScriptControl::RecordCommandId(const tCString& name) { m_script.RecordCommandId(name); }

int CDWKScriptControl::OpenScriptForPlayback(const tCFRef* file) {
  return m_script.OpenScriptForPlayback(file);
}

int CDWKScriptControl::HasStartupState() const {
  // Any feature flag set in the header counts as a startup state, so the flags are reduced to 1 or
  // 0.
  return m_script.GetHeader().featureFlags != 0 ? 1 : 0;
}

tCString CDWKScriptControl::GetScriptVersion() const { return m_script.GetHeader().scriptVersion; }

tCString CDWKScriptControl::GetProgramVersion() const {
  return m_script.GetHeader().programVersion;
}

int CDWKScriptControl::StartPlayback(int realTime) { return m_script.StartPlayback(realTime); }

// The leading :: picks the free function; without it the name would find this method, which would
// call itself without end. The script manager is not consulted.
int CDWKScriptControl::IsScriptFile(const tCFRef* file) const { return ::IsScriptFile(file); }

int CDWKScriptControl::StopAll() { return m_script.StopAll(); }

int CDWKScriptControl::EndRun(int resume) { return m_script.EndRun(resume); }
