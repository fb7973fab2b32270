#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace platform::headless {

// Message boxes that nobody sees: each takes the next scripted answer (OK
// once the script has run out) and records what it was asked.
class ScriptedMessageBoxes final : public MessageBoxBackend {
 public:
  struct Asked {
    std::u16string text;
    std::u16string caption;
    uint64_t owner = 0;
    uint32_t style = 0;
  };

  int Show(std::u16string_view text, std::u16string_view caption, uint64_t ownerWindow,
           uint32_t style) override;

  void ScriptAnswer(int answer);
  std::vector<Asked> GetAsked() const;

 private:
  mutable std::mutex m_mutex;
  std::deque<int> m_answers;
  std::vector<Asked> m_asked;
};

}  // namespace platform::headless
