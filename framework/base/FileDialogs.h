#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"
#include "platform/FileDialog.h"

class tCFile;
class tCFRef;
class tCFolderRef;
class tCFTypeList;

// The modal dialogs that ask the user for a file to open, a file to save or
// a folder. Each is owned by the main window and switches the program's
// other windows off while it runs. A type list offers its kinds as filters,
// preselects its chosen kind and, when the user is done, takes the kind of
// the filter the user ended on as its chosen kind. Results: 0; 2 when the
// user cancels; the dialog's failures as described at each function. On a
// failure the caller's text, reference and list stay as they were.

// The path text names the file, or the folder to start in, and receives the
// choice. Failures: 24 when the dialog could not be made or ran out of
// memory, 9 for any other.
int AskOpenFileName(tCString& path, tCFTypeList* types);

// Starts from the reference's path; 6 when nothing usable was chosen.
int AskOpenFileRef(tCFRef& file, tCFTypeList* types);

class tCFileDlg : public tCBaseObject {
 public:
  ~tCFileDlg() override = default;

  // Asks for a name to save under, confirming before an existing file is
  // replaced. A typed name that ends with a full stop gets the extension of
  // the chosen kind; with a list the reference also takes that kind's type
  // code. 16 refuses a file among the system's own (the reference's path
  // stays, its type code is already set); 24 when the dialog could not be
  // made, 6 for a dialog set-up failure, 22 when its resources failed, 5 for
  // memory, 1 for any other failure.
  int AskSaveFile(tCFRef& file, tCFTypeList* types);

 private:
  int32_t m_reserved1 = 0;
  int32_t m_reserved2 = 0;
};

// tCFileDlg::AskSaveFile, then 6 when the reference is still unset.
int AskSaveFileRef(tCFRef& file, tCFTypeList* types);

// Ask first when the reference is unset, then open the file with the access
// mode (tCFile::Open); 6 when there is still no file to open.
int OpenFileForReading(tCFile& file, tCFRef& reference, tCFTypeList* types, int access);
int OpenFileForSaving(tCFile& file, tCFRef& reference, tCFTypeList* types, int access);

// 24 when the chosen item has no file-system path or the dialog failed.
int BrowseForFolder(tCFolderRef& folder);

// The hook of the open and save dialogs: once the dialog is laid out it is
// centred on its owner (on the screen without one) and kept on the screen.
// Answers 0.
intptr_t CentreFileDialog(int notification, platform::FileDialogFrame& frame);
