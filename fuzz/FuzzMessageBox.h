#pragma once
#include <cstdint>
#include <string_view>

#include "platform/MessageBox.h"

// Answers every message box at once with OK, so a reader's error reports
// never wait for a person during a fuzzing run.
class tCSilentMessageBox : public platform::MessageBoxBackend {
 public:
  int Show(std::u16string_view, std::u16string_view, uint64_t, uint32_t) override {
    return platform::kMessageBoxAnswerOk;
  }
};
