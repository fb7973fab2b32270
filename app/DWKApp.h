#pragma once
#include "framework/app/App.h"
#include "framework/base/Array.h"
#include "framework/base/WideString.h"

// The painting program's application object: it fills the framework's
// start-up steps with the program's own resources and interface.
class CDWKApp : public CApp {
 public:
  // The painting file's creator code.
  static constexpr int kCreatorCode = ChunkTag('T', 'N', 'T', 'G');

  CDWKApp();
  ~CDWKApp() override = default;

  void OnMessageLoopEnd() override {}
  // The immutable strings, the framework's resources, then the version
  // strings; 24 when one of the program's own files is missing or damaged.
  int InitResources() override;
  // The failure box: the detail under the title that the string files give
  // the code (string 1010000 + code); nothing when that title is unset.
  int ShowErrorMessage(int code, const tCString& detail) override;
  // Readies the tick's work and opens the paintings named on the command
  // line like dropped files.
  int InitInstance(const tCString& commandLine) override;
  // The framework's step, then the pen-input methods are announced to the
  // backbone.
  int PostInit() override;
};

// The rebuilt command line trimmed of blanks and of the double quotes at
// its ends; a restart after a crash ("-rm") opens nothing.
tCString PrepareCommandLine(const tCString& commandLine);
// The pieces between double quotes, trimmed, without the empty ones.
int SplitCommandLinePaths(const tCString& prepared, tCArray<tCString>& paths);
