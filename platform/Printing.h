#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Printing one picture on one page. The framework hands the picture and the
// resolution it is to print at; a backend shows the print dialog (or takes
// the printer chosen last without one), lays the picture on the page as
// PlaceOnPage says and prints it. Without a backend nothing can be printed.

namespace platform {

struct PrintRequest {
  std::u16string documentName;
  // Straight ARGB, top row first; the backend copies what it keeps before
  // the dialog shows, so the pixels need only live for the call.
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;  // bytes
  // Picture pixels per inch on paper.
  double printResolution = 72.0;
  bool showDialog = true;
  uint64_t ownerWindow = 0;
};

enum class PrintOutcome {
  kPrinted,
  kCancelled,  // the user closed the dialog, or no printer was there
  kNoSurface,  // the page's copy of the picture could not be made
  kFailed,
};

// Where the picture lies on the page, in the page's device pixels.
struct PagePlacement {
  double scaleX = 1.0;
  double scaleY = 1.0;
  double x = 0.0;
  double y = 0.0;
};

// The picture printed at the resolution: device pixels per inch over the
// print resolution in each direction, shrunk, keeping its proportions, to
// fit into 90 percent of the printable width and height, and centred (the
// corner at whole device pixels).
PagePlacement PlaceOnPage(int imageWidth, int imageHeight, double pageWidth, double pageHeight,
                          double deviceDpiX, double deviceDpiY, double printResolution);

class PrintBackend {
 public:
  virtual ~PrintBackend() = default;
  virtual PrintOutcome Print(const PrintRequest& request) = 0;
  // The parent of the dialogs shown from now on; 0 for none.
  virtual void SetParentWindow(uint64_t) {}
};

// Not owned; null removes it.
void SetPrintBackend(PrintBackend* backend);
PrintBackend* GetPrintBackend();
// kFailed without a backend.
PrintOutcome PrintPicture(const PrintRequest& request);

}  // namespace platform
