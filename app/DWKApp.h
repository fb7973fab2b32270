#pragma once
#include "framework/app/App.h"
#include "framework/base/Array.h"
#include "framework/base/WideString.h"

// The painting program's application object: it fills the framework's
// start-up steps with the program's own resources and interface. Quitting,
// termination and the opening of dropped files arrive with the document and
// tool hub they hand their work to.
class CDWKApp : public CApp {
 public:
  // The painting file's creator code.
  static constexpr int kCreatorCode = ChunkTag('T', 'N', 'T', 'G');
  // The main window: three quarters of the work area, centred, with a
  // sizing border.
  static constexpr int kMainWindowFlags = 0x02 | 0x04 | 0x10 | 0x20;
  static constexpr float kMainWindowFraction = 0.75f;

  // Starts the font library and builds the text gamma tables (gamma 1.0);
  // the destructor drops the pooled fonts and stops the library.
  CDWKApp();
  ~CDWKApp() override;

  void OnMessageLoopEnd() override {}
  // The immutable strings, the framework's resources, then the version
  // strings; 24 when one of the program's own files is missing or damaged.
  int InitResources() override;
  // The failure box: the detail under the title that the string files give
  // the code (string 1010000 + code); nothing when that title is unset.
  int ShowErrorMessage(int code, const tCString& detail) override;
  // Makes the main window, readies the tick's work and opens the paintings
  // named by the arguments like dropped files (none after a restart, "-rm").
  // 24 when the main window cannot be made.
  int InitInstance(const tCString& commandLine) override;
  // The framework's step, then the pen-input methods are announced to the
  // backbone.
  int PostInit() override;
  // A stylus or ink pen going down (the pen-press message with wParam 1)
  // starts a stroke: the backbone is told, unless a modal dialog is open.
  // Whichever window the message names. Always 0: the loop goes on.
  int HookMessage(const platform::Message* message) override;
};

// The paths to open from the program's arguments: every non-empty one, none
// when the only argument is the restart option "-rm".
int PathsToOpen(const tCArray<tCString>& arguments, tCArray<tCString>& paths);
