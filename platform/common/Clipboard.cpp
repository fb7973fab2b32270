/*
 * Forwards clipboard calls to whichever backend is registered, and answers false, or does nothing,
 * while there is none. The pointer is not owned here, so a backend has to stay alive for as long
 * as it is registered.
 */
#include "platform/Clipboard.h"

#include <atomic>

#include "platform/TextCodec.h"

namespace platform {

namespace {

std::atomic<ClipboardBackend*> gClipboard{nullptr};

}  // namespace

void SetClipboardBackend(ClipboardBackend* backend) { gClipboard = backend; }
ClipboardBackend* GetClipboardBackend() { return gClipboard; }

bool OpenClipboard(WindowHandle owner) {
  // Loaded once, so the null test and the call see the same backend.
  ClipboardBackend* backend = gClipboard;
  return backend && backend->Open(owner);
}

void CloseClipboard() {
  if (ClipboardBackend* backend = gClipboard) backend->Close();
}

bool EmptyClipboard() {
  ClipboardBackend* backend = gClipboard;
  return backend && backend->Empty();
}

bool SetClipboardData(std::string_view format, const uint8_t* bytes, size_t size) {
  ClipboardBackend* backend = gClipboard;
  // A null pointer is accepted just for empty data.
  return backend && (bytes || size == 0) && backend->SetData(format, bytes, size);
}

bool IsClipboardFormatAvailable(std::string_view format) {
  ClipboardBackend* backend = gClipboard;
  return backend && backend->HasFormat(format);
}

bool GetClipboardData(std::string_view format, std::vector<uint8_t>& out) {
  ClipboardBackend* backend = gClipboard;
  return backend && backend->GetData(format, out);
}

// The text ends at the first zero byte, or at the end of the data if no terminator is there.
std::u16string ClipboardBytesToText(const std::vector<uint8_t>& bytes) {
  size_t length = 0;
  while (length < bytes.size() && bytes[length]) ++length;
  return NarrowToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), length));
}

}  // namespace platform
