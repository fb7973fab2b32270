#pragma once
#include <cstdint>

// The messages, string ids and colours of the exchange with the update
// server, as the backbone, the news pane and whatever watches a transfer
// see them.

// To the backbone: the news pane opened (start the query) or closed
// (cancel a running one).
inline constexpr uint32_t kMessageCheckForUpdates = 0xFF001136;
inline constexpr uint32_t kMessageCancelUpdateQuery = 0xFF001137;
// From the backbone on: the query's result (payload: the news bundle) and
// its failure (payload: the string id to show, high word -1).
inline constexpr uint32_t kMessageUpdateResult = 0xFF001138;
inline constexpr uint32_t kMessageUpdateFailure = 0xFF001139;
// To the backbone: start the transfer ticks; run the reply's command
// script (payload non-zero: quit afterwards); finish the transfer.
inline constexpr uint32_t kMessageStartTransferTicks = 0xFF00107D;
inline constexpr uint32_t kMessageRunCommandScript = 0xFF00107E;
inline constexpr uint32_t kMessageFinishTransfer = 0xFF0F0014;

// The transfer's progress interface; nothing in the program acts on these.
inline constexpr uint32_t kMessageFileList = 0xFF0F0000;
inline constexpr uint32_t kMessageTransferFailed = 0xFF0F0001;
// Sender: the address of the text; payload: its ARGB colour.
inline constexpr uint32_t kMessageStatusLine = 0xFF0F0004;
inline constexpr uint32_t kMessageTransferProgress = 0xFF0F0005;
inline constexpr uint32_t kMessageFailureHeadline = 0xFF0F0006;
inline constexpr uint32_t kMessageFileArrived = 0xFF0F0007;
inline constexpr uint32_t kMessageServerRefusal = 0xFF0F000A;
inline constexpr uint32_t kMessageBrokenDownload = 0xFF0F000B;
// A query: a receiver may place a session of its own in the slot.
inline constexpr uint32_t kMessageProvideSession = 0xFF0F000E;
inline constexpr uint32_t kMessageBinaryReply = 0xFF0F000F;
inline constexpr uint32_t kMessageTextReply = 0xFF0F0010;
inline constexpr uint32_t kMessageServerNotice = 0xFF0F0013;

// Fields: host, path prefix (up to the character that opens the query),
// the platform this build names itself by.
inline constexpr uint32_t kStringUpdateServer = 0xB2D05E06;
// Fields: build type, version.
inline constexpr uint32_t kStringVersion = 100;
// The name of the interface language the loaded strings are in.
inline constexpr uint32_t kStringLanguageName = 1000000;
// Shown by the news pane: the server could not be reached or refused the
// request; the reply could not be read.
inline constexpr uint32_t kStringServerUnreachable = 0xB2D05FCA;
inline constexpr uint32_t kStringReplyUnreadable = 0xB2D05FCB;

inline constexpr uint32_t kColourNormal = 0xFF000000;
inline constexpr uint32_t kColourFailure = 0xFFFF0000;
inline constexpr uint32_t kColourFailureDetail = 0xFFFF4040;
inline constexpr uint32_t kColourServerNotice = 0xFF008000;

// The payload of a failure notice: the string id in the low word, -1 in
// the high word.
inline constexpr int64_t FailureNoticePayload(uint32_t stringId) {
  return static_cast<int64_t>(static_cast<int32_t>(stringId)) | (int64_t{-1} << 32);
}
