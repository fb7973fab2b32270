/*
 * Clones a pen sample value, subject to the base's check of the copied name.
 */
#include "script/values/ScriptStylusPointVariable.h"

#include <new>

namespace CScriptVarDef {

CVariable* CStylusPointVariable::Clone() const {
  return CheckedClone(new (std::nothrow) CStylusPointVariable(*this), *this);
}

}  // namespace CScriptVarDef
