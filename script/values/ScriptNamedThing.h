#pragma once
#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"

namespace CScriptVarDef {

// The name of a script item. Names are case-sensitive and compared code
// unit by code unit.
class CScriptNamedThing : public tCBaseObject {
 public:
  const tCString& GetName() const { return m_name; }
  // 0, or 5 when the name finds no memory.
  int SetName(const tCString& name) { return m_name.Assign(name); }

 protected:
  CScriptNamedThing() = default;
  explicit CScriptNamedThing(const tCString& name) : m_name(name) {}
  CScriptNamedThing(const CScriptNamedThing&) = default;
  CScriptNamedThing& operator=(const CScriptNamedThing&) = delete;

 private:
  tCString m_name;
};

}  // namespace CScriptVarDef
