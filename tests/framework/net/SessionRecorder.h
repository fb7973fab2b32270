#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "framework/net/HTTPSession.h"

// Installs callbacks on a session that write down, in order, every state it
// announces and every failure, incomplete end and finished download.
class SessionRecorder {
 public:
  explicit SessionRecorder(CHTTPSession& session) : m_session(session) {
    SHTTPCallbacks& http = session.HTTPCallbacks();
    http.onStateChange = {[](CHTTPSession* s, void* user) {
                            Log(user, "state " + std::to_string(s->GetState()));
                            return 0;
                          },
                          this};
    http.onFailure = {[](CHTTPSession*, void* user) {
                        Log(user, "failure");
                        return static_cast<SessionRecorder*>(user)->failureAnswer;
                      },
                      this};
    http.onIncomplete = {[](CHTTPSession*, void* user) {
                           Log(user, "incomplete");
                           return 0;
                         },
                         this};
    http.onDownloadFinished = {
        [](CHTTPSession*, tCString, tCString, int complete, uint32_t received, void* user) {
          Log(user, "finished " + std::to_string(complete) + " " + std::to_string(received));
          return 0;
        },
        this};
  }

  // Hands bytes to the session as one receive would.
  int Feed(std::string_view bytes) {
    CMemBlockT<char> block;
    block.Resize(static_cast<int>(bytes.size()) + 2, 1);
    block.CopyIn(bytes.data(), static_cast<int>(bytes.size()));
    return m_session.HandleReceivedBytes(&block, static_cast<int>(bytes.size()));
  }
  // The peer's close as the socket reports it: its own verdict first.
  int PeerCloses(int socketState = Closed) {
    m_session.SetState(socketState);
    return CHTTPSession::OnCloseEvent(0, &m_session);
  }
  std::string Content() {
    tCMemFile& content = m_session.GetContent();
    return {reinterpret_cast<const char*>(content.GetData()),
            static_cast<size_t>(content.GetDataSize())};
  }

  std::vector<std::string> log;
  int failureAnswer = 0;

 private:
  static void Log(void* user, std::string line) {
    static_cast<SessionRecorder*>(user)->log.push_back(std::move(line));
  }

  CHTTPSession& m_session;
};
