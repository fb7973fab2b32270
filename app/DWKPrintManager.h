#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"

class CImage;

// Printing of the painting: one picture on one page, printed at
// PrintResolution pixels per inch, shrunk to fit into 90 percent of the
// page and centred. The printer chosen and its page set-up are kept by the
// platform's print backend from one print to the next.
class CDWKPrintManager : public tCCmdTarget {
 public:
  CDWKPrintManager() = default;
  ~CDWKPrintManager() override = default;

  // The main window becomes the print dialog's parent: 0.
  int Reset();
  // The print dialog (askUser 1) or the printer chosen last, then the page.
  // Always 0: a cancelled dialog is silent, a page copy that cannot be
  // made is reported once (5), other failures are not checked.
  int Print(const tCString& title, CImage* image, int askUser);

  // Pixels per inch the picture is printed at.
  float PrintResolution = 75.0f;
};
