#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Printing.h"

namespace platform::headless {

// A printer nobody sees: a page of the size and resolution the test gives,
// whose prints are kept (the picture as handed over and where it lies).
class RecordingPrinter final : public PrintBackend {
 public:
  struct Page {
    std::u16string documentName;
    double pageWidth = 0;
    double pageHeight = 0;
    PagePlacement placement;
    bool dialogShown = false;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // straight ARGB, rows packed
  };

  PrintOutcome Print(const PrintRequest& request) override;

  // A4 at 600 dots per inch, printable edge to edge, unless set.
  double pageWidth = 4961;
  double pageHeight = 7016;
  double dpiX = 600;
  double dpiY = 600;
  // The dialog's answer: false cancels.
  bool accept = true;
  std::vector<Page> pages;
};

}  // namespace platform::headless
