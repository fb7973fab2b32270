#pragma once
#include "framework/base/Array.h"
#include "script/values/ScriptVariable.h"

// A result slot that deletes what it still holds when it goes: every path
// out of a reader frees the values it made.
class ScriptValueHolder {
 public:
  ScriptValueHolder() = default;
  ~ScriptValueHolder() { delete m_value; }
  ScriptValueHolder(const ScriptValueHolder&) = delete;
  ScriptValueHolder& operator=(const ScriptValueHolder&) = delete;

  CScriptVarDef::CVariable** Slot() { return &m_value; }
  CScriptVarDef::CVariable* Get() const { return m_value; }
  explicit operator bool() const { return m_value != nullptr; }
  // Deletes the value held and holds the new one.
  void Reset(CScriptVarDef::CVariable* value) {
    delete m_value;
    m_value = value;
  }
  CScriptVarDef::CVariable* Release() {
    CScriptVarDef::CVariable* value = m_value;
    m_value = nullptr;
    return value;
  }

 private:
  CScriptVarDef::CVariable* m_value = nullptr;
};

// Deletes every value of the list and empties it.
inline void DeleteScriptValues(tCArray<CScriptVarDef::CVariable*>& values) {
  for (int i = 0; i < values.GetCount(); ++i) delete values[i];
  values.RemoveAll();
}

// A list of values that deletes the ones it still holds when it goes.
class ScriptValueArray {
 public:
  ScriptValueArray() = default;
  ~ScriptValueArray() { DeleteScriptValues(m_values); }
  ScriptValueArray(const ScriptValueArray&) = delete;
  ScriptValueArray& operator=(const ScriptValueArray&) = delete;

  // Takes the value over: 0, or 5 with the value deleted when the list
  // cannot grow.
  int Add(CScriptVarDef::CVariable* value) {
    const int result = m_values.Add(value);
    if (result != 0) delete value;
    return result;
  }
  tCArray<CScriptVarDef::CVariable*>& Values() { return m_values; }

 private:
  tCArray<CScriptVarDef::CVariable*> m_values;
};
