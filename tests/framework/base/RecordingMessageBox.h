#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

// Installs itself as the message-box backend for its lifetime and records
// every box; `onShow` runs while a box is "open", as the box's own message
// loop would run timers and handlers.
class RecordingMessageBox : public platform::MessageBoxBackend {
 public:
  struct Box {
    std::u16string text;
    std::u16string caption;
    uint64_t owner;
    uint32_t style;
  };

  RecordingMessageBox() { platform::SetMessageBoxBackend(this); }
  ~RecordingMessageBox() override { platform::SetMessageBoxBackend(nullptr); }
  RecordingMessageBox(const RecordingMessageBox&) = delete;
  RecordingMessageBox& operator=(const RecordingMessageBox&) = delete;

  int Show(std::u16string_view text, std::u16string_view caption, uint64_t owner,
           uint32_t style) override {
    boxes.push_back({std::u16string(text), std::u16string(caption), owner, style});
    if (onShow) onShow();
    return answer;
  }

  std::vector<Box> boxes;
  std::function<void()> onShow;
  int answer = platform::kMessageBoxAnswerOk;
};
