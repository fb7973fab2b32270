#pragma once
#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"

class CImage;

// Printing of the painting. The print dialog and the page output are not
// part of the program yet: a print request is refused as not made (24).
class CDWKPrintManager : public tCCmdTarget {
 public:
  CDWKPrintManager() = default;
  ~CDWKPrintManager() override = default;

  // Forgets the printer chosen before, as the main window is rebuilt: 0.
  int Reset() { return 0; }
  int Print(const tCString& title, CImage* image, int askUser);

  // Pixels per inch the picture is printed at.
  float PrintResolution = 72.0f;
};
