/*
 * Checks ShowMessageBox without a backend, where it writes to stderr, and with one, where the
 * backend gives the answer.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

TEST(MessageBox, WithoutABackendLogsCaptionAndTextAndAnswersOk) {
  // The backend is shared by the whole process, so this holds only if other tests take theirs out
  // again.
  ASSERT_EQ(platform::GetMessageBoxBackend(), nullptr);
  testing::internal::CaptureStderr();
  const int answer = platform::ShowMessageBox(u"Pinsel \u00fc", u"Error.", 0, platform::kMessageBoxYesNo);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error.: Pinsel \xc3\xbc\n");
  // The answer is OK even though the style asks for Yes or No.
  EXPECT_EQ(answer, platform::kMessageBoxAnswerOk);
}

TEST(MessageBox, AnInstalledBackendAnswers) {
  struct Backend : platform::MessageBoxBackend {
    int Show(std::u16string_view text, std::u16string_view caption, uint64_t owner,
             uint32_t style) override {
      seen = std::u16string(caption) + u"|" + std::u16string(text);
      seenOwner = owner;
      seenStyle = style;
      return platform::kMessageBoxAnswerNo;
    }
    std::u16string seen;
    uint64_t seenOwner = 0;
    uint32_t seenStyle = 0;
  } backend;
  platform::SetMessageBoxBackend(&backend);
  const int answer = platform::ShowMessageBox(u"Keep?", u"Ask", 9, platform::kMessageBoxYesNo);
  // The backend is a local object, so its pointer must be withdrawn before the test returns.
  platform::SetMessageBoxBackend(nullptr);
  EXPECT_EQ(answer, platform::kMessageBoxAnswerNo);
  EXPECT_EQ(backend.seen, u"Ask|Keep?");
  EXPECT_EQ(backend.seenOwner, 9u);
  EXPECT_EQ(backend.seenStyle, platform::kMessageBoxYesNo);
}
