#include "platform/MessageBox.h"

#include <cstdio>

#include "platform/TextCodec.h"

namespace platform {

namespace {

MessageBoxBackend* gBackend = nullptr;

// Without a display nobody can answer, so the box is logged and accepted.
int LogToStandardError(std::u16string_view text, std::u16string_view caption) {
  std::fprintf(stderr, "%s: %s\n", Utf16ToNarrow(caption).c_str(), Utf16ToNarrow(text).c_str());
  return kMessageBoxAnswerOk;
}

}  // namespace

void SetMessageBoxBackend(MessageBoxBackend* backend) { gBackend = backend; }
MessageBoxBackend* GetMessageBoxBackend() { return gBackend; }

int ShowMessageBox(std::u16string_view text, std::u16string_view caption, uint64_t ownerWindow,
                   uint32_t style) {
  if (gBackend) return gBackend->Show(text, caption, ownerWindow, style);
  return LogToStandardError(text, caption);
}

}  // namespace platform
