#pragma once
#include "platform/MessageBox.h"

// Answers every message box with OK at once, for the lifetime of the
// object, so a reader that tells the user of bad data goes on.
class tCFuzzSilentMessageBox : public platform::MessageBoxBackend {
 public:
  tCFuzzSilentMessageBox() { platform::SetMessageBoxBackend(this); }
  ~tCFuzzSilentMessageBox() override { platform::SetMessageBoxBackend(nullptr); }
  int Show(std::u16string_view, std::u16string_view, uint64_t, uint32_t) override {
    return platform::kMessageBoxAnswerOk;
  }
};
