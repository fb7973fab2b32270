#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

// The customary message-box numbers, which callers' answer checks are
// written against.
inline constexpr uint32_t kMessageBoxOk = 0x0;
inline constexpr uint32_t kMessageBoxYesNo = 0x4;

inline constexpr int kMessageBoxAnswerOk = 1;
inline constexpr int kMessageBoxAnswerCancel = 2;
inline constexpr int kMessageBoxAnswerYes = 6;
inline constexpr int kMessageBoxAnswerNo = 7;

// A modal message box. The owner is a platform window handle, 0 for none.
// The display backends implement it; tests install a recording one.
class MessageBoxBackend {
 public:
  virtual ~MessageBoxBackend() = default;
  virtual int Show(std::u16string_view text, std::u16string_view caption, uint64_t ownerWindow,
                   uint32_t style) = 0;
};

// The backend is not owned; null returns to the fallback, which writes
// "caption: text" to the standard error stream and answers OK.
void SetMessageBoxBackend(MessageBoxBackend* backend);
MessageBoxBackend* GetMessageBoxBackend();

int ShowMessageBox(std::u16string_view text, std::u16string_view caption, uint64_t ownerWindow,
                   uint32_t style);

}  // namespace platform
