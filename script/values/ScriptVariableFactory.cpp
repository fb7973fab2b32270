/*
 * Turns one declaration in a script into a listed variable, in a fixed order: the name is cut off
 * the text, a variable is made from its type code, named and added to the list, and then given its
 * first value. The steps share the text, which shrinks to what follows the name, and the initial
 * value, which a file variable may use up on the way. The list takes the variable over once it
 * accepts it; a failure between making and adding has to delete it.
 */
#include "script/values/ScriptVariableFactory.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/values/ScriptArrayVariable.h"
#include "script/values/ScriptFileVariable.h"
#include "script/values/ScriptFlagVariable.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptOperatorCode.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptStringVariable.h"

using CScriptVarDef::CFileVariable;
using CScriptVarDef::CVariable;

namespace {

// The name runs up to the first delimiter; the white space after it goes
// too. Nothing here needs memory but the name itself.
int CutName(tCString& text, tCString* name) {
  const std::u16string_view view = text.View();
  const size_t end = std::min(view.find_first_of(ScriptNameDelimiters), view.size());
  if (name->Assign(text.GetText(), static_cast<int>(end)) != kResultSuccess)
    return kResultOutOfMemory;
  // Both offsets are worked out before the text is cut, because the view looks at the text's own
  // characters. If the name in "count  = 5" ends at 5, the next character that is not white space
  // is at 7, and "= 5" is left. When nothing follows the name the searches find npos, which min
  // turns into the length.
  const size_t next = std::min(view.find_first_not_of(ScriptWhiteSpace, end), view.size());
  text.Delete(0, static_cast<int>(next));
  return kResultSuccess;
}

// A file variable declared with another one as its value shares that one's
// file, which then counts as handed over; any other gets a file of its own.
int MakeFileVariable(const CVariable*& initial, CVariable** made) {
  if (initial && initial->GetType() == kScriptVarFile) {
    *made = new (std::nothrow) CFileVariable(static_cast<const CFileVariable&>(*initial));
    // Cleared through the reference, so that the caller does not assign a value that the new
    // variable already shares.
    initial = nullptr;
    return *made ? kResultSuccess : kResultOutOfMemory;
  }
  CFileVariable* file = new (std::nothrow) CFileVariable();
  if (!file) return kResultOutOfMemory;
  if (const int result = file->CreateFileObjects(); result != kResultSuccess) {
    // The caller gets no pointer on failure, so the variable without its file objects has to go
    // here.
    delete file;
    return result;
  }
  *made = file;
  return kResultSuccess;
}

// A stylus point no script can hold.
int MakeStartingVariable(int type, const CVariable*& initial, CVariable** made) {
  *made = nullptr;
  switch (type) {
    case kScriptVarReal:
      *made = new (std::nothrow) CScriptVarDef::CRealVariable();
      break;
    case kScriptVarInt:
      *made = new (std::nothrow) CScriptVarDef::CIntVariable();
      break;
    case kScriptVarString:
      *made = new (std::nothrow) CScriptVarDef::CStringVariable();
      break;
    case kScriptVarFlag:
      *made = new (std::nothrow) CScriptVarDef::CFlagVariable();
      break;
    case kScriptVarFile:
      return MakeFileVariable(initial, made);
    case kScriptVarRealArray:
      *made = new (std::nothrow) CScriptVarDef::CRealArrayVariable();
      break;
    case kScriptVarIntArray:
      *made = new (std::nothrow) CScriptVarDef::CIntArrayVariable();
      break;
    case kScriptVarStringArray:
      *made = new (std::nothrow) CScriptVarDef::CStringArrayVariable();
      break;
    case kScriptVarFlagArray:
      *made = new (std::nothrow) CScriptVarDef::CFlagArrayVariable();
      break;
    default:
      return kResultBadParameter;
  }
  // The nothrow allocations above leave null when memory runs out, so one check serves all the
  // cases that break out of the switch.
  return *made ? kResultSuccess : kResultOutOfMemory;
}

}  // namespace

int CreateScriptVariable(CScriptVarList& list, int type, tCString& text,
                         const CVariable* initial, const ScriptEvalContext& context) {
  tCString name;
  if (CutName(text, &name) != kResultSuccess) return kResultOutOfMemory;
  CVariable* variable;
  if (const int result = MakeStartingVariable(type, initial, &variable); result != kResultSuccess)
    return result;
  if (variable->SetName(name) != kResultSuccess) {
    delete variable;
    return kResultOutOfMemory;
  }

  const int added = list.AddKey(variable);
  if (added != kResultSuccess) {
    delete variable;
    // The refused variable is deleted before the list is asked for the one it already has under
    // the name. That one keeps its own type, whatever type this declaration names.
    variable = added == kResultDuplicateKey && list.reuseOnRedeclaration ? list.Find(name) : nullptr;
    if (!variable) return kResultOutOfMemory;
  }

  // An initialiser in the text wins: the initial value is then not assigned.
  if (text.GetText()[0] == u'=') return variable->AssignFromText(text, context);
  if (initial) {
    CVariable* assigned = variable->ApplyOperator(kScriptOpAssign, *initial);
    // Success means that the operator gives back the variable itself. Another object is deleted
    // here, and a null result also ends as 6, since deleting null does nothing.
    if (assigned != variable) {
      delete assigned;
      return kResultBadParameter;
    }
  }
  return kResultSuccess;
}
