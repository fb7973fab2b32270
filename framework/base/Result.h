#pragma once

// The result of every operation that can fail: 0 is success, 1 to 31 have
// the fixed texts of GetResultText. Callers pass a non-zero code up
// unchanged until a place that can tell the user.
typedef int tCResult;

inline constexpr tCResult kResultSuccess = 0;
inline constexpr tCResult kResultFailure = 1;
// Not a failure: a handler took care of a message and nothing further is due.
inline constexpr tCResult kResultHandled = 2;
inline constexpr tCResult kResultCompleted = 3;
inline constexpr tCResult kResultCancelled = 4;
inline constexpr tCResult kResultOutOfMemory = 5;
inline constexpr tCResult kResultBadParameter = 6;
inline constexpr tCResult kResultBusy = 7;
inline constexpr tCResult kResultInvalidObject = 8;
inline constexpr tCResult kResultFileNotFound = 9;
inline constexpr tCResult kResultNotImplemented = 10;
inline constexpr tCResult kResultPreferenceFailed = 11;
inline constexpr tCResult kResultOutOfRange = 12;
inline constexpr tCResult kResultBufferOverrun = 13;
inline constexpr tCResult kResultOpenFailed = 14;
inline constexpr tCResult kResultCloseFailed = 15;
inline constexpr tCResult kResultReadWriteFailed = 16;
inline constexpr tCResult kResultInvalidFile = 17;
inline constexpr tCResult kResultFileExists = 18;
inline constexpr tCResult kResultPathNameFailed = 19;
inline constexpr tCResult kResultTextResourceParseFailed = 20;
inline constexpr tCResult kResultResourceWriteFailed = 21;
inline constexpr tCResult kResultResourceNotFound = 22;
inline constexpr tCResult kResultResourceReadFailed = 23;
inline constexpr tCResult kResultCreateFailed = 24;
inline constexpr tCResult kResultDamaged = 25;
inline constexpr tCResult kResultBadTaste = 26;
inline constexpr tCResult kResultNetworkOperationFailed = 27;
inline constexpr tCResult kResultNetworkFailed = 28;
inline constexpr tCResult kResultDuplicateKey = 29;
inline constexpr tCResult kResultBadCompare = 30;
inline constexpr tCResult kResultKeyNotFound = 31;

inline constexpr int kResultTextCount = 32;

// The code's fixed text, narrow; a code outside 0..31 gives the text of 1.
const char* GetResultText(tCResult code);
