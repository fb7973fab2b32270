#pragma once
#include "script/values/ScriptNamedThing.h"
#include "script/values/ScriptVarType.h"

struct ScriptEvalContext;

namespace CScriptVarDef {

// Every value a script handles: a declared variable, a literal, an
// intermediate result, an element or a method's result. A variable held by
// a list belongs to the list; any other belongs to whoever received it.
// What a kind does not support, the base refuses: 6, or no variable.
class CVariable : public CScriptNamedThing {
 public:
  // A search key: the lists find variables by name alone.
  explicit CVariable(const tCString& name) : CScriptNamedThing(name) {}

  ScriptVarType GetType() const { return m_type; }

  // A new variable of the same kind and value, owned by the caller; null
  // when memory runs out.
  virtual CVariable* Clone() const;
  // The receiver itself for an assignment that succeeded, a new variable
  // owned by the caller for a value operator, null for a refusal.
  virtual CVariable* ApplyOperator(int code, const CVariable& right);
  // The text is consumed from the front.
  virtual int AssignFromText(tCString& text, const ScriptEvalContext& context);
  virtual int Increment();
  virtual int Decrement();
  // The prefixes in front of an operand: whether a "!" or a "~" was seen,
  // and whether the "-", "!" and "~" each came an odd number of times.
  virtual int ApplyUnary(int notSeen, int complementSeen, int negate, int notOdd,
                         int complementOdd);
  // The text after the "." (method name and arguments), consumed from the
  // front; the result belongs to the caller.
  virtual int CallMethod(CVariable** result, tCString& text, const ScriptEvalContext& context);
  virtual int AssignElementFromText(int index, tCString& text, const ScriptEvalContext& context);
  virtual int GetElement(CVariable** result, int index);

  // The assignment statement on this variable, from the text after its
  // name: "++" or "--", "=" with a brace list, or an assigning operator and
  // an expression. Text after the expression stays in the text.
  int ExecuteAssignment(tCString& text, const ScriptEvalContext& context);

 protected:
  explicit CVariable(ScriptVarType type) : m_type(type) {}
  CVariable(const CVariable&) = default;

  // A clone whose name found no memory is no clone: deleted, null.
  static CVariable* CheckedClone(CVariable* clone, const CVariable& source);

 private:
  ScriptVarType m_type = kScriptVarNone;
};

}  // namespace CScriptVarDef
