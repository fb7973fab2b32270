/*
 * Pins down GetResultText, which gives a fixed text for a result code: the exact wording for
 * chosen codes, one shared answer outside the table, and distinct texts within it.
 */
#include "framework/base/Result.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

TEST(ResultText, GivesTheFixedTextOfACode) {
  const struct {
    tCResult code;
    const char* text;
  } cases[] = {
      {kResultSuccess, "Success!"},
      {kResultFailure, "Generic Failure."},
      {kResultCompleted, "Operation completed successfully"},
      {kResultOutOfMemory, "Not enough memory to perform action."},
      {kResultResourceNotFound, "A requested resource was not found."},
      {kResultBadTaste, "Whatever you did, it was in really bad taste,\nwe implore you to reconsider."},
      {kResultKeyNotFound,
       "An action that required a valid key to be found failed due to no key of that value being "
       "present in the dictionary."},
  };
  for (const auto& c : cases) EXPECT_STREQ(GetResultText(c.code), c.text) << c.code;
}

TEST(ResultText, CodeOutsideTheTableGivesGenericFailure) {
  // Valid codes run from 0 to kResultTextCount - 1, so the count itself is the first one past the
  // end.
  for (tCResult code : {-1, -3, kResultTextCount, 40, INT_MIN, INT_MAX})
    EXPECT_STREQ(GetResultText(code), "Generic Failure.") << code;
}

TEST(ResultText, EveryCodeHasItsOwnText) {
  for (tCResult a = 0; a < kResultTextCount; ++a) {
    EXPECT_FALSE(std::string(GetResultText(a)).empty()) << a;
    // Starting at a + 1 compares each pair once and no code with itself.
    for (tCResult b = a + 1; b < kResultTextCount; ++b)
      EXPECT_STRNE(GetResultText(a), GetResultText(b)) << a << " " << b;
  }
}
