#pragma once
#include "framework/base/Array.h"
#include "framework/base/StrokePoint.h"
#include "script/values/ScriptFunction.h"
#include "script/values/ScriptVariable.h"

// What a tool hands the recorder when a stroke begins; the tool side
// defines it.
struct SStrokeBeginRecord;

// The owner of the script system: records the user's work and plays
// scripts back.
class CScriptManager {
 public:
  static constexpr int kModeIdle = 0;
  static constexpr int kModeRecording = 1;

  int GetMode() const { return m_mode; }

  // The stroke events of a recording: each answers 0 or a failure code.
  // Nothing is written while the manager does not record.
  int RecordStrokeBegin(const SStrokeBeginRecord& record);
  int RecordStrokePoint(const SStrokePoint& point);
  int RecordStrokeEnd(const SStrokePoint& point);

  // Runs a user function called inside an expression: the slot is emptied
  // and then holds the function's return value, if it returns one, owned by
  // the caller. The argument values are taken over on every path.
  int CallScriptFunction(const CScriptVarDef::CFunction& function,
                         CScriptVarDef::CVariable** result,
                         tCArray<CScriptVarDef::CVariable*>& arguments);

  // Enters the function: binds the argument values to its parameters,
  // taking them over on every path: the list is left empty.
  int EnterScriptFunction(const CScriptVarDef::CFunction& function,
                          tCArray<CScriptVarDef::CVariable*>& arguments);

 private:
  int m_mode = kModeIdle;
};

// The application's one script manager, which its owner registers for the
// lifetime of the application; null when there is none.
CScriptManager* GetApplicationScriptManager();
void SetApplicationScriptManager(CScriptManager* manager);
