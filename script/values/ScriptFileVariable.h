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
  // Open, Close, the two dialogs, the queries, and the reads and writes of
  // little-endian numbers and lines; every file lies beneath the folders
  // scripts may use.
  int CallMethod(CVariable** result, tCString& text, const ScriptEvalContext& context) override;

  // Reopens the named file for reading, or asks for one in the user's
  // scripts folder when none is named: 0, 4 when the user cancelled, 14
  // when it cannot be opened.
  int OpenFromLoadDialog();
  // Asks where to save, starting from the suggestion, and opens the chosen
  // file for reading and writing, created when missing.
  int OpenFromSaveDialog(const tCString& suggested);

 private:
  // Deletes the objects when they are ours; forgets them either way.
  void DropFileObjects();
  bool OpenReferenced(bool readOnly);

  tCFile* m_file = nullptr;
  tCFRef* m_reference = nullptr;
  int m_owns = 1;
};

}  // namespace CScriptVarDef
