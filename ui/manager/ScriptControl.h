#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

class tCFRef;
class tCMemFile;
class tCStream;

// What the commands need of the script system, which lies above the
// interface: the mode it is in, the command events of a recording, and
// the opening and starting of a script to play. The application core hands
// one in; without it nothing is recorded and no script is played.
class CTN3ScriptControl {
 public:
  // The mode in which commands are written into the recording.
  static constexpr int kRecording = 1;

  virtual ~CTN3ScriptControl() = default;
  virtual int GetMode() const = 0;
  // A command event of the recording: the command's name, its parameter's
  // type text and value text.
  virtual void RecordGenericCommand(const tCString& name, const tCString& type,
                                    const tCString& value) = 0;
  // A command event of its own fields, each led by a tab ("\tCommandID: ...").
  virtual void RecordCommandFields(const tCString&) {}
  // A command event without a parameter.
  virtual void RecordCommandId(const tCString& name) = 0;
  // The events of the file commands and presets: a picture brought in as a
  // layer above the index (-1 a new painting) with its file's bytes, a
  // layer (-1 the painting) written to the path, and a tool preset's
  // settings applied to the current tool.
  virtual void RecordImportLayer(int, tCStream*, const tCString&) {}
  virtual void RecordExportLayer(int, const tCString&, int) {}
  virtual void RecordToolPreset(uint32_t, const tCString&, tCMemFile*) {}
  // Opens the file, or one the user chooses when null, for playback: 0; 2
  // when the user cancelled; else the opening's code.
  virtual int OpenScriptForPlayback(const tCFRef* file) = 0;
  // Of the script opened: whether it keeps a starting state of the painting,
  // for which the player asks how to play it; its format version text; the
  // version text of the program that recorded it.
  virtual int HasStartupState() const = 0;
  virtual tCString GetScriptVersion() const = 0;
  virtual tCString GetProgramVersion() const = 0;
  virtual int StartPlayback(int realTime) = 0;
  // Whether the file is named as a script file is; none without scripts.
  virtual int IsScriptFile(const tCFRef*) const { return 0; }
  // Stops a recording or playback; 0.
  virtual int StopAll() { return 0; }
  // Ends the current run, back in the mode it was started from when
  // resume is set; 0.
  virtual int EndRun(int) { return 0; }
};
