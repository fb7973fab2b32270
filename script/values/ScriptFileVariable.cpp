/*
 * Keeps a pair of file objects behind a script variable, with a flag that says whether this
 * variable deletes them. Creation first lets go of the current pair and then claims ownership,
 * copies borrow the pointers, and destruction goes through the same release step.
 */
#include "script/values/ScriptFileVariable.h"

#include <new>

#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"

namespace CScriptVarDef {

CFileVariable::CFileVariable(const CFileVariable& source)
    : CVariable(source), m_file(source.m_file), m_reference(source.m_reference), m_owns(0) {}

CFileVariable::~CFileVariable() { DropFileObjects(); }

void CFileVariable::DropFileObjects() {
  if (m_owns) {
    delete m_file;
    delete m_reference;
  }
  m_file = nullptr;
  m_reference = nullptr;
}

// Objects shared with another variable are left to their owner.
int CFileVariable::CreateFileObjects() {
  DropFileObjects();
  // Set before the allocations, so that if the second one fails the next drop still deletes the
  // first.
  m_owns = 1;
  m_file = new (std::nothrow) tCFile();
  if (!m_file) return kResultCreateFailed;
  m_reference = new (std::nothrow) tCFRef();
  if (!m_reference) return kResultCreateFailed;
  return kResultSuccess;
}

CVariable* CFileVariable::Clone() const {
  return CheckedClone(new (std::nothrow) CFileVariable(*this), *this);
}

int CFileVariable::AssignFromText(tCString&, const ScriptEvalContext&) {
  ReportError(kResultBadParameter, u"Cannot copy a file variable");
  return kResultBadParameter;
}

}  // namespace CScriptVarDef
