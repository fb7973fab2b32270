// The gtk backend under a virtual display, for the smoke tests.
//
// Without arguments it shows a window with a known image, writes every
// click, key, character, wheel turn, move and activation it receives to
// standard output, and turns green once it has received the key K. It ends
// when its window is closed, or on its own after a while so that a lost
// test cannot leave it running.
//
// With "owned" it also shows a popup the window owns over its client area,
// which takes the pointer on its left half only.
//
// With "services" it writes what the desktop services answer (monitors,
// pointer, key state, clipboard) and ends. It waits a few seconds for Shift
// and the left button to be held first.
//
// With "message" it shows a message box titled "A long message" whose
// text is far taller than the screen, writes "answer N" once it is
// answered, and ends.
//
// With "numbers" it writes how the C library writes and reads 2.5 once the
// backend is up, and ends.
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Cursor.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Monitors.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/gtk/GtkBackend.h"
#include "tests/platform/gtk/ProbeLoop.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
// The top half is opaque; the bottom half has alpha 0, which an opaque
// window ignores.
constexpr uint32_t kTopColour = 0xFF2040C0;
constexpr uint32_t kBottomColour = 0x00E0A020;
constexpr uint32_t kAfterKeyColour = 0xFF20C040;

bool gKeyReceived = false;

void Paint(platform::WindowHandle window) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      pixels[static_cast<size_t>(y) * kWidth + x] =
          gKeyReceived ? kAfterKeyColour : (y < kHeight / 2 ? kTopColour : kBottomColour);
  platform::PresentWindow(window, pixels.data(), kWidth, kHeight, kWidth);
  platform::ValidateRect(window);
}

intptr_t Procedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                   intptr_t lParam) {
  switch (message) {
    case platform::kMessagePaint:
      Paint(window);
      return 0;
    case platform::kMessageLeftButtonDown:
      std::printf("left-down %d %d\n", platform::PointParamX(lParam),
                  platform::PointParamY(lParam));
      break;
    case platform::kMessageKeyDown:
      std::printf("key-down %d\n", static_cast<int>(wParam));
      if (wParam == 'K') {
        gKeyReceived = true;
        platform::InvalidateRect(window, nullptr);
      }
      break;
    case platform::kMessageChar:
      std::printf("char %d\n", static_cast<int>(wParam));
      break;
    case platform::kMessageMouseWheel:
      std::printf("wheel %d %d %d\n", static_cast<int16_t>(wParam >> 16),
                  platform::PointParamX(lParam), platform::PointParamY(lParam));
      break;
    case platform::kMessageMove:
      std::printf("move %d %d\n", platform::PointParamX(lParam), platform::PointParamY(lParam));
      break;
    case platform::kMessageActivateApp:
      std::printf("activate-app %d\n", static_cast<int>(wParam));
      break;
    case platform::kMessageNcActivate:
      std::printf("nc-activate %d\n", static_cast<int>(wParam));
      break;
    case platform::kMessageDestroy:
      platform::PostQuitMessage(0);
      break;
    default:
      break;
  }
  std::fflush(stdout);
  return platform::DefWindowProc(window, message, wParam, lParam);
}

// A borderless popup that belongs to the window, as a tool window does. It
// lies over the window's client area and takes the pointer on its left
// half only: clicks on its right half reach the window below.
constexpr int kPopupWidth = 60;
constexpr int kPopupHeight = 40;

platform::WindowHandle MakeOwnedPopup(platform::WindowHandle owner) {
  platform::WindowSpec popupSpec;
  popupSpec.width = kPopupWidth;
  popupSpec.height = kPopupHeight;
  popupSpec.x = 60;
  popupSpec.y = 50;
  popupSpec.title = u"gtk window probe tool";
  popupSpec.style = platform::kWindowStylePopup;
  popupSpec.owner = owner;
  const platform::WindowHandle popup = platform::CreateWindowHandle(Procedure, nullptr, popupSpec);
  if (!popup) return 0;
  std::vector<uint8_t> shape(static_cast<size_t>(kPopupWidth) * kPopupHeight);
  for (int y = 0; y < kPopupHeight; ++y)
    for (int x = 0; x < kPopupWidth / 2; ++x) shape[static_cast<size_t>(y) * kPopupWidth + x] = 1;
  platform::ShowWindow(popup, platform::kShowNormal);
  platform::SetWindowInputShape(popup, shape.data(), kPopupWidth, kPopupHeight);
  return popup;
}

int RunWindow(bool withPopup) {
  platform::WindowSpec windowSpec;
  windowSpec.width = kWidth;
  windowSpec.height = kHeight;
  windowSpec.x = 40;
  windowSpec.y = 30;
  windowSpec.title = u"gtk window probe";
  windowSpec.style = platform::kWindowStyleCaption | platform::kWindowStyleSysMenu;
  const platform::WindowHandle window =
      platform::CreateWindowHandle(Procedure, nullptr, windowSpec);
  if (!window) return 3;
  platform::ShowWindow(window, platform::kShowNormal);
  const platform::WindowHandle popup = withPopup ? MakeOwnedPopup(window) : 0;
  if (withPopup && !popup) return 3;

  const int code = tintora_test::RunProbeLoop();
  if (popup && platform::IsWindowHandle(popup)) platform::DestroyWindowHandle(popup);
  if (platform::IsWindowHandle(window)) platform::DestroyWindowHandle(window);
  return code;
}

void PrintRect(const char* label, const platform::WindowRect& r) {
  std::printf(" %s %d %d %d %d", label, r.left, r.top, r.right, r.bottom);
}

bool WriteClipboard(const std::string& text, const std::vector<uint8_t>& own) {
  if (!platform::OpenClipboard(0)) return false;
  const bool written =
      platform::EmptyClipboard() &&
      platform::SetClipboardData(platform::kClipboardUtf8Text,
                                 reinterpret_cast<const uint8_t*>(text.data()), text.size()) &&
      platform::SetClipboardData("application/x-tintora-probe", own.data(), own.size());
  platform::CloseClipboard();
  return written;
}

void PrintClipboard() {
  if (!platform::OpenClipboard(0)) {
    std::puts("clipboard-open 0");
    return;
  }
  std::vector<uint8_t> bytes;
  const bool text = platform::GetClipboardData(platform::kClipboardUtf8Text, bytes);
  std::printf("clipboard-text %d %s\n", text, std::string(bytes.begin(), bytes.end()).c_str());
  const bool own = platform::GetClipboardData("application/x-tintora-probe", bytes);
  std::printf("clipboard-own %d", own);
  for (const uint8_t byte : bytes) std::printf(" %d", byte);
  std::printf("\nclipboard-png %d\n",
              platform::IsClipboardFormatAvailable(platform::kClipboardPng));
  platform::CloseClipboard();
}

// A 2 x 1 BMP file, 24 bits, red then blue.
std::vector<uint8_t> TwoPixelBmp() {
  std::vector<uint8_t> file = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                               40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
  file.resize(54, 0);
  const uint8_t pixels[] = {0, 0, 255, 255, 0, 0, 0, 0};
  file.insert(file.end(), pixels, pixels + sizeof pixels);
  return file;
}

// Another program may offer an image in a format of its own: it is read as
// PNG all the same.
void PrintImageFromBmp() {
  const std::vector<uint8_t> bmp = TwoPixelBmp();
  bool written = platform::OpenClipboard(0);
  if (written) {
    written = platform::EmptyClipboard() &&
              platform::SetClipboardData(platform::kClipboardBmp, bmp.data(), bmp.size());
    platform::CloseClipboard();
  }
  std::vector<uint8_t> png;
  bool read = false;
  bool available = false;
  if (platform::OpenClipboard(0)) {
    available = platform::IsClipboardFormatAvailable(platform::kClipboardPng);
    read = platform::GetClipboardData(platform::kClipboardPng, png);
    platform::CloseClipboard();
  }
  const bool isPng = png.size() > 8 && png[0] == 0x89 && png[1] == 'P' && png[2] == 'N';
  std::printf("clipboard-bmp-as-png %d %d %d %d\n", written, available, read, isPng);
}

int ReportServices() {
  std::vector<platform::MonitorInfo> monitors;
  platform::GetMonitors(monitors);
  for (const platform::MonitorInfo& monitor : monitors) {
    std::printf("monitor");
    PrintRect("whole", monitor.whole);
    PrintRect("work", monitor.work);
    std::printf(" primary %d\n", monitor.primary);
  }
  int x = -1;
  int y = -1;
  const bool moved = platform::SetCursorPos(100, 120);
  platform::GetCursorPos(x, y);
  std::printf("pointer %d %d %d\n", moved, x, y);
  platform::Backend* backend = platform::GetBackend();
  // The test holds Shift and then the left button from another client, which
  // may take a moment: each arrives as its own request, so wait for both.
  const auto held = [backend] {
    return backend->IsKeyDown(platform::kKeyShift) && backend->IsKeyDown(platform::kKeyLeftButton);
  };
  for (int i = 0; i < 100 && !held(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::printf("shift-down %d\n", backend->IsKeyDown(platform::kKeyShift));
  std::printf("control-down %d\n", backend->IsKeyDown(platform::kKeyControl));
  std::printf("left-button-down %d\n", backend->IsKeyDown(platform::kKeyLeftButton));
  std::printf("right-button-down %d\n", backend->IsKeyDown(platform::kKeyRightButton));
  std::printf("swapped %d\n", platform::AreMouseButtonsSwapped());
  // The keymap's unshifted characters, letters upper-cased, with Shift held.
  std::printf("key-characters %d %d %d %d\n", backend->GetKeyCharacter('A'),
              backend->GetKeyCharacter(platform::kKeyOemMinus), backend->GetKeyCharacter('1'),
              backend->GetKeyCharacter(platform::kKeyF1 + 4));
  std::printf("clipboard-write %d\n", WriteClipboard("gr\xC3\xBC\xC3\x9F e", {1, 2, 0, 255}));
  PrintClipboard();
  PrintImageFromBmp();
  return 0;
}

int ShowLongMessage() {
  std::u16string text;
  for (int line = 1; line <= 200; ++line) text += u"A line of the long message\n";
  const int answer = platform::ShowMessageBox(text, u"A long message", 0, 0);
  std::printf("answer %d\n", answer);
  return 0;
}

int ReportNumbers() {
  char written[16];
  std::snprintf(written, sizeof written, "%.1f", 2.5);
  std::printf("decimal-point %s written %s read %g\n", std::localeconv()->decimal_point, written,
              std::strtod("2.5", nullptr) * 10);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<platform::Backend> backend = platform::CreateGtkBackend();
  if (!backend) {
    std::fputs("no display\n", stderr);
    return 2;
  }
  platform::SetBackend(backend.get());
  const char* mode = argc > 1 ? argv[1] : "";
  const int code = std::strcmp(mode, "services") == 0  ? ReportServices()
                   : std::strcmp(mode, "message") == 0 ? ShowLongMessage()
                   : std::strcmp(mode, "numbers") == 0 ? ReportNumbers()
                                                       : RunWindow(std::strcmp(mode, "owned") == 0);
  platform::SetBackend(nullptr);
  return code;
}
