#pragma once
#include "script/values/ScriptVariable.h"

class tCFile;
class tCFRef;

namespace CScriptVarDef {

// A disk file and its reference, which only the file methods act on: no
// operator, assignment included, changes a file variable. The declared
// variable owns the two objects; a copy (an operand, an argument) shares
// them without owning, so destroying it never closes the file.
class CFileVariable : public CVariable {
 public:
  CFileVariable() : CVariable(kScriptVarFile) {}
  // Shares the source's objects.
  CFileVariable(const CFileVariable& source);
  ~CFileVariable() override;

  tCFile* GetFile() const { return m_file; }
  tCFRef* GetReference() const { return m_reference; }
  bool OwnsFile() const { return m_owns != 0; }

  // A new closed file and an empty reference, owned: 0, or 24 when either
  // cannot be made (that one is then null).
  int CreateFileObjects();

  CVariable* Clone() const override;
  int AssignFromText(tCString& text, const ScriptEvalContext& context) override;

 private:
  // Deletes the objects when they are ours; forgets them either way.
  void DropFileObjects();

  tCFile* m_file = nullptr;
  tCFRef* m_reference = nullptr;
  int m_owns = 1;
};

}  // namespace CScriptVarDef
