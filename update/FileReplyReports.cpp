// What the transfer manager reports about a file reply: delivered, refused
// by the server, or broken off.
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "update/TNUHTTPSession.h"
#include "update/TNUTransferManager.h"
#include "update/TransferNotices.h"
#include "update/UpdateMessages.h"

namespace {

constexpr tChar kBlanks[] = u"\t \n\r";

}  // namespace

// Shows the refusal as status lines, then tells the backbone. A status line or backdrop message
// that fails ends the report with its code, and the backbone is not told.
int CTNUTransferManager::ReportServerFailure(const CTNUHTTPSession& session) {
  // GetHeader leaves its value untouched when the header is absent, so this text and the "-1"
  // below stand in for missing headers.
  tCString reason = StatusTextHeaderNotFound();
  tCString failType = u"-1";
  tCString protocol;
  tCString clientProtocol;
  session.GetHeader(u"TNU-FailReason", reason);
  session.GetHeader(u"TNU-FailType", failType);
  // Read for a version check of the exchange, which nothing makes yet.
  session.GetHeader(u"TNU-Protocol", protocol);
  session.GetHeader(u"TNU-ClientProtocol", clientProtocol);
  failType.Trim(kBlanks);
  const int type = failType.ToInt();
  // Type 2 shows the server's reason as a notice, without a failure headline; other types,
  // including the default -1, get the three failure lines.
  if (type == 2) {
    if (const int result = SendToBackdrop(kMessageServerNotice, this, 0)) return result;
    if (const int result = SendStatusLine(kMessageStatusLine, reason, kColourServerNotice))
      return result;
  } else {
    if (const int result =
            SendStatusLine(kMessageStatusLine, StatusTextDownloadStartError(), kColourFailure))
      return result;
    if (const int result = SendStatusLine(kMessageStatusLine, reason, kColourFailure))
      return result;
    if (const int result =
            SendStatusLine(kMessageFailureHeadline, StatusTextDownloadStartFail(), kColourFailure))
      return result;
  }
  // Sent for both kinds of refusal with the type as payload; the result of this send does not
  // change the return value.
  SendToBackbone(kMessageServerRefusal, this, type);
  return kResultSuccess;
}

// The reason is trimmed before it is quoted, so a trailing line end does not land inside the
// quotes.
int CTNUTransferManager::ReportDownloadFailure(const tCString& reason) {
  const tCString quoted = tCString(u"\"") + reason.Trimmed(kBlanks) + u"\"";
  if (const int result =
          SendStatusLine(kMessageStatusLine, StatusTextErrorDuringDownload(), kColourFailure))
    return result;
  if (const int result = SendStatusLine(kMessageStatusLine, quoted, kColourFailureDetail))
    return result;
  if (const int result =
          SendStatusLine(kMessageFailureHeadline, StatusTextDownloadFail(), kColourFailure))
    return result;
  SendToBackbone(kMessageBrokenDownload, this, 0);
  return kResultSuccess;
}

int CTNUTransferManager::DeliverFile(tCMemFile& reply) {
  if (const int result = SendStatusLine(kMessageStatusLine, StatusTextOK(), kColourNormal))
    return result;
  // Rewound so that the receiver reads from the first byte, wherever earlier use left the
  // position.
  reply.SeekToStart();
  // The stream stays the session's.
  return SendToBackbone(kMessageFileArrived, this, PayloadOf(&reply));
}
