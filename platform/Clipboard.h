#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Messages.h"

namespace platform {

// The clipboard holds byte blocks under format names, which are the names
// the desktop knows them by (MIME types and the program's private targets).
// A writer opens it, empties it, sets every format it offers and closes it;
// the formats appear to other programs together at the close.
inline constexpr char kClipboardUtf8Text[] = "text/plain;charset=utf-8";
// Text of unknown encoding, read as the narrow text of the program.
inline constexpr char kClipboardText[] = "text/plain";
inline constexpr char kClipboardPng[] = "image/png";
// A BMP file: a 14-byte file header, then the device-independent bitmap.
inline constexpr char kClipboardBmp[] = "image/bmp";
inline constexpr char kClipboardTiff[] = "image/tiff";
inline constexpr char kClipboardRichText[] = "text/rtf";

// What a display backend offers; the headless one keeps it in memory.
class ClipboardBackend {
 public:
  virtual ~ClipboardBackend() = default;
  // False when another opener holds it or the display refuses.
  virtual bool Open(WindowHandle owner) = 0;
  virtual void Close() = 0;
  // Drops every format and takes the clipboard over for the opener.
  virtual bool Empty() = 0;
  virtual bool SetData(std::string_view format, const uint8_t* bytes, size_t size) = 0;
  virtual bool HasFormat(std::string_view format) = 0;
  // False when the format is absent or its data cannot be had.
  virtual bool GetData(std::string_view format, std::vector<uint8_t>& out) = 0;
};

// Not owned; null leaves no clipboard, and every open fails.
void SetClipboardBackend(ClipboardBackend* backend);
ClipboardBackend* GetClipboardBackend();

// The calls below go to the installed backend; they must be made between a
// successful OpenClipboard and its CloseClipboard, on one thread.
bool OpenClipboard(WindowHandle owner);
void CloseClipboard();
bool EmptyClipboard();
bool SetClipboardData(std::string_view format, const uint8_t* bytes, size_t size);
bool IsClipboardFormatAvailable(std::string_view format);
bool GetClipboardData(std::string_view format, std::vector<uint8_t>& out);

// Opens the clipboard and closes it on every way out of the opener's scope.
class ClipboardSession {
 public:
  explicit ClipboardSession(WindowHandle owner) : m_open(OpenClipboard(owner)) {}
  ~ClipboardSession() {
    if (m_open) CloseClipboard();
  }
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  bool IsOpen() const { return m_open; }

 private:
  bool m_open;
};

// The text of a text format: up to its first zero (other programs may end
// it with one), decoded as the program's narrow text.
std::u16string ClipboardBytesToText(const std::vector<uint8_t>& bytes);

}  // namespace platform
