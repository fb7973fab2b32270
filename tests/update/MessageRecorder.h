#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"
#include "update/NewsBundle.h"
#include "update/UpdateMessages.h"

// Stands in for the interface target until the news pane lands: writes
// down every message with what it carries that outlives the send (a copy
// of the news bundle, the text of a status line).
class MessageRecorder : public tCCmdTarget {
 public:
  struct Received {
    uint32_t code = 0;
    int64_t payload = 0;
    std::string text;
    CTN3NewsBundle bundle;
  };

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) override {
    Received message;
    message.code = code;
    message.payload = payload;
    if (code == kMessageStatusLine || code == kMessageFailureHeadline)
      message.text = reinterpret_cast<const tCString*>(sender)->ToNarrow();
    if (code == kMessageUpdateResult) {
      const auto* bundle = PointerOf<CTN3NewsBundle>(payload);
      message.bundle = CTN3NewsBundle(bundle->updateAvailable, bundle->latestVersion,
                                      bundle->newsText);
    }
    messages.push_back(message);
    return 0;
  }

  std::vector<Received> Of(uint32_t code) const {
    std::vector<Received> found;
    for (const Received& message : messages)
      if (message.code == code) found.push_back(message);
    return found;
  }
  std::vector<int64_t> PayloadsOf(uint32_t code) const {
    std::vector<int64_t> payloads;
    for (const Received& message : Of(code)) payloads.push_back(message.payload);
    return payloads;
  }
  std::vector<std::string> StatusTexts() const {
    std::vector<std::string> texts;
    for (const Received& message : messages)
      if (message.code == kMessageStatusLine || message.code == kMessageFailureHeadline)
        texts.push_back(message.text);
    return texts;
  }

  std::vector<Received> messages;
};

// Installs recorders as the backbone and the interface target for its
// lifetime.
class RecordingTargets {
 public:
  RecordingTargets() {
    tCCmdTarget::SetBackboneTarget(&backbone);
    tCCmdTarget::SetBackdropTarget(&backdrop);
  }
  ~RecordingTargets() {
    tCCmdTarget::SetBackboneTarget(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
  }
  RecordingTargets(const RecordingTargets&) = delete;
  RecordingTargets& operator=(const RecordingTargets&) = delete;

  MessageRecorder backbone;
  MessageRecorder backdrop;
};
